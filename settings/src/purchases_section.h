// The section "Purchases" of the settings file: the record of one share's
// holding, row by row, and the inputs of its window. Row k is the keys
// Unit<k>, Price<k>, SameDay<k> (k >= 2) and Kind<k>; the inputs are
// NextPrice, TargetAverage and DividendTax. Values are encoded as section
// "Data"'s are, so every text comes back as typed.
#pragma once

#include <QByteArray>

#include "tallymint/settings_file.h"

namespace tallymint {

// The section as the UTF-8 text holds it: every number k that one of a
// row's keys has is a row, in the order of the numbers, whatever gaps lie
// between them. Kind<k> absent, or a kind this version does not know, is a
// purchase. A dividend's quantity and free shares' price are empty, as
// their kinds have none; any other missing text is empty too, and SameDay<k>
// holds only when its text is "1". No section gives an empty one.
PurchasesSection ReadPurchases(QByteArray utf8);

// The UTF-8 text with the section holding exactly `purchases`: the rows
// when there are two or more, or one that is not a purchase (one purchase
// is section "Data"'s buy side), and each input that is not empty. The
// rows are written over those of the text in order, each key in the line
// where it stands; rows beyond them go after the last, rows the list no
// longer has go with every line of theirs. Any line that already reads as
// what it would be written as stays byte for byte, and so does every line
// that is not the first of an own key of a row kept: repeated keys, the
// user's keys and comments. A key that only restates its absence (SameDay<k>
// as 0, Kind<k> as buy) is written only where the text has it, and for new
// rows SameDay<k> as today, unless that alone takes the text past
// kLargestSettingsFile. With nothing to hold, the section goes, unless it
// holds lines of the user's own.
QByteArray WithPurchases(QByteArray utf8, const PurchasesSection& purchases);

}  // namespace tallymint
