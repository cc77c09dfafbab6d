// A section of an INI text whose own keys form a list of any length: found
// in a single pass and edited line by line where each line stands, while
// every other byte stays as it was (the section's other keys and comments,
// other sections, line endings, a byte-order mark). The block keeps no
// line: its user keeps what it needs of its own lines, places and views
// into the block's text, never a copy.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <optional>

#include "ini_lines.h"

namespace tallymint::ini {

class KeyBlock {
 public:
  // Whether a key line of the section is one of the block's own, taking
  // what the user keeps of it. Its views into the text live as long as the
  // block.
  using TakeOwnLine = std::function<bool(const Line& line, const KeyLine& keyLine)>;

  // Finds the first section named `section` (letter case aside) and hands
  // each of its key lines to takeOwnLine, in the order they stand.
  KeyBlock(QByteArray bytes, QByteArrayView section, const TakeOwnLine& takeOwnLine);

  // The text as scanned, which the views that takeOwnLine was given point
  // into.
  QByteArrayView Text() const { return bytes_; }

  // The edits, which Rewritten() makes, each at the place of an own line.
  // `text` is a whole line, "key=value", without its line ending. An own
  // line takes one Replace or Remove at most; additions at one place come
  // out in the order given.
  void Replace(const LinePlace& line, QByteArrayView text);
  void Remove(const LinePlace& line);  // with its line ending
  void AddBefore(const LinePlace& line, QByteArrayView text);
  void AddAfter(const LinePlace& line, QByteArrayView text);
  // After the section's last key line, else in a new section at the end.
  void AddAtEnd(QByteArrayView text);

  // The text with the edits made, the block spent. When they leave the
  // section nothing but blank lines, its header goes too, so the text is
  // again what it was before the section was added. A text that ended
  // without a line ending still does.
  QByteArray Rewritten() &&;

 private:
  void Add(qsizetype at, QByteArrayView text);

  QByteArray original_;
  // The text, given a final line ending where it had none, so that every
  // line has one and lines added after the last need nothing before them.
  QByteArray bytes_;
  bool endedWithoutLineEnd_ = false;
  QByteArray sectionName_;
  QByteArray newline_;
  std::optional<SectionPlace> section_;
  bool sectionHoldsOthers_ = false;  // any line but an own key's and a blank one
  std::size_t ownLines_ = 0;

  Splice splice_;
  QByteArray atEnd_;  // the lines for AddAtEnd, each with its line ending
  std::size_t removed_ = 0;
  bool added_ = false;
};

}  // namespace tallymint::ini
