/*
 * The out-of-line parts of the shared line grammar: the text's own line ending, chopping one final
 * ending, and the Splice that records edits as places plus one byte buffer and rebuilds the text
 * in a single copy.
 */
#include "ini_lines.h"

#include <QtGlobal>

namespace tallymint::ini {

QByteArray Lines::LineEndingOf(QByteArrayView bytes) {
  Lines lines(bytes);
  const qsizetype end = lines.EndFrom(0);
  const qsizetype size = LineEndingSize(bytes, end);
  // For "a\r\nb" the first line ends at 1 and the ending there is 2 bytes, giving "\r\n"; a text
  // without any line ending gives "\n".
  return size ? bytes.sliced(end, size).toByteArray() : QByteArray("\n");
}

void ChopLineEnd(QByteArray& text) {
  if (text.endsWith("\r\n"))
    text.chop(2);
  else if (!text.isEmpty() && IsLineEnd(text.back()))
    text.chop(1);
}

void Splice::Replace(qsizetype start, qsizetype end, QByteArrayView text) {
  Q_ASSERT(start <= end);
  const qsizetype textStart = texts_.size();
  texts_.append(text);
  edits_.push_back({start, end, textStart, texts_.size()});
}

QByteArray Splice::AppliedTo(QByteArrayView original) const {
  // The editors make their edits in the order of the text, nearly always:
  // then nothing is sorted.
  const auto byStart = [](const Edit& a, const Edit& b) {
    // At equal starts an insertion sorts before a replacement; two insertions compare equal, so
    // stable_sort keeps them in the order given.
    return a.start != b.start ? a.start < b.start : a.start == a.end && b.start != b.end;
  };
  std::vector<Edit> sorted;
  if (!std::is_sorted(edits_.begin(), edits_.end(), byStart)) {
    sorted = edits_;
    std::stable_sort(sorted.begin(), sorted.end(), byStart);
  }
  const std::vector<Edit>& edits = sorted.empty() ? edits_ : sorted;
  qsizetype removed = 0;
  for (const Edit& edit : edits) removed += edit.end - edit.start;
  QByteArray out;
  // The size is exact: a 10-byte original with [2,5) replaced by 4 bytes gives 10 - 3 + 4 = 11.
  out.reserve(original.size() - removed + texts_.size());
  qsizetype copied = 0;
  for (const Edit& edit : edits) {
    Q_ASSERT(edit.start >= copied);
    out.append(original.sliced(copied, edit.start - copied));
    out.append(QByteArrayView(texts_).sliced(edit.textStart, edit.textEnd - edit.textStart));
    copied = edit.end;
  }
  out.append(original.sliced(copied));
  return out;
}

void AddToSection(Splice& splice, QByteArrayView bytes, const std::optional<SectionPlace>& section,
                  QByteArrayView name, QByteArrayView newline, QByteArrayView lines) {
  QByteArray text;
  if (section) {
    if (!section->lineEndBeforeEnd) text += newline;
    splice.Insert(section->endOfKeys, text.append(lines));
    return;
  }
  if (!bytes.isEmpty() && !IsLineEnd(bytes.back())) text += newline;
  text.append('[').append(name).append(']').append(newline).append(lines);
  splice.Insert(bytes.size(), text);
}

}  // namespace tallymint::ini
