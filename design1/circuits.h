// design1's circuit set: selection by the zero pattern, the six circuits, the printer blocks.
#pragma once

#include "driver/driver.h"

namespace suite {

CircuitSet& design1Circuits();

}  // namespace suite
