// The fields of the trade and the access through which the calculations
// read and write them, so they run with or without a window.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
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
  Extended defaultValue;  // shown, in the current separators, where a settings file has no value
  // Shown where there is no settings file at all. Only the exchange's fees
  // differ: a fresh window charges what every trade pays, while a file saved
  // before the fee fields existed keeps its results.
  Extended firstRunValue;
};

// In the order in which the fields are loaded and saved. The two fees come
// last, so a file saved before they existed keeps its keys in their places.
inline constexpr std::array<FieldDescription, 13> kFieldTable = {{
    {Field::BuyUnit, "EditBuyUnit", 0, 0},
    {Field::BuyPrice, "EditBuyPrice", 0, 0},
    {Field::BuyCom, "EditBuyCom", 0.2L, 0.2L},
    {Field::BuyTax, "EditBuyTax", 7, 7},
    {Field::BuyTotal, "EditBuyTotal", 0, 0},
    {Field::SellUnit, "EditSellUnit", 0, 0},
    {Field::SellPrice, "EditSellPrice", 0, 0},
    {Field::SellCom, "EditSellCom", 0.2L, 0.2L},
    {Field::SellTax, "EditSellTax", 7, 7},
    {Field::SellTotal, "EditSellTotal", 0, 0},
    {Field::Profit, "EditProfit", 0, 0},
    {Field::MinCom, "EditMinCom", 0, 0},
    {Field::MarketFee, "EditMarketFee", 0, 0.007L},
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
// The same for a fresh start without any settings file.
std::string FirstRunText(Field field);

// What a row of a holding's record is: a purchase, a sale, a cash
// dividend, rights subscribed, or shares received free (a stock dividend, a
// split).
enum class RowKind { Buy, Sell, Dividend, Rights, Free };
inline constexpr RowKind kRowKinds[] = {RowKind::Buy, RowKind::Sell, RowKind::Dividend,
                                        RowKind::Rights, RowKind::Free};

// One row of a holding's record as typed, in the order the rows happened.
struct HoldingRow {
  std::string quantity;            // shares; a dividend's is not typed
  std::string price;               // baht per share; a free row has none
  bool sameDayAsPrevious = false;  // ignored for the first row
  RowKind kind = RowKind::Buy;
};

class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  // The rows of the holding that the buy side shows, in the order listed;
  // empty where the buy side is the fields' own. The window decides which:
  // today a list of two purchases or more. For a holding the cost is the buy
  // total, and EditBuyUnit and EditBuyPrice only show its quantity and
  // average.
  virtual std::span<const HoldingRow> HoldingRows() const { return {}; }
  // The cost of the shares that HoldingRows() leaves held, where whoever
  // hands the rows keeps it worked out for exactly these rows and the fields
  // as they are now, so that a keystroke elsewhere costs no pass over a long
  // list. Raises what working it out raises. nullopt: the engine works it
  // out from the rows.
  virtual std::optional<double> HoldingCost() const { return std::nullopt; }
  // The whole current text of a field (UTF-8).
  virtual std::string ReadField(Field field) const = 0;
  // Replaces the whole text; a later read returns exactly this text.
  virtual void WriteField(Field field, const std::string& text) = 0;
};

}  // namespace tallymint
