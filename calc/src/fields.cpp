#include "tallymint/fields.h"

#include "tallymint/text.h"

namespace tallymint {

// Describe() finds a row by the field's number: the table must list the
// fields in the order of their enumerators.
static_assert([] {
  for (std::size_t i = 0; i < kFieldTable.size(); ++i) {
    if (static_cast<std::size_t>(kFieldTable[i].field) != i) return false;
  }
  return true;
}());

std::string DefaultText(Field field) { return FormatPrice(Describe(field).defaultValue); }
std::string FirstRunText(Field field) { return FormatPrice(Describe(field).firstRunValue); }

}  // namespace tallymint
