// The number model: double precision inside the single-precision range, every operation checked.
#pragma once

#include <cmath>
#include <compare>

namespace suite {

// Magnitudes at or above this limit are "Overflow".
inline constexpr double kOverflowLimit = 0x1p127;  // 1.7014118346046923E+38
// Magnitudes below this limit become 0 without a message.
inline constexpr double kUnderflowLimit = 0x1p-128;  // 2.938735877055719E-39
// The range of the system's 16-bit whole numbers.
inline constexpr int kSmallestInteger = -32768;
inline constexpr int kLargestInteger = 32767;

// Where a failing operation of the number model ends: each reports its own return address,
// which lies in the formula that called the operation, as the place that failed. Cold and
// never inlined, so that the checks themselves stay inline in the formula. The build keeps
// the compiler from merging a formula's identical calls into one (CMakeLists.txt).
[[noreturn, gnu::cold, gnu::noinline]] void overflowInFormula();
[[noreturn, gnu::cold, gnu::noinline]] void divisionByZeroInFormula();
[[noreturn, gnu::cold, gnu::noinline]] void illegalCallInFormula();

// A double-precision value of the system. Construction applies the range rule (Overflow or
// flush to 0, no negative zero), so every sum, difference, product and quotient is checked;
// a division by 0 is "Division by zero". Grouping is C++'s: left to right as written.
// A failing operation reports the place in the formula that called it.
class Real {
 public:
  constexpr Real() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): literals take part in formulas.
  [[gnu::always_inline]] Real(double value) : value_(inRange(value)) {}

  double value() const { return value_; }

  [[gnu::always_inline]] friend Real operator+(Real a, Real b) { return a.value_ + b.value_; }
  [[gnu::always_inline]] friend Real operator-(Real a, Real b) { return a.value_ - b.value_; }
  [[gnu::always_inline]] friend Real operator*(Real a, Real b) { return a.value_ * b.value_; }
  [[gnu::always_inline]] friend Real operator/(Real a, Real b) {
    if (b.value_ == 0) [[unlikely]] divisionByZeroInFormula();
    return a.value_ / b.value_;
  }
  Real operator-() const { return -value_; }

  Real& operator+=(Real b) { return *this = *this + b; }
  Real& operator-=(Real b) { return *this = *this - b; }
  Real& operator*=(Real b) { return *this = *this * b; }
  Real& operator/=(Real b) { return *this = *this / b; }

  friend bool operator==(Real a, Real b) { return a.value_ == b.value_; }
  friend std::partial_ordering operator<=>(Real a, Real b) { return a.value_ <=> b.value_; }

 private:
  // The range rule: written so that an infinity or a NaN is "Overflow" too; below the range,
  // and a negative zero, become plain 0.
  [[gnu::always_inline]] static double inRange(double value) {
    const double magnitude = __builtin_fabs(value);
    if (!(magnitude < kOverflowLimit)) [[unlikely]] overflowInFormula();
    return magnitude < kUnderflowLimit ? 0 : value;
  }

  double value_ = 0;
};

// Square root; of a negative value: "Illegal function call".
[[gnu::always_inline]] inline Real sqrt(Real x) {
  if (x < 0) [[unlikely]] illegalCallInFormula();
  return std::sqrt(x.value());
}
// Natural logarithm; of a value <= 0: "Illegal function call".
[[gnu::always_inline]] inline Real ln(Real x) {
  if (x <= 0) [[unlikely]] illegalCallInFormula();
  return std::log(x.value());
}
// e to the power x; beyond the range: "Overflow".
Real exp(Real x);
// The nearest value with a 24-bit mantissa (ties to even), over the whole range (no subnormal
// loss), then the range rule: a value that rounds up to 2^127 is "Overflow".
Real toSingle(Real x);

// x as a count (of roots, say): a negative or fractional value is "Illegal function call", one
// above kLargestInteger "Overflow".
int toCount(Real x);

// The rounding of toSingle alone, without the range rule: for number text, which cannot fail.
double roundToSingleMantissa(double x);

}  // namespace suite
