// Tests of the root-product expansion and of the numerator and denominator built from a filter.
#include "coeffs/expand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/testing.h"

namespace {

struct Root {
  double re, im;
};

// A filter with the given roots as its zeros and its poles.
TransferFunction filterWith(const std::vector<Root>& zeros, const std::vector<Root>& poles,
                            double overallGain) {
  TransferFunction filter;
  filter.zeroCount = static_cast<double>(zeros.size());
  filter.poleCount = static_cast<double>(poles.size());
  for (std::size_t i = 0; i < zeros.size(); ++i) {
    filter.zeroReTable[i + 1] = zeros[i].re;
    filter.zeroImTable[i + 1] = zeros[i].im;
  }
  for (std::size_t i = 0; i < poles.size(); ++i) {
    filter.poleReTable[i + 1] = poles[i].re;
    filter.poleImTable[i + 1] = poles[i].im;
  }
  filter.tail[8] = overallGain;
  return filter;
}

void expectCoefficients(const ComplexPolynomial& polynomial, const std::vector<double>& re,
                        const std::vector<double>& im) {
  ASSERT_EQ(polynomial.count, static_cast<int>(re.size()));
  for (int k = 0; k < kCoefficientCapacity; ++k) {
    SCOPED_TRACE("c(" + std::to_string(k) + ")");
    const double expectedRe = k < polynomial.count ? re[k] : 0;
    const double expectedIm = k < polynomial.count && !im.empty() ? im[k] : 0;
    EXPECT_EQ(polynomial.re[k].value(), expectedRe)
        << std::hexfloat << polynomial.re[k].value() << " wanted " << expectedRe;
    EXPECT_EQ(polynomial.im[k].value(), expectedIm)
        << std::hexfloat << polynomial.im[k].value() << " wanted " << expectedIm;
  }
}

struct ExpansionCase {
  const char* name;
  std::vector<Root> roots;
  double gain;
  std::vector<double> numeratorRe, numeratorIm;  // an empty im: all 0
  std::vector<double> denominatorRe, denominatorIm;
};

TEST(Expansion, NumeratorAndDenominatorOfRootLists) {
  const ExpansionCase cases[] = {
      {"no roots", {}, 3, {3}, {}, {1}, {}},
      {"one real root", {{2, 0}}, 3, {-6, 3}, {}, {-2, 1}, {}},
      {"conjugate pair", {{-1, 1}, {-1, -1}}, 1, {2, 2, 1}, {}, {2, 2, 1}, {}},
      {"three real roots", {{1, 0}, {2, 0}, {3, 0}}, 1, {-6, 11, -6, 1}, {}, {-6, 11, -6, 1}, {}},
      {"four real roots", {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 2,
       {48, -100, 70, -20, 2}, {}, {24, -50, 35, -10, 1}, {}},
      {"pair and real root", {{-1, 1}, {-1, -1}, {-2, 0}}, 0.5,
       {2, 3, 2, 0.5}, {}, {4, 6, 4, 1}, {}},
      // A lone root off the axis: the imaginary parts carry it, only real parts are shown.
      {"root at j", {{0, 1}}, 2, {0, 2}, {2, 0}, {0, 1}, {1, 0}},
      // Products and sums rounded in the order of the recurrence, to the last bit.
      {"rounding order", {{0.1, 0}, {0.2, 0}, {0.3, 0}}, 1,
       {-0.006000000000000001, 0.11000000000000001, -0.6000000000000001, 1}, {},
       {-0.006000000000000001, 0.11000000000000001, -0.6000000000000001, 1}, {}},
  };
  for (const ExpansionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TransferFunction filter = filterWith(c.roots, c.roots, c.gain);
    {
      SCOPED_TRACE("numerator");
      expectCoefficients(buildNumerator(filter), c.numeratorRe, c.numeratorIm);
    }
    {
      SCOPED_TRACE("denominator");
      expectCoefficients(buildDenominator(filter), c.denominatorRe, c.denominatorIm);
    }
  }
}

TEST(Expansion, FullListOfRoots) {
  // (x - 1)^99 as a check of the whole capacity: c(98) = -99, c(0) = -1.
  const std::vector<Root> roots(kRootCapacity, Root{1, 0});
  const ComplexPolynomial denominator = buildDenominator(filterWith({}, roots, 1));
  ASSERT_EQ(denominator.count, kCoefficientCapacity);
  EXPECT_EQ(denominator.re[0], -1);
  EXPECT_EQ(denominator.re[1], 99);
  EXPECT_EQ(denominator.re[97], 4851);
  EXPECT_EQ(denominator.re[98], -99);
  EXPECT_EQ(denominator.re[99], 1);
}

TEST(ExpansionErrors, ProductBeyondTheRangeIsOverflow) {
  EXPECT_EQ(fatalMessageOf([] { buildDenominator(filterWith({}, {{1E20, 0}, {1E20, 0}}, 1)); }),
            "Overflow");
  EXPECT_EQ(fatalMessageOf([] { buildNumerator(filterWith({{1E20, 0}}, {}, 1E20)); }),
            "Overflow");
}

TEST(ExpansionErrors, CountsOutsideTheExpansion) {
  struct CountCase {
    double count;
    const char* report;  // "" when the count is taken
  };
  const CountCase cases[] = {
      {0, ""}, {99, ""}, {100, "Subscript out of range"}, {101, "Subscript out of range"},
      {-1, "Illegal function call"}, {0.5, "Illegal function call"},
      {2.5, "Illegal function call"}, {100.5, "Illegal function call"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(fatalMessageOf([&] { EXPECT_EQ(rootCount(c.count), c.count); }), c.report);
  }
}

}  // namespace
