#include "ini_document.h"

#include <QStringDecoder>

namespace tallymint::ini {
namespace {

constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView Trimmed(QByteArrayView text) {
  while (!text.isEmpty() && IsBlank(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && IsBlank(text.back())) text.chop(1);
  return text;
}

bool NamesMatch(QByteArrayView a, QByteArrayView b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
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
  if (text.isEmpty() || text.startsWith(';') || text.startsWith('#') || text.startsWith('['))
    return std::nullopt;
  const qsizetype equals = text.indexOf('=');
  if (equals < 0) return std::nullopt;
  return KeyLine{Trimmed(text.first(equals)), text.sliced(equals + 1)};
}

bool NeedsQuotes(QByteArrayView utf8) {
  return !utf8.isEmpty() &&
         (IsBlank(utf8.front()) || IsBlank(utf8.back()) || utf8.front() == '"' ||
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

// QString::fromUtf8 would drop a leading U+FEFF, which is part of the text.
QString FromUtf8(QByteArrayView utf8) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(utf8);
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

QString DecodeValue(QByteArrayView stored) {
  const QByteArrayView value = Trimmed(stored);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return FromUtf8(Unescape(value.sliced(1, value.size() - 2)));
  return FromUtf8(value);
}

Document::Document(const QByteArray& bytes) {
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype newline = bytes.indexOf('\n', start);
    if (newline < 0) {
      lines_.push_back({bytes.sliced(start), {}});
      break;
    }
    const bool crlf = newline > start && bytes[newline - 1] == '\r';
    const qsizetype textEnd = crlf ? newline - 1 : newline;
    lines_.push_back({bytes.sliced(start, textEnd - start), crlf ? "\r\n" : "\n"});
    start = newline + 1;
  }
  if (!lines_.empty() && lines_.front().ending == "\r\n") newline_ = "\r\n";
}

QByteArrayView Document::content(std::size_t index) const {
  const QByteArrayView text = lines_[index].text;
  return index == 0 && text.startsWith(kByteOrderMark) ? text.sliced(kByteOrderMark.size())
                                                        : text;
}

std::optional<Document::Range> Document::findSection(QByteArrayView section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(content(i));
    if (!name || !NamesMatch(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !SectionName(content(end))) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> Document::findKey(Range range, QByteArrayView key) const {
  for (std::size_t i = range.first + 1; i < range.end; ++i) {
    const auto line = ParseKeyLine(content(i));
    if (line && NamesMatch(line->key, key)) return i;
  }
  return std::nullopt;
}

std::size_t Document::lastKeyLine(Range range) const {
  std::size_t last = range.first;
  for (std::size_t i = range.first + 1; i < range.end; ++i)
    if (ParseKeyLine(content(i))) last = i;
  return last;
}

std::optional<QString> Document::value(QByteArrayView section, QByteArrayView key) const {
  const auto range = findSection(section);
  if (!range) return std::nullopt;
  const auto index = findKey(*range, key);
  if (!index) return std::nullopt;
  return DecodeValue(ParseKeyLine(content(*index))->value);
}

void Document::insertLine(std::size_t index, const QByteArray& text) {
  // The line before may have been the last one, without a line ending.
  if (index > 0 && lines_[index - 1].ending.isEmpty()) lines_[index - 1].ending = newline_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), Line{text, newline_});
}

void Document::setValue(QByteArrayView section, QByteArrayView key, const QString& text) {
  const QByteArray line = key.toByteArray() + '=' + EncodeValue(text);
  if (const auto range = findSection(section)) {
    if (const auto index = findKey(*range, key))
      lines_[*index].text = line;
    else
      insertLine(lastKeyLine(*range) + 1, line);
    return;
  }
  insertLine(lines_.size(), '[' + section.toByteArray() + ']');
  insertLine(lines_.size(), line);
}

QByteArray Document::bytes() const {
  QByteArray all;
  for (const Line& line : lines_) all += line.text + line.ending;
  return all;
}

}  // namespace tallymint::ini
