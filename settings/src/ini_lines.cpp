#include "ini_lines.h"

namespace tallymint::ini {

QByteArray Lines::LineEndingOf(QByteArrayView bytes) {
  Lines lines(bytes);
  const qsizetype end = lines.EndFrom(0);
  const qsizetype size = LineEndingSize(bytes, end);
  return size ? bytes.sliced(end, size).toByteArray() : QByteArray("\n");
}

void ChopLineEnd(QByteArray& text) {
  if (text.endsWith("\r\n"))
    text.chop(2);
  else if (!text.isEmpty() && IsLineEnd(text.back()))
    text.chop(1);
}

}  // namespace tallymint::ini
