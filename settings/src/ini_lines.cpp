#include "ini_lines.h"

#include <algorithm>
#include <cstring>

namespace tallymint::ini {
namespace {

constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";

qsizetype LineEndingSize(QByteArrayView bytes, qsizetype end) {
  if (end >= bytes.size()) return 0;
  return bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
}

}  // namespace

QByteArrayView Trimmed(QByteArrayView text) {
  while (!text.isEmpty() && IsBlank(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && IsBlank(text.back())) text.chop(1);
  return text;
}

// Lengths first: most lines of a long file name no key of interest.
bool NamesMatch(QByteArrayView a, QByteArrayView b) {
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<QByteArrayView> SectionName(QByteArrayView line) {
  QByteArrayView text = Trimmed(line);
  if (!text.startsWith('[')) return std::nullopt;
  text = text.sliced(1);
  const qsizetype close = text.indexOf(']');
  return Trimmed(close < 0 ? text : text.first(close));
}

std::optional<KeyLine> ParseKeyLine(QByteArrayView line) {
  const QByteArrayView text = Trimmed(line);
  if (text.isEmpty() || text.startsWith(';') || text.startsWith('#')) return std::nullopt;
  const qsizetype equals = text.indexOf('=');
  if (equals < 0) return std::nullopt;
  return KeyLine{Trimmed(text.first(equals)), text.sliced(equals + 1)};
}

std::optional<Line> Lines::Next() {
  if (start_ >= bytes_.size()) return std::nullopt;
  Line line;
  line.start = start_;
  if (start_ == 0 && bytes_.startsWith(kByteOrderMark)) line.start = kByteOrderMark.size();
  line.end = std::max(EndFrom(start_), line.start);
  line.next = line.end + LineEndingSize(bytes_, line.end);
  line.text = bytes_.sliced(line.start, line.end - line.start);
  start_ = line.next;
  return line;
}

QByteArray Lines::LineEndingOf(QByteArrayView bytes) {
  Lines lines(bytes);
  const qsizetype end = lines.EndFrom(0);
  const qsizetype size = LineEndingSize(bytes, end);
  return size ? bytes.sliced(end, size).toByteArray() : QByteArray("\n");
}

qsizetype Lines::EndFrom(qsizetype start) {
  if (nextLf_ < start) nextLf_ = Find('\n', start, bytes_.size());
  return Find('\r', start, nextLf_);
}

qsizetype Lines::Find(char c, qsizetype start, qsizetype end) const {
  // An empty text may have no storage at all, which memchr must not see.
  if (start >= end) return end;
  const void* found = std::memchr(bytes_.data() + start, c, static_cast<std::size_t>(end - start));
  return found ? static_cast<const char*>(found) - bytes_.data() : end;
}

void ChopLineEnd(QByteArray& text) {
  if (text.endsWith("\r\n"))
    text.chop(2);
  else if (!text.isEmpty() && IsLineEnd(text.back()))
    text.chop(1);
}

}  // namespace tallymint::ini
