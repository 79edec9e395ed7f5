// The filter file "TFILE" of a designed filter, in the suite's own layout.
#pragma once

#include <string>
#include <vector>

#include "synthesis/design.h"

namespace synthesis {

// The codes of the file's header.
int responseCode(Response response);  // 0 low-pass, 1 band-pass, 2 band-reject, 3 high-pass
int approximationCode(Approximation approximation);  // 0 Butterworth, Bessel; 1 Chebyshev;
                                                     // 2 elliptic; 3 inverse Chebyshev

// The file's numbers in order: the six header items, the zeros (each pair of a section in the
// sections' order, then those at the origin) and the poles as real and imaginary parts,
// sweepScale, freqScale, and the ten further numbers with overallGain the ninth.
std::vector<double> filterFileItems(const Filter& filter, bool printer);

// One number a line in the double-precision number text with its trailing blank, lines ended
// by CR LF, then the end-of-file mark Ctrl-Z.
std::string filterFileText(const Filter& filter, bool printer);

}  // namespace synthesis
