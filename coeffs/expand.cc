// Multiplying the root factors out: the numerator and the denominator of the whole filter.
//
// Every product and sum keeps the grouping written below: another grouping would change the
// last bit of a coefficient.
#include "coeffs/expand.h"

#include "common/fatal.h"

namespace suite {

namespace {

struct Complex {
  Real re, im;
};

Complex coefficient(const ComplexPolynomial& polynomial, int k) {
  return {polynomial.re[k], polynomial.im[k]};
}

void store(ComplexPolynomial& polynomial, int k, Complex value) {
  polynomial.re[k] = value.re;
  polynomial.im[k] = value.im;
}

// Multiplies the monic polynomial of degree i - 1 in c by (x + root).
void multiplyIn(ComplexPolynomial& c, int i, Complex root) {
  std::array<Complex, kCoefficientCapacity> prev;
  for (int k = 0; k < i - 1; ++k) {
    prev[k] = coefficient(c, k);
    Complex next{prev[k].re * root.re - prev[k].im * root.im,
                 prev[k].im * root.re + prev[k].re * root.im};
    if (k >= 1) next = {next.re + prev[k - 1].re, next.im + prev[k - 1].im};
    store(c, k, next);
  }
  // The new highest lower coefficient: the implicit leading 1 times the root.
  store(c, i - 1, {prev[i - 2].re + root.re, prev[i - 2].im + root.im});
}

// The monic product over a root list of the record (entries numbered from 1).
template <std::size_t Capacity>
ComplexPolynomial expandList(int n, const std::array<Real, Capacity>& re,
                             const std::array<Real, Capacity>& im) {
  ComplexPolynomial polynomial;
  expandRoots(n, std::span(re).subspan(1, n), std::span(im).subspan(1, n), polynomial);
  return polynomial;
}

}  // namespace

void expandRoots(int n, std::span<const Real> re, std::span<const Real> im,
                 ComplexPolynomial& polynomial) {
  auto root = [&](int i) { return Complex{-re[i - 1], im[i - 1]}; };
  if (n == 0) store(polynomial, 0, {1, 0});
  if (n == 1) store(polynomial, 0, root(1));
  if (n < 2) return;
  const Complex r1 = root(1), r2 = root(2);
  store(polynomial, 0, {r1.re * r2.re - r1.im * r2.im, r1.re * r2.im + r1.im * r2.re});
  store(polynomial, 1, {r1.re + r2.re, r1.im + r2.im});
  for (int i = 3; i <= n; ++i) multiplyIn(polynomial, i, root(i));
}

int rootCount(Real count) {
  const int n = toCount(count);
  if (n > kRootCapacity) fatalError("Subscript out of range");
  return n;
}

ComplexPolynomial buildNumerator(const TransferFunction& filter) {
  const int n = rootCount(filter.zeroCount);
  ComplexPolynomial numerator = expandList(n, filter.zeroReTable, filter.zeroImTable);
  const Real gain = filter.overallGain();
  // Every lower slot, whatever n is: those above the roots hold 0 and stay 0.
  for (int k = 0; k < kRootCapacity; ++k) {
    numerator.re[k] = numerator.re[k] * gain;
    numerator.im[k] = numerator.im[k] * gain;
  }
  store(numerator, n, {gain, 0});
  numerator.count = n + 1;
  return numerator;
}

ComplexPolynomial buildDenominator(const TransferFunction& filter) {
  const int m = rootCount(filter.poleCount);
  ComplexPolynomial denominator = expandList(m, filter.poleReTable, filter.poleImTable);
  store(denominator, m, {1, 0});
  denominator.count = m + 1;
  return denominator;
}

}  // namespace suite
