// Works out the break-even sell price of a trade given on the command line
// (shares, price, commission %, VAT %) and prints the sell price, the two
// totals and the profit, one per line.
#include <array>
#include <iostream>
#include <string>

#include "tallymint/calc.h"

namespace {

class ArrayFields : public tallymint::FieldAccess {
 public:
  std::string ReadField(tallymint::Field field) const override { return texts_[Index(field)]; }
  void WriteField(tallymint::Field field, const std::string& text) override {
    texts_[Index(field)] = text;
  }

 private:
  static std::size_t Index(tallymint::Field field) { return static_cast<std::size_t>(field); }
  std::array<std::string, tallymint::kAllFields.size()> texts_;
};

}  // namespace

int main(int argc, char** argv) {
  using tallymint::Field;
  if (argc != 5) {
    std::cerr << "usage: break_even SHARES PRICE COMMISSION VAT\n";
    return 2;
  }
  ArrayFields fields;
  // Every field starts as a fresh window shows it: no minimum, no exchange fees.
  for (const Field field : tallymint::kAllFields)
    fields.WriteField(field, tallymint::DefaultText(field));
  for (Field side : {Field::BuyUnit, Field::SellUnit}) fields.WriteField(side, argv[1]);
  fields.WriteField(Field::BuyPrice, argv[2]);
  for (Field side : {Field::BuyCom, Field::SellCom}) fields.WriteField(side, argv[3]);
  for (Field side : {Field::BuyTax, Field::SellTax}) fields.WriteField(side, argv[4]);
  tallymint::FindZero(fields);
  for (Field result : {Field::SellPrice, Field::BuyTotal, Field::SellTotal, Field::Profit}) {
    std::cout << fields.ReadField(result) << '\n';
  }
}
