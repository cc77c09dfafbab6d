// Shortening a figure for a narrow column: exponent form that keeps the
// sign, the magnitude and the separator, rounded half up.
#include "tallymint/figure_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ExponentCase {
  const char* figure;
  int digits;
  const char* shown;  // empty: no shorter exponent form
};

const ExponentCase kExponentCases[] = {
    {"-153270352358977168.00", 3, "-1.53e17"},
    {"-153270352358977168.00", 1, "-2e17"},
    {"153270352358977168.00", 15, "1.53270352358977e17"},
    // Already in exponent form: the exponent is kept, never cut away.
    {"-2.46913578024690369E20", 3, "-2.47e20"},
    {"2.5E-5", 1, "3e-5"},
    {"1E+30", 2, "1e30"},
    // Rounding that carries into a new leading digit moves the exponent.
    {"99.96", 3, "1.00e2"},
    {"-999999.5", 2, "-1.0e6"},
    // The separator of the figure, whatever it is, also one of several bytes.
    {"12345,67", 3, "1,23e4"},
    {"12345\xd9\xab"
     "67",
     2,
     "1\xd9\xab"
     "2e4"},
    // Nothing shorter: one whole digit in fixed form, a leading zero, no
    // figure at all, a broken exponent or fraction, no digits asked for.
    {"5.25", 2, ""},
    {"0.125", 2, ""},
    {"-", 3, ""},
    {"", 3, ""},
    {"–", 3, ""},
    {"1.5E", 2, ""},
    {"1.5Ex", 2, ""},
    {"12.3a", 2, ""},
    {"123", 0, ""},
};

TEST(ExponentForm, ShortensAFigureKeepingSignMagnitudeAndSeparator) {
  for (const ExponentCase& c : kExponentCases) {
    SCOPED_TRACE(std::string(c.figure) + " to " + std::to_string(c.digits) + " digits");
    EXPECT_EQ(tallymint::ExponentForm(c.figure, c.digits), c.shown);
  }
}

}  // namespace
