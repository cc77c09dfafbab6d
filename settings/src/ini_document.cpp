#include "ini_document.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstring>

namespace tallymint::ini {
namespace {

constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

QByteArrayView Trimmed(QByteArrayView text) {
  while (!text.isEmpty() && IsBlank(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && IsBlank(text.back())) text.chop(1);
  return text;
}

// Lengths first: most lines of a long file name no key of interest.
bool NamesMatch(QByteArrayView a, QByteArrayView b) {
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" gives name; a header without its closing bracket still opens a
// section, as in Windows.
std::optional<QByteArrayView> SectionName(QByteArrayView line) {
  QByteArrayView text = Trimmed(line);
  if (!text.startsWith('[')) return std::nullopt;
  text = text.sliced(1);
  const qsizetype close = text.indexOf(']');
  return Trimmed(close < 0 ? text : text.first(close));
}

struct KeyLine {
  QByteArrayView key;
  QByteArrayView value;
};

std::optional<KeyLine> ParseKeyLine(QByteArrayView line) {
  const QByteArrayView text = Trimmed(line);
  if (text.isEmpty() || text.startsWith(';') || text.startsWith('#')) return std::nullopt;
  const qsizetype equals = text.indexOf('=');
  if (equals < 0) return std::nullopt;
  return KeyLine{Trimmed(text.first(equals)), text.sliced(equals + 1)};
}

bool NeedsQuotes(QByteArrayView utf8) {
  return !utf8.isEmpty() && (IsBlank(utf8.front()) || IsBlank(utf8.back()) || utf8.front() == '"' ||
                             utf8.contains('\n') || utf8.contains('\r'));
}

std::optional<char> EscapeLetter(char c) {
  switch (c) {
    case '\\': return '\\';
    case '"': return '"';
    case '\n': return 'n';
    case '\r': return 'r';
    default: return std::nullopt;
  }
}

std::optional<char> UnescapeLetter(char c) {
  switch (c) {
    case '\\': return '\\';
    case '"': return '"';
    case 'n': return '\n';
    case 'r': return '\r';
    default: return std::nullopt;
  }
}

// A backslash before any other letter stays, so a hand-quoted Windows path
// keeps its backslashes.
QByteArray Unescape(QByteArrayView quoted) {
  QByteArray text;
  text.reserve(quoted.size());
  for (qsizetype i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 1 < quoted.size()) {
      if (const auto letter = UnescapeLetter(quoted[i + 1])) {
        text += *letter;
        ++i;
        continue;
      }
    }
    text += quoted[i];
  }
  return text;
}

// Stateless, so an incomplete sequence at the end becomes U+FFFD like any
// other invalid byte instead of waiting for more input; a leading U+FEFF is
// part of the text, not a mark to drop.
QString FromUtf8(QByteArrayView utf8) {
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(utf8);
}

// A UTF-16 unit takes at most three bytes of UTF-8, and an escaped byte two
// stored bytes; a few more cover a sequence or an escape cut at the end.
qsizetype StoredBytesFor(qsizetype units) { return 6 * (units + 1) + 8; }

// Cut between user-perceived characters, as typing and pasting are: no half
// of a surrogate pair, no Thai letter without its vowel or tone mark.
QString CutToLength(QString text, qsizetype maxLength) {
  if (text.size() <= maxLength) return text;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(maxLength);
  const qsizetype boundary = finder.isAtBoundary() ? maxLength : finder.toPreviousBoundary();
  text.truncate(std::max<qsizetype>(boundary, 0));
  return text;
}

// Finds where each line ends, before its line ending, with memchr. The next
// LF is remembered until the lines pass it, so a file whose lines end in a
// lone CR is not searched to its end for every line: each byte is looked
// at a bounded number of times.
class LineEnds {
 public:
  explicit LineEnds(QByteArrayView bytes) : bytes_(bytes) {}

  qsizetype From(qsizetype start) {
    if (nextLf_ < start) nextLf_ = Find('\n', start, bytes_.size());
    return Find('\r', start, nextLf_);
  }

 private:
  // The first c in [start, end), or end.
  qsizetype Find(char c, qsizetype start, qsizetype end) const {
    // An empty text may have no storage at all, which memchr must not see.
    if (start >= end) return end;
    const void* found =
        std::memchr(bytes_.data() + start, c, static_cast<std::size_t>(end - start));
    return found ? static_cast<const char*>(found) - bytes_.data() : end;
  }

  QByteArrayView bytes_;
  qsizetype nextLf_ = -1;
};

qsizetype LineEndingSize(QByteArrayView bytes, qsizetype end) {
  if (end >= bytes.size()) return 0;
  return bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
}

}  // namespace

QByteArray EncodeValue(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (!NeedsQuotes(utf8)) return utf8;
  QByteArray quoted = "\"";
  for (const char c : utf8) {
    if (const auto letter = EscapeLetter(c)) {
      quoted += '\\';
      quoted += *letter;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

QString DecodeValue(QByteArrayView stored, qsizetype maxLength) {
  const QByteArrayView value = Trimmed(stored);
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  QByteArrayView text = quoted ? value.sliced(1, value.size() - 2) : value;
  // Only the bytes that can reach the kept units are decoded, so a huge
  // value costs no more than a short one.
  text = text.first(std::min(text.size(), StoredBytesFor(maxLength)));
  return CutToLength(FromUtf8(quoted ? QByteArrayView(Unescape(text)) : text), maxLength);
}

Document::Document(QByteArray bytes, QByteArrayView section, const QList<QByteArray>& keys)
    : bytes_(std::move(bytes)), sectionName_(section.toByteArray()) {
  slots_.reserve(static_cast<std::size_t>(keys.size()));
  for (const QByteArray& key : keys) slots_.push_back({key, {}, {}, {}});
  Scan(section);
}

void Document::Scan(QByteArrayView name) {
  const QByteArrayView all = bytes_;
  LineEnds lineEnds(all);
  const qsizetype firstEnd = lineEnds.From(0);
  if (const qsizetype size = LineEndingSize(all, firstEnd))
    newline_ = all.sliced(firstEnd, size).toByteArray();
  bool inSection = false;
  for (qsizetype start = 0; start < all.size();) {
    const qsizetype end = lineEnds.From(start);
    const qsizetype next = end + LineEndingSize(all, end);
    QByteArrayView text = all.sliced(start, end - start);
    if (start == 0 && text.startsWith(kByteOrderMark)) text = text.sliced(kByteOrderMark.size());
    if (const auto header = SectionName(text)) {
      // Only the first section of the name counts; it ends at the next header.
      if (inSection) return;
      inSection = NamesMatch(*header, name);
      if (inSection) section_ = Section{next, end < all.size()};
    } else if (inSection) {
      if (const auto line = ParseKeyLine(text)) {
        section_ = Section{next, end < all.size()};
        const std::size_t index = SlotIndex(line->key);
        if (index < slots_.size() && !slots_[index].line) {
          slots_[index].line = LineSpan{start, end};
          slots_[index].value = line->value;
        }
      }
    }
    start = next;
  }
}

// The slot of one of the keys given to the constructor; slots_.size() for
// any other key.
std::size_t Document::SlotIndex(QByteArrayView key) const {
  const auto slot = std::find_if(slots_.begin(), slots_.end(),
                                 [&](const KeySlot& s) { return NamesMatch(s.key, key); });
  return static_cast<std::size_t>(slot - slots_.begin());
}

std::optional<QByteArrayView> Document::StoredValue(QByteArrayView key) const {
  const std::size_t index = SlotIndex(key);
  if (index == slots_.size() || !slots_[index].line) return std::nullopt;
  return slots_[index].value;
}

void Document::SetValue(QByteArrayView key, const QString& text) {
  const std::size_t index = SlotIndex(key);
  Q_ASSERT(index < slots_.size());
  if (index < slots_.size()) slots_[index].newLine = slots_[index].key + '=' + EncodeValue(text);
}

// The keys without a line of their own, each on a new line, in the order in
// which the constructor was given them.
QByteArray Document::AddedLines() const {
  QByteArray lines;
  for (const KeySlot& slot : slots_)
    if (slot.newLine && !slot.line) lines += *slot.newLine + newline_;
  return lines;
}

QByteArray Document::Bytes() const {
  std::vector<const KeySlot*> replaced;
  for (const KeySlot& slot : slots_)
    if (slot.newLine && slot.line) replaced.push_back(&slot);
  std::sort(replaced.begin(), replaced.end(),
            [](const KeySlot* a, const KeySlot* b) { return a->line->start < b->line->start; });

  const QByteArray added = AddedLines();
  QByteArray out;
  out.reserve(bytes_.size() + added.size() + 64);
  qsizetype copied = 0;
  const auto copyUpTo = [&](qsizetype end) {
    out.append(QByteArrayView(bytes_).sliced(copied, end - copied));
    copied = end;
  };
  for (const KeySlot* slot : replaced) {
    copyUpTo(slot->line->start);
    out += *slot->newLine;
    copied = slot->line->end;
  }
  if (section_) {
    copyUpTo(section_->insertAt);
    if (!added.isEmpty() && !section_->lineEndBefore) out += newline_;
    out += added;
  }
  copyUpTo(bytes_.size());
  if (!section_ && !added.isEmpty()) {
    if (!out.isEmpty() && !IsLineEnd(out.back())) out += newline_;
    out += '[' + sectionName_ + ']' + newline_ + added;
  }
  return out;
}

}  // namespace tallymint::ini
