// design2's circuit set: circuit choice, node levels in the gain sweep, the state-variable biquad.
#pragma once

#include "driver/driver.h"

namespace suite {

CircuitSet& design2Circuits();

}  // namespace suite
