// Where a text may be cut: between user-perceived characters (grapheme
// clusters), so that no surrogate pair is split and no Thai vowel or tone
// mark is parted from its letter.
#pragma once

#include <QString>

namespace tallymint {

// The nearest such boundary at or before the position (before), or at or
// after it; the position itself when the text has none there.
qsizetype CharacterBoundary(const QString& text, qsizetype position, bool before);

}  // namespace tallymint
