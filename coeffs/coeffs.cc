// The coefficient program: the filter's numerator and denominator, listed and saved.
#include "coeffs/coeffs.h"

#include "coeffs/dialogue.h"
#include "coeffs/expand.h"
#include "coeffs/listing.h"
#include "coeffs/results.h"
#include "common/console.h"
#include "common/tfile_read.h"

namespace suite {

void runCoeffs() {
  TransferFunction filter;
  readTransferFunction(filter, true);
  // Counts the expansion cannot take stop the program before the screen is cleared.
  rootCount(filter.zeroCount);
  rootCount(filter.poleCount);
  clearScreen();
  const ComplexPolynomial numerator = buildNumerator(filter);
  listCoefficients(PolynomialKind::Numerator, numerator, filter.domainCode, filter.printerFlag);
  const ComplexPolynomial denominator = buildDenominator(filter);
  listCoefficients(PolynomialKind::Denominator, denominator, filter.domainCode,
                   filter.printerFlag);
  saveResults(filter, numerator, denominator);
  askAnotherProblem(filter.printerFlag);
}

}  // namespace suite
