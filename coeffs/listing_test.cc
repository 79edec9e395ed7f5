// Tests of the coefficient listing on in-memory screen and printer sinks.
#include "coeffs/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/console_testing.h"

namespace suite {

namespace {

using Listing = ChannelsAsText;

ComplexPolynomial polynomialOf(const std::vector<double>& re) {
  ComplexPolynomial polynomial;
  polynomial.count = static_cast<int>(re.size());
  for (std::size_t k = 0; k < re.size(); ++k) polynomial.re[k] = re[k];
  return polynomial;
}

struct ListingCase {
  PolynomialKind kind;
  double domainCode;
  std::vector<double> coefficients;
  const char* text;
};

TEST_F(Listing, HeadingsAndLineFormsByDomainCode) {
  using enum PolynomialKind;
  const ListingCase cases[] = {
      {Numerator, 0, {-0.5, 0, 1},
       "\nTHE NORMALIZED NUMERATOR COEFFICIENTS ARE\n"
       "-.5    S** 0 \n 0    S** 1 \n 1    S** 2 \n"},
      {Denominator, 1, {2},
       "\nTHE NORMALIZED DENOMINATOR COEFFICIENTS ARE\n 2    S** 0 \n"},
      {Numerator, 1.5, {1, -2},
       "\nTHE NORMALIZED NUMERATOR COEFFICIENTS ARE\n 1    Z^(- 0 )\n-2    Z^(- 1 )\n"},
      {Numerator, 2, {3},
       "\nTHE NUMERATOR COEFFICIENTS ARE\n 3    Z^(- 0 )\n"},
      {Denominator, 2, {0.25, 1},
       "\nTHE DENOMINATOR COEFFICIENTS ARE\n .25    Z^(- 0 )\n 1    Z^(- 1 )\n"},
      {Denominator, 3, {1}, "\n 1    Z^(- 0 )\n"},
      {Numerator, -1, {1}, "\nTHE NORMALIZED NUMERATOR COEFFICIENTS ARE\n 1    S** 0 \n"},
  };
  for (const ListingCase& c : cases) {
    SCOPED_TRACE(c.text);
    screenOut.text.clear();
    printerOut.bytes.clear();
    listCoefficients(c.kind, polynomialOf(c.coefficients), c.domainCode, 1);
    EXPECT_EQ(screenOut.text, c.text);
    EXPECT_EQ(printerOut.text(), c.text);
  }
}

TEST_F(Listing, PrinterOnlyForFlagOne) {
  for (double flag : {0.0, 2.0, 0.5, -1.0}) {
    SCOPED_TRACE(flag);
    listCoefficients(PolynomialKind::Numerator, polynomialOf({1}), 0, flag);
    EXPECT_EQ(printerOut.text(), "");
  }
  EXPECT_EQ(screenOut.text.size(), 4 * std::string("\nTHE NORMALIZED NUMERATOR COEFFICIENTS "
                                                    "ARE\n 1    S** 0 \n").size());
}

TEST_F(Listing, ValuesAreShownInSinglePrecision) {
  listCoefficients(PolynomialKind::Denominator,
                   polynomialOf({1.0 / 3, 123456789, -0.00000015, 9.99999996, 1E20}), 3, 0);
  EXPECT_EQ(screenOut.text,
            "\n .3333333    Z^(- 0 )\n 1.234568E+08    Z^(- 1 )\n-1.5E-07    Z^(- 2 )\n"
            " 10    Z^(- 3 )\n 1E+20    Z^(- 4 )\n");
}

}  // namespace

}  // namespace suite
