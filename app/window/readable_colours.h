// Colours that stay readable: the dimmed text of a result that is out of
// date, and the red of a loss and the green of a gain, must still reach the
// contrast that accessibility guidelines ask of text.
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

// What a figure says of the trade: a gain, a loss, or neither (zero, or no
// figure at all).
enum class FigureSign { None, Gain, Loss };

// The colour of a figure's text on the background: a green for a gain and a
// red for a loss, darkened on a light background and lightened on a dark
// one, each only as far as readability asks, so that the hue stays plain;
// the ordinary text colour for neither, or where no shade of the hue reads.
QColor ReadableSignColour(FigureSign sign, const QColor& background, const QColor& ordinaryText);

}  // namespace tallymint
