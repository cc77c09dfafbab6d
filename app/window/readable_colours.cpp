#include "window/readable_colours.h"

#include <algorithm>
#include <cmath>

namespace tallymint {
namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) +
         0.0722 * Linear(colour.blueF());
}

QColor Mixed(const QColor& from, const QColor& to, double share) {
  const auto channel = [share](float a, float b) { return a + (b - a) * share; };
  return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                          channel(from.blueF(), to.blueF()));
}

// The hues of a loss and a gain at their most vivid, before any shading.
const QColor kLossHue(0xe0, 0x1b, 0x24);
const QColor kGainHue(0x26, 0xa2, 0x69);

// Below this relative luminance a background counts as dark: text on it is
// lightened rather than darkened.
constexpr double kDarkBackground = 0.18;

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double lighter = std::max(RelativeLuminance(a), RelativeLuminance(b));
  const double darker = std::min(RelativeLuminance(a), RelativeLuminance(b));
  return (lighter + 0.05) / (darker + 0.05);
}

QColor ReadableGreyedText(const QPalette& palette, const QColor& background) {
  const QColor greyed = palette.color(QPalette::Disabled, QPalette::Text);
  const QColor ordinary = palette.color(QPalette::Active, QPalette::Text);
  // In small steps from the greyed colour towards the ordinary one, so the
  // result stays as grey as readability allows.
  constexpr int kSteps = 64;
  for (int step = 0; step <= kSteps; ++step) {
    const QColor candidate = Mixed(greyed, ordinary, static_cast<double>(step) / kSteps);
    if (ContrastRatio(candidate, background) >= kReadableContrast) return candidate;
  }
  return ordinary;
}

QColor ReadableSignColour(FigureSign sign, const QColor& background, const QColor& ordinaryText) {
  if (sign == FigureSign::None) return ordinaryText;
  const QColor hue = sign == FigureSign::Loss ? kLossHue : kGainHue;
  const bool darkBackground = RelativeLuminance(background) < kDarkBackground;
  // In small steps of lightness away from the background, the hue and its
  // saturation kept, so the colour stays as vivid as readability allows.
  const float start = hue.lightnessF();
  const float end = darkBackground ? 1.0f : 0.0f;
  constexpr int kSteps = 64;
  for (int step = 0; step <= kSteps; ++step) {
    const float lightness = start + (end - start) * static_cast<float>(step) / kSteps;
    const QColor candidate = QColor::fromHslF(hue.hslHueF(), hue.hslSaturationF(), lightness);
    if (ContrastRatio(candidate, background) >= kReadableContrast) return candidate;
  }
  return ordinaryText;
}

}  // namespace tallymint
