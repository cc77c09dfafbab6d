#include "lifetime/regional_separators.h"

#include <QList>

namespace tallymint {
namespace {

// A separator setting of more than one character (or none) cannot be used
// by the conversions, which take one character.
char32_t SingleCharacterOr(const QString& setting, char32_t fallback) {
  const QList<uint> codePoints = setting.toUcs4();
  return codePoints.size() == 1 ? static_cast<char32_t>(codePoints.front()) : fallback;
}

}  // namespace

Separators SeparatorsFrom(const QString& decimalPoint, const QString& groupSeparator) {
  const Separators separators{SingleCharacterOr(decimalPoint, U'.'),
                              SingleCharacterOr(groupSeparator, U',')};
  return AreUsableSeparators(separators) ? separators : Separators{};
}

Separators SeparatorsFrom(const QLocale& locale) {
  return SeparatorsFrom(locale.decimalPoint(), locale.groupSeparator());
}

void ReadRegionalSeparators() { SetSeparators(SeparatorsFrom(QLocale::system())); }

}  // namespace tallymint
