// The two runs of qr: the report for scripts, and the interactive run of the suite.
#pragma once

#include "qr/options.h"

namespace qr {

// Reads the filter (and its requirement, when there is one) through the console's devices,
// writes the outputs and the report on standard output; returns the exit status.
int runReport(const Options& options);

// After the start-up: asks for the circuits, pages the report, asks for the tolerances and
// pages the yield, shows the plot on the console, then offers the next problem or the end.
[[noreturn]] void runInteractive();

}  // namespace qr
