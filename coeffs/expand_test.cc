// Tests of the root-product expansion and of the numerator and denominator built from a filter.
#include "coeffs/expand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/testing.h"

namespace suite {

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

// The product of the factors (x + (-re + j im)) in long double, one factor at a time: a second
// multiplication, with other roundings, to check the expansion against.
std::vector<std::complex<long double>> longDoubleProduct(const std::vector<Root>& roots) {
  std::vector<std::complex<long double>> c{1};
  for (const Root& root : roots) {
    const std::complex<long double> r(-static_cast<long double>(root.re), root.im);
    std::vector<std::complex<long double>> next(c.size() + 1);
    for (std::size_t k = 0; k < c.size(); ++k) {
      next[k] += r * c[k];
      next[k + 1] += c[k];
    }
    c = next;
  }
  return c;
}

// Four to six roots with a root off the axis in every position, alone and in conjugate pairs
// split apart: each coefficient as the long-double product gives it, to a few units of the
// last place of the largest.
TEST(Expansion, ComplexRootsInEveryPositionAgreeWithALongDoubleProduct) {
  const std::vector<Root> axis{{-0.5, 0}, {1.25, 0}, {-2, 0}, {3.5, 0}, {-0.75, 0}, {1.5, 0}};
  std::vector<std::vector<Root>> lists;
  for (std::size_t n = 4; n <= 6; ++n) {
    for (std::size_t p = 0; p < n; ++p) {
      std::vector<Root> roots(axis.begin(), axis.begin() + static_cast<long>(n));
      roots[p] = {-0.3 * static_cast<double>(p + 1), 0.7 + 0.1 * static_cast<double>(p)};
      lists.push_back(roots);
      roots[(p + 2) % n] = {roots[p].re, -roots[p].im};
      lists.push_back(roots);
    }
  }
  lists.push_back({{-1, 1}, {-2, 1}, {-1, -1}, {-2, -1}});
  lists.push_back({{0.2, 1.1}, {-0.4, 2.3}, {1.7, -0.6}, {-3, 0.25}, {0.9, -1.4}});
  for (const std::vector<Root>& roots : lists) {
    const ComplexPolynomial p = buildDenominator(filterWith({}, roots, 1));
    const std::vector<std::complex<long double>> expected = longDoubleProduct(roots);
    ASSERT_EQ(p.count, static_cast<int>(expected.size()));
    long double largest = 0;
    for (const auto& c : expected) largest = std::max(largest, std::abs(c));
    const long double tolerance = 8 * largest * std::numeric_limits<double>::epsilon();
    for (int k = 0; k < p.count; ++k) {
      SCOPED_TRACE("c(" + std::to_string(k) + ") of " + std::to_string(roots.size()) +
                   " roots, the first " + std::to_string(roots[0].re) + "," +
                   std::to_string(roots[0].im));
      EXPECT_NEAR(p.re[k].value(), static_cast<double>(expected[k].real()),
                  static_cast<double>(tolerance));
      EXPECT_NEAR(p.im[k].value(), static_cast<double>(expected[k].imag()),
                  static_cast<double>(tolerance));
    }
  }
}

// (s^2 + 2s + 2)(s^2 + 4s + 5) in every order of its four roots: small whole numbers, exact.
TEST(Expansion, TwoPairsInAnyOrderMultiplyOutExactly) {
  std::vector<Root> roots{{-2, -1}, {-2, 1}, {-1, -1}, {-1, 1}};
  std::sort(roots.begin(), roots.end(), [](Root a, Root b) {
    return std::pair(a.re, a.im) < std::pair(b.re, b.im);
  });
  do {
    SCOPED_TRACE(std::to_string(roots[0].re) + "," + std::to_string(roots[0].im) + " first");
    expectCoefficients(buildDenominator(filterWith({}, roots, 1)), {10, 18, 15, 6, 1}, {});
  } while (std::next_permutation(roots.begin(), roots.end(), [](Root a, Root b) {
    return std::pair(a.re, a.im) < std::pair(b.re, b.im);
  }));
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

}  // namespace suite
