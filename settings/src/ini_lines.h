// The line grammar of an INI text that both of its editors share: where
// lines end, what a section header and a key line are, and how names
// compare. Each line is found with memchr and described by its place in the
// text, never copied.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace tallymint::ini {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

QByteArrayView Trimmed(QByteArrayView text);

// Names match without regard to letter case, as Windows INI files do.
bool NamesMatch(QByteArrayView a, QByteArrayView b);

// "[name]" gives name; a header without its closing bracket still opens a
// section, as in Windows.
std::optional<QByteArrayView> SectionName(QByteArrayView line);

struct KeyLine {
  QByteArrayView key;
  QByteArrayView value;  // what follows '=', as stored
};

// A "key=value" line; nullopt for a comment, a blank line or a line
// without '='.
std::optional<KeyLine> ParseKeyLine(QByteArrayView line);

// One line of the text.
struct Line {
  qsizetype start = 0;  // where its text begins, after the byte-order mark on the first line
  qsizetype end = 0;    // where its line ending (if any) begins
  qsizetype next = 0;   // where the next line begins
  QByteArrayView text;  // from start to end
  bool HasLineEnd() const { return next > end; }
};

// The lines of a text in order. A lone CR, a LF and a CR LF each end a
// line. The next LF is remembered until the lines pass it, so a text whose
// lines end in a lone CR is not searched to its end for every line: each
// byte is looked at a bounded number of times.
class Lines {
 public:
  explicit Lines(QByteArrayView bytes) : bytes_(bytes) {}

  // The next line; nullopt past the last.
  std::optional<Line> Next();

  // The text's own line ending, taken from its first line, for the lines
  // that an editor adds: "\n" when it has none.
  static QByteArray LineEndingOf(QByteArrayView bytes);

 private:
  qsizetype EndFrom(qsizetype start);
  // The first c in [start, end), or end.
  qsizetype Find(char c, qsizetype start, qsizetype end) const;

  QByteArrayView bytes_;
  qsizetype start_ = 0;
  qsizetype nextLf_ = -1;
};

// The text with one line ending taken from its end, when it ends in one.
void ChopLineEnd(QByteArray& text);

}  // namespace tallymint::ini
