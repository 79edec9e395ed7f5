// Tests of the number model: the range rule, the checked operations, the reduction to single
// precision.
#include "common/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/testing.h"

namespace suite {

namespace {

// What a computation gives: its value, or the message of the fatal error it ends in.
struct Outcome {
  double value = 0;
  std::string message;
};

Outcome outcomeOf(const std::function<Real()>& computation) {
  try {
    return {computation().value(), ""};
  } catch (const FatalErrorThrown& error) {
    return {0, error.message};
  }
}

struct Case {
  const char* what;
  std::function<Real()> computation;
  double value;             // expected when message is empty
  const char* message = "";  // the expected fatal error
};

void expectOutcomes(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = outcomeOf(c.computation);
    EXPECT_EQ(outcome.message, c.message);
    if (outcome.message.empty()) {
      EXPECT_EQ(outcome.value, c.value) << "got " << exact(outcome.value) << ", want "
                                        << exact(c.value);
      // Zero carries no sign.
      EXPECT_FALSE(outcome.value == 0 && std::signbit(outcome.value)) << "a signed zero";
    }
  }
}

const double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kBelowOverflow = std::nextafter(kOverflowLimit, 0.0);
const double kBelowUnderflow = std::nextafter(kUnderflowLimit, 0.0);

TEST(Real, RangeRuleOnEveryValue) {
  expectOutcomes({
      {"2^127", [] { return Real(0x1p127); }, 0, "Overflow"},
      {"-2^127", [] { return Real(-0x1p127); }, 0, "Overflow"},
      {"largest double below 2^127", [] { return Real(kBelowOverflow); }, kBelowOverflow},
      {"-largest double below 2^127", [] { return Real(-kBelowOverflow); }, -kBelowOverflow},
      {"infinity", [] { return Real(kInfinity); }, 0, "Overflow"},
      {"NaN", [] { return Real(kNaN); }, 0, "Overflow"},
      {"2^-128", [] { return Real(0x1p-128); }, 0x1p-128},
      {"-2^-128", [] { return Real(-0x1p-128); }, -0x1p-128},
      {"just below 2^-128", [] { return Real(kBelowUnderflow); }, 0},
      {"-just below 2^-128", [] { return Real(-kBelowUnderflow); }, 0},
      {"negative zero", [] { return Real(-0.0); }, 0},
  });
}

TEST(Real, CheckedArithmetic) {
  expectOutcomes({
      {"sum overflows", [] { return Real(1e38) + Real(1e38); }, 0, "Overflow"},
      {"difference overflows", [] { return Real(-1e38) - Real(1e38); }, 0, "Overflow"},
      {"product overflows", [] { return Real(1e20) * Real(1e20); }, 0, "Overflow"},
      {"quotient overflows", [] { return Real(1e38) / Real(0.01); }, 0, "Overflow"},
      {"product underflows", [] { return Real(1e-20) * Real(1e-20); }, 0},
      {"negative product underflows", [] { return Real(-1e-20) * Real(1e-20); }, 0},
      {"quotient underflows", [] { return Real(1e-30) / Real(1e10); }, 0},
      {"division by zero", [] { return Real(1) / Real(0); }, 0, "Division by zero"},
      {"zero by zero", [] { return Real(0) / Real(0); }, 0, "Division by zero"},
      {"divisor flushed to zero", [] { return Real(1) / Real(1e-40); }, 0, "Division by zero"},
      {"difference of equals", [] { return Real(3) - Real(3); }, 0},
      {"negated zero", [] { return -Real(0); }, 0},
      {"double precision sum", [] { return Real(0.1) + Real(0.2); }, 0.1 + 0.2},
      {"compound operators", [] {
         Real x = 6;
         x += 2;
         x -= 4;
         x *= 3;
         x /= 8;
         return x;
       }, 1.5},
  });
}

TEST(Real, CheckedFunctions) {
  expectOutcomes({
      {"sqrt of 4", [] { return sqrt(Real(4)); }, 2},
      {"sqrt of 0", [] { return sqrt(Real(0)); }, 0},
      {"sqrt of a negative", [] { return sqrt(Real(-1)); }, 0, "Illegal function call"},
      {"sqrt of the smallest negative", [] { return sqrt(Real(-0x1p-128)); }, 0,
       "Illegal function call"},
      {"ln of 1", [] { return ln(Real(1)); }, 0},
      {"ln of 2^-128", [] { return ln(Real(0x1p-128)); }, -128 * std::log(2.0)},
      {"ln of 0", [] { return ln(Real(0)); }, 0, "Illegal function call"},
      {"ln of a negative", [] { return ln(Real(-2)); }, 0, "Illegal function call"},
      {"exp of 0", [] { return exp(Real(0)); }, 1},
      // ln(2^127) = 88.0296919...
      {"exp just inside the range", [] { return exp(Real(88.0296)); }, std::exp(88.0296)},
      {"exp beyond the range", [] { return exp(Real(88.0297)); }, 0, "Overflow"},
      {"exp far beyond the range", [] { return exp(Real(1e38)); }, 0, "Overflow"},
      // ln(2^-128) = -88.7228391...
      {"exp just above the bottom", [] { return exp(Real(-88.7228)); }, std::exp(-88.7228)},
      {"exp below the range", [] { return exp(Real(-88.7229)); }, 0},
      {"exp far below the range", [] { return exp(Real(-1e38)); }, 0},
  });
}

TEST(Real, ToCountTakesWholeNumbersOfTheIntegerRange) {
  expectOutcomes({
      {"0", [] { return Real(toCount(0)); }, 0},
      {"99", [] { return Real(toCount(99)); }, 99},
      {"the largest integer", [] { return Real(toCount(32767)); }, 32767},
      {"above the integer range", [] { return Real(toCount(32768)); }, 0, "Overflow"},
      {"a fraction", [] { return Real(toCount(2.5)); }, 0, "Illegal function call"},
      {"a negative", [] { return Real(toCount(-1)); }, 0, "Illegal function call"},
  });
}

TEST(Real, ToSingleRoundsTo24BitsTiesToEven) {
  expectOutcomes({
      {"1/3", [] { return toSingle(Real(1.0 / 3)); }, 0x1.555556p-2},
      {"-1/3", [] { return toSingle(Real(-1.0 / 3)); }, -0x1.555556p-2},
      {"0.1", [] { return toSingle(Real(0.1)); }, 0x1.99999ap-4},
      {"tie down to even", [] { return toSingle(Real(1 + 0x1p-24)); }, 1},
      {"tie up to even", [] { return toSingle(Real(1 + 0x3p-24)); }, 1 + 0x1p-22},
      {"just above a tie", [] { return toSingle(Real(1 + 0x1.00001p-24)); }, 1 + 0x1p-23},
      {"largest single", [] { return toSingle(Real(0x1.fffffep126)); }, 0x1.fffffep126},
      {"just below the last tie", [] { return toSingle(Real(0x1.fffffefffffffp126)); },
       0x1.fffffep126},
      {"last tie rounds to 2^127", [] { return toSingle(Real(0x1.ffffffp126)); }, 0,
       "Overflow"},
      {"largest double below 2^127", [] { return toSingle(Real(kBelowOverflow)); }, 0,
       "Overflow"},
      {"2^-128", [] { return toSingle(Real(0x1p-128)); }, 0x1p-128},
      // Float subnormals would keep only 22 bits here.
      {"24 bits at 2^-128", [] { return toSingle(Real(0x1.000002p-128)); }, 0x1.000002p-128},
      {"tie at 2^-128", [] { return toSingle(Real(0x1.000001p-128)); }, 0x1p-128},
      {"5E-39", [] { return toSingle(Real(5e-39)); }, 0x1.b38fbap-128},
      {"zero", [] { return toSingle(Real(0)); }, 0},
  });
}

// Across the whole range the reduction agrees with the float conversion of the same mantissa
// taken at an exponent where floats are normal.
TEST(Real, ToSingleAgreesWithFloatRoundingOverTheRange) {
  const double mantissas[] = {1.0, 1 + 0x1p-24, 1 + 0x3p-24, 1.0 / 3 * 4, 1.2345678901234567,
                              1.9999999701976776, 1.9999999999999998, 1.5 + 0x1p-25};
  for (int exponent = -128; exponent <= 126; ++exponent) {
    for (double mantissa : mantissas) {
      const double x = std::ldexp(mantissa, exponent);
      const double expected =
          std::ldexp(static_cast<double>(static_cast<float>(mantissa)), exponent);
      if (expected >= kOverflowLimit) continue;
      EXPECT_EQ(toSingle(Real(x)).value(), expected) << "x = " << exact(x);
      EXPECT_EQ(toSingle(Real(-x)).value(), -expected) << "x = " << exact(-x);
    }
  }
}

TEST(Real, RoundToSingleMantissaHasNoRangeRule) {
  EXPECT_EQ(roundToSingleMantissa(kBelowOverflow), kOverflowLimit);
  EXPECT_EQ(roundToSingleMantissa(-0x1.ffffffp126), -kOverflowLimit);
  EXPECT_EQ(roundToSingleMantissa(0x1.000003p-128), 0x1.000004p-128);
  // 24 bits of a subnormal double too; beyond the doubles, infinity.
  EXPECT_EQ(roundToSingleMantissa(0x1.000003p-1060), 0x1.000004p-1060);
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(roundToSingleMantissa(std::numeric_limits<double>::max()), infinity);
  EXPECT_EQ(roundToSingleMantissa(-infinity), -infinity);
}

}  // namespace

