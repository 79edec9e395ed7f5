// The files of an evaluation: the ngspice netlist of the built cascade, the response table.
#pragma once

#include <string>

#include "qr/evaluation.h"

namespace qr {

// Which values and op-amps a netlist carries.
struct NetlistChoice {
  bool builtValues = true;  // else the values as shown
  // Each amplifier's model in section order, amplifier order; empty: the evaluation's own.
  std::vector<analysis::OpAmpModel> models;
};

// The whole cascade for ngspice: VIN drives node "in" with AC 1, the output is node "out";
// an .ac sweep over the evaluation's frequencies and a .control block that writes
// frequency, real and imaginary part of V(out) to `responseFile`.
std::string spiceNetlist(const Evaluation& evaluation, const std::string& responseFile,
                         const NetlistChoice& choice = {});

// One row a frequency: frequency_hz, ideal_db, ideal_deg, printed_db, printed_deg,
// built_db, built_deg, group_delay_s (of the built filter); after the yield's runs also
// built_p1_db, built_p99_db, the 1st and 99th percentile of the builds' magnitude.
std::string responseTable(const Evaluation& evaluation);

}  // namespace qr
