#include "tallymint/fields.h"

namespace tallymint {

std::string_view FieldName(Field field) {
  switch (field) {
    case Field::BuyUnit: return "EditBuyUnit";
    case Field::BuyPrice: return "EditBuyPrice";
    case Field::BuyCom: return "EditBuyCom";
    case Field::BuyTax: return "EditBuyTax";
    case Field::BuyTotal: return "EditBuyTotal";
    case Field::SellUnit: return "EditSellUnit";
    case Field::SellPrice: return "EditSellPrice";
    case Field::SellCom: return "EditSellCom";
    case Field::SellTax: return "EditSellTax";
    case Field::SellTotal: return "EditSellTotal";
    case Field::Profit: return "EditProfit";
  }
  return {};
}

}  // namespace tallymint
