// The response of the built filter against the ideal and the mask, as an SVG picture.
#pragma once

#include <string>

#include "qr/evaluation.h"

namespace qr {

// 800 x 600 pixels. The magnitude panel spans x 80 to 760 over the evaluation's frequencies
// (logarithmic) and y 40 to 320 from +10 dB down to -90 dB; the phase panel y 380 to 560 from
// +180 to -180 degrees. The ideal is drawn in blue (#0000ff), the built filter in red
// (#ff0000) over it, the mask in grey; after the yield's runs the band from the 1st to the
// 99th percentile of the builds' magnitude beneath them in pink (#ffb4b4).
std::string svgPlot(const Evaluation& evaluation);

}  // namespace qr
