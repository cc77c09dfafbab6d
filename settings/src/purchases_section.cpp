#include "purchases_section.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "ini_document.h"
#include "ini_key_block.h"
#include "ini_lines.h"

namespace tallymint {
namespace {

constexpr QByteArrayView kSection = "Purchases";
constexpr QByteArrayView kNextPrice = "NextPrice";
constexpr QByteArrayView kTargetAverage = "TargetAverage";

enum class KeyKind { Unit, Price, SameDay, NextPrice, TargetAverage };

struct PurchaseKey {
  KeyKind kind;
  qsizetype purchase = 0;  // from 1; 0 for the two inputs
};

struct NumberedKey {
  QByteArrayView prefix;
  KeyKind kind;
  qsizetype first;  // the first purchase that has the key
};
// The first purchase has no purchase before it to share a day with.
constexpr NumberedKey kNumberedKeys[] = {
    {"Unit", KeyKind::Unit, 1}, {"Price", KeyKind::Price, 1}, {"SameDay", KeyKind::SameDay, 2}};

// Plain decimal digits without a leading zero, as the save writes them, so
// that "Unit01" stays a key of the user's own. A number too long for any
// list that fits the file counts as the largest.
std::optional<qsizetype> PurchaseNumber(QByteArrayView digits) {
  if (digits.isEmpty() || digits.front() == '0') return std::nullopt;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  constexpr qsizetype kLongestNumber = 15;
  if (digits.size() > kLongestNumber) return std::numeric_limits<qsizetype>::max();
  return static_cast<qsizetype>(digits.toLongLong());
}

bool StartsWithName(QByteArrayView key, QByteArrayView prefix) {
  return key.size() > prefix.size() && ini::NamesMatch(key.first(prefix.size()), prefix);
}

// The key as one of the section's own; nullopt for any other.
std::optional<PurchaseKey> ParseKey(QByteArrayView key) {
  if (ini::NamesMatch(key, kNextPrice)) return PurchaseKey{KeyKind::NextPrice};
  if (ini::NamesMatch(key, kTargetAverage)) return PurchaseKey{KeyKind::TargetAverage};
  for (const NumberedKey& numbered : kNumberedKeys) {
    if (!StartsWithName(key, numbered.prefix)) continue;
    const auto number = PurchaseNumber(key.sliced(numbered.prefix.size()));
    if (number && *number >= numbered.first) return PurchaseKey{numbered.kind, *number};
    return std::nullopt;
  }
  return std::nullopt;
}

bool IsOwnKey(QByteArrayView key) { return ParseKey(key).has_value(); }

// The first stored value of each key of one purchase.
struct StoredPurchase {
  std::optional<QByteArrayView> unit, price, sameDay;

  std::optional<QByteArrayView>& Slot(KeyKind kind) {
    return kind == KeyKind::Unit ? unit : kind == KeyKind::Price ? price : sameDay;
  }
};

QString Decoded(const std::optional<QByteArrayView>& stored) {
  return stored ? ini::DecodeValue(*stored, kLongestFieldText) : QString();
}

QByteArray KeyLine(QByteArrayView name, qsizetype purchase, QByteArrayView value) {
  return name.toByteArray() + QByteArray::number(purchase) + '=' + value.toByteArray();
}

}  // namespace

PurchasesSection ReadPurchases(QByteArray utf8) {
  const ini::KeyBlock block(std::move(utf8), kSection, IsOwnKey);
  const std::vector<ini::KeyBlock::OwnLine>& lines = block.OwnLines();
  // The list ends at the first purchase without a Unit key, so it cannot
  // run past the number of lines: no purchase beyond that is looked at.
  const auto longest = static_cast<qsizetype>(lines.size());
  std::vector<StoredPurchase> stored;
  std::optional<QByteArrayView> nextPrice, targetAverage;
  for (const ini::KeyBlock::OwnLine& line : lines) {
    const PurchaseKey key = *ParseKey(line.key);
    std::optional<QByteArrayView>* slot = nullptr;
    if (key.kind == KeyKind::NextPrice) {
      slot = &nextPrice;
    } else if (key.kind == KeyKind::TargetAverage) {
      slot = &targetAverage;
    } else if (key.purchase <= longest) {
      if (std::ssize(stored) < key.purchase) stored.resize(static_cast<std::size_t>(key.purchase));
      slot = &stored[static_cast<std::size_t>(key.purchase - 1)].Slot(key.kind);
    }
    // The first line of a key counts, as in section "Data".
    if (slot && !*slot) *slot = line.value;
  }

  PurchasesSection section;
  for (const StoredPurchase& purchase : stored) {
    if (!purchase.unit) break;
    section.rows.push_back(
        {Decoded(purchase.unit), Decoded(purchase.price), Decoded(purchase.sameDay) == u"1"});
  }
  section.nextPrice = Decoded(nextPrice);
  section.targetAverage = Decoded(targetAverage);
  return section;
}

QByteArray WithPurchases(QByteArray utf8, const PurchasesSection& purchases) {
  QByteArrayList lines;
  // One purchase is the buy side of section "Data" alone.
  if (purchases.rows.size() >= 2) {
    for (qsizetype k = 1; k <= purchases.rows.size(); ++k) {
      const HoldingRowTexts& purchase = purchases.rows[k - 1];
      lines << KeyLine("Unit", k, ini::EncodeValue(purchase.quantity))
            << KeyLine("Price", k, ini::EncodeValue(purchase.price));
      if (k >= 2) lines << KeyLine("SameDay", k, purchase.sameDay ? "1" : "0");
    }
  }
  if (!purchases.nextPrice.isEmpty())
    lines << kNextPrice.toByteArray() + '=' + ini::EncodeValue(purchases.nextPrice);
  if (!purchases.targetAverage.isEmpty())
    lines << kTargetAverage.toByteArray() + '=' + ini::EncodeValue(purchases.targetAverage);
  return ini::KeyBlock(std::move(utf8), kSection, IsOwnKey).Rewritten(lines);
}

}  // namespace tallymint
