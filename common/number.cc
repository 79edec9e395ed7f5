// The number model: the range rule, the checked operations and the reduction to single precision.
#include "common/number.h"

#include <cmath>

#include "common/fatal.h"

Real::Real(double value) {
  const double magnitude = std::fabs(value);
  // Written so that an infinity or a NaN is "Overflow" too.
  if (!(magnitude < kOverflowLimit)) fatalError("Overflow");
  // Below the range, and a negative zero, become plain 0.
  value_ = magnitude < kUnderflowLimit ? 0 : value;
}

Real operator+(Real a, Real b) { return a.value_ + b.value_; }
Real operator-(Real a, Real b) { return a.value_ - b.value_; }
Real operator*(Real a, Real b) { return a.value_ * b.value_; }

Real operator/(Real a, Real b) {
  if (b.value_ == 0) fatalError("Division by zero");
  return a.value_ / b.value_;
}

Real Real::operator-() const { return -value_; }

Real sqrt(Real x) {
  if (x < 0) fatalError("Illegal function call");
  return std::sqrt(x.value());
}

Real ln(Real x) {
  if (x <= 0) fatalError("Illegal function call");
  return std::log(x.value());
}

Real exp(Real x) { return std::exp(x.value()); }

double roundToSingleMantissa(double x) {
  if (x == 0) return x;
  int exponent = 0;
  const double fraction = std::frexp(x, &exponent);  // 0.5 <= |fraction| < 1
  // The default rounding mode of nearbyint is to nearest, ties to even.
  return std::ldexp(std::nearbyint(std::ldexp(fraction, 24)), exponent - 24);
}

Real toSingle(Real x) { return roundToSingleMantissa(x.value()); }
