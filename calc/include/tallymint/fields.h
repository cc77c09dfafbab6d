// The eleven fields of the trade and the access through which the
// calculations read and write them, so they run with or without a window.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tallymint {

enum class Field {
  BuyUnit,
  BuyPrice,
  BuyCom,
  BuyTax,
  BuyTotal,
  SellUnit,
  SellPrice,
  SellCom,
  SellTax,
  SellTotal,
  Profit,
};

// In the order in which the fields are loaded and saved.
inline constexpr std::array<Field, 11> kAllFields = {
    Field::BuyUnit,  Field::BuyPrice,  Field::BuyCom,  Field::BuyTax,
    Field::BuyTotal, Field::SellUnit,  Field::SellPrice, Field::SellCom,
    Field::SellTax,  Field::SellTotal, Field::Profit,
};

// The control name of a field: "EditBuyUnit", ..., "EditProfit".
std::string_view FieldName(Field field);

class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  // The whole current text of a field (UTF-8).
  virtual std::string ReadField(Field field) const = 0;
  // Replaces the whole text; a later read returns exactly this text.
  virtual void WriteField(Field field, const std::string& text) = 0;
};

}  // namespace tallymint
