// What design1's and design2's circuits will do wrong with a filter, found by nodal analysis of
// the circuits as their own design code gives them.
#pragma once

#include <string>
#include <vector>

#include "common/tfile.h"

namespace suite {

// Past these, --check warns.
inline constexpr double kLargestGainBandwidth = 10e6;  // Hz, for 0.1 dB
inline constexpr double kLargestInternalLevel = 6;     // dB above the output's peak

// One line a finding, without "warning: ": the gain sweep's misses, then for each family the
// sections whose circuit does not realise the section's poles and zeros as the file lists
// them, the parts printed negative, the op-amps that need more than kLargestGainBandwidth, and
// those whose output peaks more than kLargestInternalLevel above the filter's output. For a
// filter that design1 and design2 both design (suiteFailure "").
std::vector<std::string> circuitWarnings(const TransferFunction& filter);

}  // namespace suite
