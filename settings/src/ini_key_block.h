// A section of an INI text whose own keys form a list of any length: found
// in a single pass, read, and written anew as one block, while every other
// byte stays as it was (the section's other keys and comments, other
// sections, line endings, a byte-order mark). Only the lines of the own
// keys are kept track of, never a copy of any line.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <functional>
#include <optional>
#include <vector>

#include "ini_lines.h"

namespace tallymint::ini {

class KeyBlock {
 public:
  // Whether a key name is one of the block's own.
  using IsOwnKey = std::function<bool(QByteArrayView key)>;

  struct OwnLine {
    QByteArrayView key;
    QByteArrayView value;  // what follows '=', as stored
    qsizetype start = 0;   // where the line begins
    qsizetype next = 0;    // where the line after it begins
  };

  // Finds the first section named `section` (letter case aside) and in it
  // every line of an own key.
  KeyBlock(QByteArray bytes, QByteArrayView section, const IsOwnKey& isOwnKey);

  // The own keys' lines in the order they stand, repeated keys included.
  const std::vector<OwnLine>& OwnLines() const { return own_; }

  // The text holding `lines` (each "key=value") as the section's own keys:
  // all the old own lines go, and the block stands where the first of them
  // stood, else after the section's last key, else in a new section at the
  // end of the text. An empty block that empties the section of all but
  // blank lines takes its header too, so the text is again what it was
  // before the section was added. A text that ended without a line ending
  // still does.
  QByteArray Rewritten(const QByteArrayList& lines) const;

 private:
  QByteArray WithBlock(const QByteArray& block) const;

  QByteArray bytes_;
  QByteArray sectionName_;
  QByteArray newline_;
  std::optional<SectionPlace> section_;
  bool sectionHoldsOthers_ = false;  // any line but an own key's and a blank one
  std::vector<OwnLine> own_;
};

}  // namespace tallymint::ini
