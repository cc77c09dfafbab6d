// An in-memory field store for the command and factor tests: the field
// texts, and the order in which the engine read and wrote them.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tallymint/calc.h"

namespace tallymint::testing {

using Texts = std::map<Field, std::string>;

class MemoryFields : public FieldAccess {
 public:
  // Every field empty, so an unexpected read fails, but the broker's minimum
  // and the exchange's fees at 0: a trade that names neither pays neither.
  MemoryFields() {
    for (Field f : kAllFields) texts_[f] = "";
    texts_[Field::MinCom] = "0";
    texts_[Field::MarketFee] = "0";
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
  std::span<const HoldingRow> HoldingRows() const override { return purchases_; }

  // Test-side access that is not recorded.
  void Set(Field field, const std::string& text) { texts_.at(field) = text; }
  void SetPurchases(std::vector<HoldingRow> purchases) { purchases_ = std::move(purchases); }
  const std::string& Get(Field field) const { return texts_.at(field); }
  const Texts& AllTexts() const { return texts_; }
  const std::vector<Field>& Reads() const { return reads_; }
  const std::vector<Field>& Writes() const { return writes_; }
  void ClearLog() {
    reads_.clear();
    writes_.clear();
  }

 private:
  Texts texts_;
  std::vector<HoldingRow> purchases_;
  mutable std::vector<Field> reads_;
  std::vector<Field> writes_;
};

}  // namespace tallymint::testing

namespace tallymint {
// Readable field names in gtest messages.
inline void PrintTo(Field f, std::ostream* os) { *os << FieldName(f); }
}  // namespace tallymint
