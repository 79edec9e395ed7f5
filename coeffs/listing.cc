// The coefficient listing: a heading and one line per power, on the screen and the printer.
#include "coeffs/listing.h"

#include <string_view>

#include "common/console.h"

namespace suite {

namespace {

// The heading line, or none (an empty text) above domainCode 2.
std::string_view heading(PolynomialKind kind, Real domainCode) {
  const bool numerator = kind == PolynomialKind::Numerator;
  if (domainCode < 2) {
    return numerator ? "THE NORMALIZED NUMERATOR COEFFICIENTS ARE"
                     : "THE NORMALIZED DENOMINATOR COEFFICIENTS ARE";
  }
  if (domainCode == 2) {
    return numerator ? "THE NUMERATOR COEFFICIENTS ARE" : "THE DENOMINATOR COEFFICIENTS ARE";
  }
  return "";
}

void printCoefficientLine(Channel& channel, Real value, int power, bool zForm) {
  printItem(channel, single(value));
  if (zForm) {
    printItem(channel, "   Z^(-");
    printItem(channel, single(power));
    printItem(channel, ")", Then::LineEnd);
  } else {
    printItem(channel, "   S**");
    printItem(channel, single(power), Then::LineEnd);
  }
}

}  // namespace

void listCoefficients(PolynomialKind kind, const ComplexPolynomial& polynomial, Real domainCode,
                      Real printerFlag) {
  const bool printing = printerFlag == 1;
  printLineEnd(screen());
  if (printing) printLineEnd(printer());
  const std::string_view title = heading(kind, domainCode);
  if (!title.empty()) {
    printItem(screen(), title, Then::LineEnd);
    if (printing) printItem(printer(), title, Then::LineEnd);
  }
  const bool zForm = domainCode > 1;
  for (int k = 0; k < polynomial.count; ++k) {
    printCoefficientLine(screen(), polynomial.re[k], k, zForm);
    if (printing) printCoefficientLine(printer(), polynomial.re[k], k, zForm);
  }
}

}  // namespace suite
