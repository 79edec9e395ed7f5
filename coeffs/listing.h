// The coefficient listing: a heading and one line per power, on the screen and the printer.
#pragma once

#include "coeffs/expand.h"
#include "common/number.h"

namespace suite {

enum class PolynomialKind { Numerator, Denominator };

// An empty line, the heading that domainCode chooses, then c(k) for k = 0, 1, ... as powers of
// S (domainCode up to 1) or of Z^(-1) (above 1); copied to the printer when printerFlag is 1.
void listCoefficients(PolynomialKind kind, const ComplexPolynomial& polynomial, Real domainCode,
                      Real printerFlag);

}  // namespace suite
