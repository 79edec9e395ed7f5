// The results file: its layout, and the dialogue that names and writes it.
#pragma once

#include <string>

#include "coeffs/expand.h"
#include "common/tfile.h"

namespace suite {

// The file's bytes: one item per line in double precision (the form flag an integer), lines
// ended by carriage return and line feed, then the end-of-file byte 0x1A.
std::string resultsFileText(const TransferFunction& filter, const ComplexPolynomial& numerator,
                            const ComplexPolynomial& denominator);

// Asks for a file name; an empty answer saves nothing. Any failure of the file is fatal, and
// leaves a file of that name as it was.
void saveResults(const TransferFunction& filter, const ComplexPolynomial& numerator,
                 const ComplexPolynomial& denominator);

}  // namespace suite
