// Colours that stay readable: the dimmed text of a result that is out of
// date must still reach the contrast that accessibility guidelines ask of
// text.
#pragma once

#include <QColor>
#include <QPalette>

namespace tallymint {

// The contrast ratio of two colours, from 1 (equal) to 21 (black on white),
// by the relative luminance of the WCAG guidelines.
double ContrastRatio(const QColor& a, const QColor& b);

// The least contrast that ordinary text needs.
inline constexpr double kReadableContrast = 4.5;

// Greyed text on the background: the palette's own greyed text colour when
// it reads well enough there, else the mix of it and the ordinary text
// colour nearest to it that does. It follows the palette, light or dark.
QColor ReadableGreyedText(const QPalette& palette, const QColor& background);

}  // namespace tallymint
