#include "ini_document.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "ini_lines.h"

namespace tallymint::ini {
namespace {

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
    : bytes_(std::move(bytes)),
      sectionName_(section.toByteArray()),
      newline_(Lines::LineEndingOf(bytes_)) {
  slots_.reserve(static_cast<std::size_t>(keys.size()));
  for (const QByteArray& key : keys) slots_.push_back({key, {}, {}, {}});
  section_ = ScanSection(bytes_, section, [&](const Line& line, const std::optional<KeyLine>& key) {
    if (!key) return;
    const std::size_t index = SlotIndex(key->key);
    if (index < slots_.size() && !slots_[index].line) {
      slots_[index].line = LineSpan{line.start, line.end};
      slots_[index].value = key->value;
    }
  });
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
  Splice splice;
  // The replaced lines in the order they stand, as the splice takes them
  // fastest.
  std::vector<const KeySlot*> replaced;
  for (const KeySlot& slot : slots_)
    if (slot.newLine && slot.line) replaced.push_back(&slot);
  std::sort(replaced.begin(), replaced.end(),
            [](const KeySlot* a, const KeySlot* b) { return a->line->start < b->line->start; });
  for (const KeySlot* slot : replaced)
    splice.Replace(slot->line->start, slot->line->end, *slot->newLine);

  const QByteArray added = AddedLines();
  if (!added.isEmpty()) AddToSection(splice, bytes_, section_, sectionName_, newline_, added);
  return splice.AppliedTo(bytes_);
}

}  // namespace tallymint::ini
