// choose's design of a requirement: the synthesis' filter with the sweepScale the design
// programs' gain sweep needs, refused when design1, design2 or coeffs could not take it.
#pragma once

#include "synthesis/design.h"

namespace suite {

// Throws synthesis::DesignError with a line that says what to change.
synthesis::Design designForSuite(const synthesis::Requirement& requirement);

}  // namespace suite
