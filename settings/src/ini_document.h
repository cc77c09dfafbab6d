// The text of an INI file as lines, so that one value can be read or
// replaced while every other line stays byte for byte as it was: comments,
// other sections, unknown keys, line endings and a byte-order mark.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace tallymint::ini {

// A value as it goes after "key=". Ordinary texts stand as they are, so a
// plain INI reader understands them; a text that the reader would otherwise
// change (outer blanks, a leading quote, a line break) is put in double
// quotes with \\, \", \n and \r escaped.
QByteArray EncodeValue(const QString& text);

// The text of what follows "key=": outer blanks dropped, and a value wholly
// in double quotes unquoted. Anything else is the text exactly as written,
// such as an unquoted 10,021.40.
QString DecodeValue(QByteArrayView stored);

class Document {
 public:
  explicit Document(const QByteArray& bytes);

  // The value of the first such key in the first such section; section and
  // key names match without regard to letter case, as Windows INI files do.
  std::optional<QString> value(QByteArrayView section, QByteArrayView key) const;

  // Replaces the key's line, or adds it after the section's last key, or
  // adds the section at the end.
  void setValue(QByteArrayView section, QByteArrayView key, const QString& text);

  QByteArray bytes() const;

 private:
  struct Line {
    QByteArray text;    // without its line ending
    QByteArray ending;  // "\n", "\r\n", or "" for a last line without one
  };
  struct Range {
    std::size_t first;  // the section's header
    std::size_t end;    // the next header, or the end of the file
  };

  std::optional<Range> findSection(QByteArrayView section) const;
  std::optional<std::size_t> findKey(Range range, QByteArrayView key) const;
  std::size_t lastKeyLine(Range range) const;
  QByteArrayView content(std::size_t index) const;
  void insertLine(std::size_t index, const QByteArray& text);

  std::vector<Line> lines_;
  QByteArray newline_ = "\n";  // the file's own line ending, for added lines
};

}  // namespace tallymint::ini
