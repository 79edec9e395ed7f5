// The magnitude of the built filter against the ideal as a text plot for the console.
#pragma once

#include <string>
#include <vector>

#include "qr/evaluation.h"

namespace qr {

// `height` lines, each shorter than `width`: a title, the plot rows with their dB labels, the
// frequency axis and its labels. '*' marks the built filter, '.' the ideal where it differs,
// ':' the band from the 1st to the 99th percentile of the builds after the yield's runs.
std::vector<std::string> textPlot(const Evaluation& evaluation, int width, int height);

}  // namespace qr