namespace {

const void* failingSite(const std::function<void()>& computation) {
  try {
    computation();
  } catch (const FatalErrorThrown& error) {
    return error.site;
  }
  ADD_FAILURE() << "the computation did not fail";
  return nullptr;
}

// One formula with several checked operations, a function of its own as in the programs.
[[gnu::noinline]] Real formula(Real a, Real b, Real c, Real d) {
  return sqrt(a) * b + c / d + b * c;
}

}  // namespace

// Each operation of one formula fails at a place of its own, two failing the same way too.
TEST(Real, TheOperationsOfOneFormulaFailAtPlacesOfTheirOwn) {
  const Real one = 1, large = 1e20, huge = 1e38, tiny = 1e-30;
  const std::vector<std::function<void()>> failures{
      [&] { (void)formula(-one, one, one, one); },   // sqrt: Illegal function call
      [&] { (void)formula(huge, huge, tiny, one); },  // the first product: Overflow
      [&] { (void)formula(one, tiny, one, 0); },     // the quotient: Division by zero
      [&] { (void)formula(one, one, huge, tiny); },  // the quotient: Overflow
      [&] { (void)formula(one, huge, one, 1e-38); },  // the first sum: Overflow
      [&] { (void)formula(one, large, large, one); },  // the second product: Overflow
  };
  std::set<const void*> sites;
  for (const auto& failure : failures) sites.insert(failingSite(failure));
  EXPECT_EQ(sites.size(), failures.size());
}

// The report names the place in the formula, not the checked operation: the same place gives
// the same site every time, two places two sites. (Each failing operation is followed by one
// more, so that no call is a tail call.)
TEST(Real, AFailureReportsThePlaceInTheFormula) {
  const Real one = 1, zero = 0, huge = 1e38, negative = -1;
  const auto divide = [&] { (void)(one / zero + one); };
  EXPECT_EQ(failingSite(divide), failingSite(divide));
  EXPECT_NE(failingSite([&] { (void)(one / zero + one); }),
            failingSite([&] { (void)(one + huge / zero * one); }));
  EXPECT_NE(failingSite([&] { (void)(huge * huge + one); }),
            failingSite([&] { (void)(huge + huge * 9 - one); }));
  EXPECT_NE(failingSite([&] { (void)(sqrt(negative) + one); }),
            failingSite([&] { (void)(ln(zero) + one); }));
}

}  // namespace suite
