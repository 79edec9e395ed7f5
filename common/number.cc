// The number model: the range rule, the checked operations and the reduction to single precision.
#include "common/number.h"

#include <cmath>

#include "common/fatal.h"

namespace suite {

// Each checked operation stays a call of its own (noinline), so that its return address is
// the place in the formula that a failure reports.

Real Real::formedAt(double value, const void* site) {
  const double magnitude = std::fabs(value);
  // Written so that an infinity or a NaN is "Overflow" too.
  if (!(magnitude < kOverflowLimit)) fatalErrorAt("Overflow", site);
  // Below the range, and a negative zero, become plain 0.
  Real result;
  result.value_ = magnitude < kUnderflowLimit ? 0 : value;
  return result;
}

[[gnu::noinline]] Real::Real(double value) : Real(formedAt(value, __builtin_return_address(0))) {}

[[gnu::noinline]] Real operator+(Real a, Real b) {
  return Real::formedAt(a.value_ + b.value_, __builtin_return_address(0));
}

[[gnu::noinline]] Real operator-(Real a, Real b) {
  return Real::formedAt(a.value_ - b.value_, __builtin_return_address(0));
}

[[gnu::noinline]] Real operator*(Real a, Real b) {
  return Real::formedAt(a.value_ * b.value_, __builtin_return_address(0));
}

[[gnu::noinline]] Real operator/(Real a, Real b) {
  if (b.value_ == 0) fatalErrorAt("Division by zero", __builtin_return_address(0));
  return Real::formedAt(a.value_ / b.value_, __builtin_return_address(0));
}

Real Real::operator-() const { return -value_; }

[[gnu::noinline]] Real sqrt(Real x) {
  if (x < 0) fatalErrorAt("Illegal function call", __builtin_return_address(0));
  return std::sqrt(x.value());
}

[[gnu::noinline]] Real ln(Real x) {
  if (x <= 0) fatalErrorAt("Illegal function call", __builtin_return_address(0));
  return std::log(x.value());
}

[[gnu::noinline]] Real exp(Real x) {
  return Real::formedAt(std::exp(x.value()), __builtin_return_address(0));
}

[[gnu::noinline]] int toCount(Real x) {
  const double value = x.value();
  if (value < 0 || value != std::floor(value)) {
    fatalErrorAt("Illegal function call", __builtin_return_address(0));
  }
  if (value > kLargestInteger) fatalErrorAt("Overflow", __builtin_return_address(0));
  return static_cast<int>(value);
}

double roundToSingleMantissa(double x) {
  if (x == 0) return x;
  int exponent = 0;
  const double fraction = std::frexp(x, &exponent);  // 0.5 <= |fraction| < 1
  // The default rounding mode of nearbyint is to nearest, ties to even.
  return std::ldexp(std::nearbyint(std::ldexp(fraction, 24)), exponent - 24);
}

[[gnu::noinline]] Real toSingle(Real x) {
  return Real::formedAt(roundToSingleMantissa(x.value()), __builtin_return_address(0));
}

}  // namespace suite
