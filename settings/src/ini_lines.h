// The line grammar of an INI text that both of its editors share: where
// lines end, what a section header and a key line are, how names compare,
// how a section is found, and how the text is rebuilt with some lines
// changed. Each line is found with memchr and described by its place in the
// text, never copied. Defined here, inline: they run for every line of a
// file of millions, and a call each would double the time of a load.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace tallymint::ini {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

inline QByteArrayView Trimmed(QByteArrayView text) {
  while (!text.isEmpty() && IsBlank(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && IsBlank(text.back())) text.chop(1);
  return text;
}

// Names match without regard to letter case, as Windows INI files do.
// Lengths first: most lines of a long file name no key of interest.
inline bool NamesMatch(QByteArrayView a, QByteArrayView b) {
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[name]" gives name; a header without its closing bracket still opens a
// section, as in Windows.
inline std::optional<QByteArrayView> SectionName(QByteArrayView line) {
  QByteArrayView text = Trimmed(line);
  if (!text.startsWith('[')) return std::nullopt;
  text = text.sliced(1);
  const qsizetype close = text.indexOf(']');
  return Trimmed(close < 0 ? text : text.first(close));
}

struct KeyLine {
  QByteArrayView key;
  QByteArrayView value;  // what follows '=', as stored
};

// A "key=value" line; nullopt for a comment, a blank line or a line
// without '='.
inline std::optional<KeyLine> ParseKeyLine(QByteArrayView line) {
  const QByteArrayView text = Trimmed(line);
  if (text.isEmpty() || text.startsWith(';') || text.startsWith('#')) return std::nullopt;
  const qsizetype equals = text.indexOf('=');
  if (equals < 0) return std::nullopt;
  return KeyLine{Trimmed(text.first(equals)), text.sliced(equals + 1)};
}

// Where a line stands in the text.
struct LinePlace {
  qsizetype start = 0;  // where its text begins, after the byte-order mark on the first line
  qsizetype end = 0;    // where its line ending (if any) begins
  qsizetype next = 0;   // where the next line begins
};

// One line of the text.
struct Line : LinePlace {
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
  std::optional<Line> Next() {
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

  // The text's own line ending, taken from its first line, for the lines
  // that an editor adds: "\n" when it has none.
  static QByteArray LineEndingOf(QByteArrayView bytes);

 private:
  static constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";

  static qsizetype LineEndingSize(QByteArrayView bytes, qsizetype end) {
    if (end >= bytes.size()) return 0;
    return bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
  }

  qsizetype EndFrom(qsizetype start) {
    if (nextLf_ < start) nextLf_ = Find('\n', start, bytes_.size());
    return Find('\r', start, nextLf_);
  }

  // The first c in [start, end), or end.
  qsizetype Find(char c, qsizetype start, qsizetype end) const {
    // An empty text may have no storage at all, which memchr must not see.
    if (start >= end) return end;
    const void* found =
        std::memchr(bytes_.data() + start, c, static_cast<std::size_t>(end - start));
    return found ? static_cast<const char*>(found) - bytes_.data() : end;
  }

  QByteArrayView bytes_;
  qsizetype start_ = 0;
  qsizetype nextLf_ = -1;
};

// The text with one line ending taken from its end, when it ends in one.
void ChopLineEnd(QByteArray& text);

// Where the first section of a name stands in a text.
struct SectionPlace {
  qsizetype headerStart = 0;     // where its header line begins
  qsizetype headerNext = 0;      // where the line after its header begins
  qsizetype endOfKeys = 0;       // just after its last key line, else after its header
  bool lineEndBeforeEnd = true;  // whether a line ending precedes endOfKeys
};

// Finds the first section named `name` (letter case aside) and calls
// onLine(line, keyLine) for each line in it, keyLine nullopt where the line
// holds no key. Only the first section of the name counts; it ends at the
// next header. nullopt when the text has no such section.
template <typename OnLine>
std::optional<SectionPlace> ScanSection(QByteArrayView bytes, QByteArrayView name,
                                        OnLine&& onLine) {
  Lines lines(bytes);
  std::optional<SectionPlace> place;
  while (const auto line = lines.Next()) {
    const auto header = SectionName(line->text);
    if (place) {
      if (header) break;
      const auto keyLine = ParseKeyLine(line->text);
      if (keyLine) {
        place->endOfKeys = line->next;
        place->lineEndBeforeEnd = line->HasLineEnd();
      }
      onLine(*line, keyLine);
    } else if (header && NamesMatch(*header, name)) {
      place = SectionPlace{line->start, line->next, line->next, line->HasLineEnd()};
    }
  }
  return place;
}

// A text rebuilt from another in one pass, some of its spans replaced. The
// edits are kept as places in the original and in one buffer of new bytes,
// so that a million of them cost no allocation each.
class Splice {
 public:
  // Puts `text` in place of the original's bytes [start, end): an insertion
  // where start == end. Edits must not overlap. An insertion at the start of
  // a replaced span goes before it; insertions at one place go out in the
  // order given.
  void Replace(qsizetype start, qsizetype end, QByteArrayView text);
  void Insert(qsizetype at, QByteArrayView text) { Replace(at, at, text); }
  bool IsEmpty() const { return edits_.empty(); }

  // The original with every edit made.
  QByteArray AppliedTo(QByteArrayView original) const;

 private:
  struct Edit {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype textStart = 0;  // in texts_
    qsizetype textEnd = 0;
  };

  std::vector<Edit> edits_;
  QByteArray texts_;
};

// Adds `lines` (each with its line ending, newline) to the section found at
// `section`: after its last key line, or, where the text has no such
// section, in a new one named `name` at the end of the text.
void AddToSection(Splice& splice, QByteArrayView bytes, const std::optional<SectionPlace>& section,
                  QByteArrayView name, QByteArrayView newline, QByteArrayView lines);

}  // namespace tallymint::ini
