#include "window/whole_character_limit.h"

#include <algorithm>

#include "shared/character_boundary.h"
#include "tallymint/settings_file.h"

namespace tallymint {

QValidator::State WholeCharacterLimit::validate(QString& text, int& caret) const {
  const qsizetype excess = text.size() - kLongestFieldText;
  if (excess > 0) Cut(text, caret, excess);
  accepted_ = text;
  return Acceptable;
}

void WholeCharacterLimit::Cut(QString& text, int& caret, qsizetype excess) const {
  const bool cutBeforeCaret = caret >= excess;
  const qsizetype end = cutBeforeCaret ? caret : text.size();
  qsizetype start = CharacterBoundary(text, end - excess, true);
  // A whole character would take text that was there before with it, as a
  // Thai mark typed after its letter into a full field: then only what came
  // in goes, still never half of a surrogate pair.
  const qsizetype unchanged =
      std::mismatch(text.cbegin(), text.cend(), accepted_.cbegin(), accepted_.cend()).first -
      text.cbegin();
  if (start < unchanged) {
    start = end - excess;
    if (start > 0 && text.at(start - 1).isHighSurrogate() && text.at(start).isLowSurrogate())
      --start;
  }
  text.remove(start, end - start);
  caret = static_cast<int>(cutBeforeCaret ? start : std::min<qsizetype>(caret, text.size()));
}

}  // namespace tallymint
