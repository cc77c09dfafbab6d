// The decimal and thousands separators of the user's regional settings, as
// the number conversions take them.
#pragma once

#include <QLocale>
#include <QString>

#include "tallymint/text.h"

namespace tallymint {

// The separators for a decimal-point and a digit-grouping setting: each used
// when it is a single character, else "." or ","; a pair that the number
// conversions cannot use (AreUsableSeparators) gives "." and "," both.
Separators SeparatorsFrom(const QString& decimalPoint, const QString& groupSeparator);
// The same for a locale's decimal point and group separator.
Separators SeparatorsFrom(const QLocale& locale);

// Hands the separators of the user's current regional settings to the
// number conversions.
void ReadRegionalSeparators();

}  // namespace tallymint
