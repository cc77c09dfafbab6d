// The section "Purchases" of the settings file: a position bought in several
// purchases, as the keys Unit1, Price1, then Unit<k>, Price<k>, SameDay<k>
// for each purchase k >= 2, and NextPrice and TargetAverage. Values are
// encoded as section "Data"'s are, so every text comes back as typed.
#pragma once

#include <QByteArray>

#include "tallymint/settings_file.h"

namespace tallymint {

// The section as the UTF-8 text holds it: the list runs from purchase 1 to
// the last k before the first without a Unit<k> key; a missing Price<k> is
// an empty text, and SameDay<k> holds only when its text is "1". No section
// gives an empty one.
PurchasesSection ReadPurchases(QByteArray utf8);

// The UTF-8 text with the section holding exactly `purchases`: the list
// when it has at least two purchases, and each of the two inputs that is
// not empty. Keys of the section that are not these, comments and every
// other byte stay; with nothing to hold, the section goes, unless it holds
// lines of the user's own.
QByteArray WithPurchases(QByteArray utf8, const PurchasesSection& purchases);

}  // namespace tallymint
