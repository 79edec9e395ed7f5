// The report of an evaluation as lines of text, none wider than the screen.
#pragma once

#include <string>
#include <vector>

#include "qr/evaluation.h"

namespace qr {

// Lines longer than `width` are broken at blanks.
std::vector<std::string> reportLines(const Evaluation& evaluation, int width);

}  // namespace qr
