// Multiplying the root factors out: the numerator and the denominator of the whole filter.
#pragma once

#include <array>
#include <span>

#include "common/number.h"
#include "common/tfile.h"

namespace suite {

inline constexpr int kCoefficientCapacity = 100;
inline constexpr int kRootCapacity = kCoefficientCapacity - 1;

// c(k) is the coefficient of x to the power k, for k = 0 .. count - 1.
struct ComplexPolynomial {
  int count = 0;
  std::array<Real, kCoefficientCapacity> re{}, im{};
};

// Fills c(0) .. c(n-1) of the monic (x + r(1)) ... (x + r(n)), where root i is
// r(i) = -re[i-1] + j im[i-1]. The leading c(n) = 1 is left to the caller.
void expandRoots(int n, std::span<const Real> re, std::span<const Real> im,
                 ComplexPolynomial& polynomial);

// A root count as read from the filter file, as a number of roots: a negative or fractional
// count is "Illegal function call", one above 99 is "Subscript out of range" (beyond 32767
// "Overflow", a count that the filter file's own capacity check never lets through).
int rootCount(Real count);

// overallGain times the product over the zeros; zeroCount + 1 coefficients.
ComplexPolynomial buildNumerator(const TransferFunction& filter);
// The product over the poles, leading coefficient 1; poleCount + 1 coefficients.
ComplexPolynomial buildDenominator(const TransferFunction& filter);

}  // namespace suite
