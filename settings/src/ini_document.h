// One section of an INI text, found in a single pass over its bytes, so that
// some of its values can be read or replaced while every other byte stays as
// it was: comments, other sections, unknown keys, line endings and a
// byte-order mark. The document keeps the bytes and the places of the few
// lines that matter, never a copy per line, so a file of millions of lines
// costs little more than its size.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "ini_lines.h"

namespace tallymint::ini {

// A value as it goes after "key=". Ordinary texts stand as they are, so a
// plain INI reader understands them; a text that the reader would otherwise
// change (outer blanks, a leading quote, a line break) is put in double
// quotes with \\, \", \n and \r escaped.
QByteArray EncodeValue(const QString& text);

// The text of what follows "key=", at most maxLength UTF-16 units of it,
// cut between whole characters (grapheme clusters): outer blanks dropped, and a value wholly
// in double quotes unquoted. Anything else is the text exactly as written,
// such as an unquoted 10,021.40. Each byte that is not part of valid UTF-8
// becomes U+FFFD.
QString DecodeValue(QByteArrayView stored, qsizetype maxLength);

class Document {
 public:
  // Finds the first section named `section` and in it the first line of
  // each of `keys`; names match without regard to letter case, as Windows
  // INI files do. A lone CR, a LF and a CR LF each end a line.
  Document(QByteArray bytes, QByteArrayView section, const QList<QByteArray>& keys);

  // Whether the text has the section.
  bool HasSection() const { return section_.has_value(); }

  // What follows "key=" on the key's line, as stored; key is one of those
  // given to the constructor.
  std::optional<QByteArrayView> StoredValue(QByteArrayView key) const;

  // Replaces the key's line, or adds it after the section's last key, or
  // adds the section at the end of the text.
  void SetValue(QByteArrayView key, const QString& text);

  // The whole text with the values set.
  QByteArray Bytes() const;

 private:
  struct LineSpan {
    qsizetype start = 0;
    qsizetype end = 0;  // where the line ending (if any) begins
  };
  struct KeySlot {
    QByteArray key;
    std::optional<LineSpan> line;
    std::optional<QByteArray> newLine;
    QByteArrayView value;  // what follows '=' on the line
  };

  std::size_t SlotIndex(QByteArrayView key) const;
  QByteArray AddedLines() const;

  QByteArray bytes_;
  std::vector<KeySlot> slots_;
  std::optional<SectionPlace> section_;
  QByteArray sectionName_;
  QByteArray newline_ = "\n";  // the text's own line ending, for added lines
};

}  // namespace tallymint::ini
