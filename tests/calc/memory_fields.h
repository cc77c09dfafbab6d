// An in-memory field store for the command and factor tests: the eleven
// field texts, and the order in which the engine read and wrote them.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tallymint/calc.h"

namespace tallymint::testing {

using Texts = std::map<Field, std::string>;

class MemoryFields : public FieldAccess {
 public:
  MemoryFields() {
    for (Field f : kAllFields) texts_[f] = "";
  }
  explicit MemoryFields(const Texts& texts) : MemoryFields() {
    for (const auto& [f, t] : texts) texts_[f] = t;
  }

  std::string ReadField(Field field) const override {
    reads_.push_back(field);
    return texts_.at(field);
  }
  void WriteField(Field field, const std::string& text) override {
    writes_.push_back(field);
    texts_.at(field) = text;
  }

  // Test-side access that is not recorded.
  void Set(Field field, const std::string& text) { texts_.at(field) = text; }
  const std::string& Get(Field field) const { return texts_.at(field); }
  const Texts& texts() const { return texts_; }
  const std::vector<Field>& reads() const { return reads_; }
  const std::vector<Field>& writes() const { return writes_; }
  void ClearLog() {
    reads_.clear();
    writes_.clear();
  }

 private:
  Texts texts_;
  mutable std::vector<Field> reads_;
  std::vector<Field> writes_;
};

inline std::string Name(Field f) { return std::string(FieldName(f)); }

inline std::string NotValid(const std::string& text) {
  return "'" + text + "' is not a valid floating point value";
}

// Every test starts and ends with the default separators "." and ",".
class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSeparators({}); }
  void TearDown() override { SetSeparators({}); }
};

}  // namespace tallymint::testing

namespace tallymint {
// Readable field names in gtest messages.
inline void PrintTo(Field f, std::ostream* os) {
  static const char* const kNames[] = {"EditBuyUnit",  "EditBuyPrice",  "EditBuyCom", "EditBuyTax",
                                       "EditBuyTotal", "EditSellUnit",  "EditSellPrice",
                                       "EditSellCom",  "EditSellTax",   "EditSellTotal",
                                       "EditProfit"};
  const auto i = static_cast<std::size_t>(f);
  *os << (i < 11 ? kNames[i] : "Field?");
}
}  // namespace tallymint
