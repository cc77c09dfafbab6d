// The fields of the trade and the access through which the calculations
// read and write them, so they run with or without a window.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "tallymint/number.h"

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
  MinCom,     // the broker's minimum commission per day, baht before VAT
  MarketFee,  // the exchange's fees, % of the trade value
};

// Everything the program knows of a field besides its text, in one place
// for every layer: the window names its edit by it, the settings file its
// key, and a fresh start shows its default.
struct FieldDescription {
  Field field;
  std::string_view name;  // the edit's name and the settings key: "EditBuyUnit"
  Extended defaultValue;  // shown, in the current separators, where nothing is stored
};

// In the order in which the fields are loaded and saved. The two fees come
// last, so a file saved before they existed keeps its keys in their places.
inline constexpr std::array<FieldDescription, 13> kFieldTable = {{
    {Field::BuyUnit, "EditBuyUnit", 0},
    {Field::BuyPrice, "EditBuyPrice", 0},
    {Field::BuyCom, "EditBuyCom", 0.2L},
    {Field::BuyTax, "EditBuyTax", 7},
    {Field::BuyTotal, "EditBuyTotal", 0},
    {Field::SellUnit, "EditSellUnit", 0},
    {Field::SellPrice, "EditSellPrice", 0},
    {Field::SellCom, "EditSellCom", 0.2L},
    {Field::SellTax, "EditSellTax", 7},
    {Field::SellTotal, "EditSellTotal", 0},
    {Field::Profit, "EditProfit", 0},
    {Field::MinCom, "EditMinCom", 0},
    {Field::MarketFee, "EditMarketFee", 0},
}};

inline constexpr std::array<Field, kFieldTable.size()> kAllFields = [] {
  std::array<Field, kFieldTable.size()> fields{};
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = kFieldTable[i].field;
  return fields;
}();

// The row of the table for a field.
constexpr const FieldDescription& Describe(Field field) {
  return kFieldTable[static_cast<std::size_t>(field)];
}

// The edit's name of a field, also its settings key: "EditBuyUnit", ...
constexpr std::string_view FieldName(Field field) { return Describe(field).name; }

// The text a field shows where nothing is stored for it: its default value
// as the commands write a price, so that they read it back whatever the
// decimal separator ("0.2", or "0,2" under a decimal comma).
std::string DefaultText(Field field);

// One purchase of a position as typed.
struct Purchase {
  std::string quantity;
  std::string price;
  bool sameDayAsPrevious = false;  // ignored for the first purchase
};

class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  // A position bought in several purchases, in the order listed. With two
  // or more, the buy side is their position: its cost is the buy total, and
  // EditBuyUnit and EditBuyPrice only show its quantity and average. With
  // none or one, the buy side is the fields' own.
  virtual std::span<const Purchase> Purchases() const { return {}; }
  // The whole current text of a field (UTF-8).
  virtual std::string ReadField(Field field) const = 0;
  // Replaces the whole text; a later read returns exactly this text.
  virtual void WriteField(Field field, const std::string& text) = 0;
};

}  // namespace tallymint
