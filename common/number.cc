// The number model: the range rule, the checked operations and the reduction to single precision.
#include "common/number.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "common/fatal.h"

namespace suite {

// The checks are inline in the formula; a failure there calls a reporter, whose return
// address is then the place in the formula.
void overflowInFormula() { fatalErrorAt("Overflow", __builtin_return_address(0)); }
void divisionByZeroInFormula() {
  fatalErrorAt("Division by zero", __builtin_return_address(0));
}
void illegalCallInFormula() {
  fatalErrorAt("Illegal function call", __builtin_return_address(0));
}

namespace {

// The range rule for a result formed by the operation called from `site`.
Real formedAt(double value, const void* site) {
  if (!(std::fabs(value) < kOverflowLimit)) fatalErrorAt("Overflow", site);
  return value;
}

}  // namespace

// The operations below stay calls of their own (noinline): their return address is the place
// in the formula.

[[gnu::noinline]] Real exp(Real x) {
  return formedAt(std::exp(x.value()), __builtin_return_address(0));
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
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t exponentField = bits >> 52 & 0x7FF;
  if (exponentField == 0x7FF) return x;  // an infinity or a NaN stays as it is
  if (exponentField == 0) {
    // Zero and the subnormal doubles, whose mantissa has fewer bits than the normal ones.
    if (x == 0) return x;
    int exponent = 0;
    const double fraction = std::frexp(x, &exponent);  // 0.5 <= |fraction| < 1
    return std::ldexp(std::nearbyint(std::ldexp(fraction, 24)), exponent - 24);
  }
  // A normal double: 52 stored mantissa bits, of which the last 29 go, to the nearest, ties to
  // even; a carry out of the mantissa moves into the exponent as it should.
  constexpr std::uint64_t kDropped = (std::uint64_t{1} << 29) - 1;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 28;
  const std::uint64_t rest = bits & kDropped;
  bits -= rest;
  if (rest > kHalf || (rest == kHalf && (bits >> 29 & 1))) bits += kDropped + 1;
  return std::bit_cast<double>(bits);
}

[[gnu::noinline]] Real toSingle(Real x) {
  return formedAt(roundToSingleMantissa(x.value()), __builtin_return_address(0));
}

}  // namespace suite
