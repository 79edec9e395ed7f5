// The number model: double precision inside the single-precision range, every operation checked.
#pragma once

#include <compare>

namespace suite {

// Magnitudes at or above this limit are "Overflow".
inline constexpr double kOverflowLimit = 0x1p127;  // 1.7014118346046923E+38
// Magnitudes below this limit become 0 without a message.
inline constexpr double kUnderflowLimit = 0x1p-128;  // 2.938735877055719E-39
// The range of the system's 16-bit whole numbers.
inline constexpr int kSmallestInteger = -32768;
inline constexpr int kLargestInteger = 32767;

// A double-precision value of the system. Construction applies the range rule (Overflow or
// flush to 0, no negative zero), so every sum, difference, product and quotient is checked;
// a division by 0 is "Division by zero". Grouping is C++'s: left to right as written.
// A failing operation reports the place in the formula that called it.
class Real {
 public:
  constexpr Real() = default;
  Real(double value);  // NOLINT(google-explicit-constructor): literals take part in formulas.
  // The range rule for a result formed by the operation called from `site`.
  static Real formedAt(double value, const void* site);

  double value() const { return value_; }

  friend Real operator+(Real a, Real b);
  friend Real operator-(Real a, Real b);
  friend Real operator*(Real a, Real b);
  friend Real operator/(Real a, Real b);
  Real operator-() const;

  Real& operator+=(Real b) { return *this = *this + b; }
  Real& operator-=(Real b) { return *this = *this - b; }
  Real& operator*=(Real b) { return *this = *this * b; }
  Real& operator/=(Real b) { return *this = *this / b; }

  friend bool operator==(Real a, Real b) { return a.value_ == b.value_; }
  friend std::partial_ordering operator<=>(Real a, Real b) { return a.value_ <=> b.value_; }

 private:
  double value_ = 0;
};

// Square root; of a negative value: "Illegal function call".
Real sqrt(Real x);
// Natural logarithm; of a value <= 0: "Illegal function call".
Real ln(Real x);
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
