// The first-order low-pass and high-pass circuits, shared by design1 and design2.
#pragma once

#include "common/tfile.h"
#include "driver/driver.h"

namespace suite {

// The values each circuit shows, in final units (capacitors denormalised).
struct FirstOrderLowPassValues {
  Real R1, R2, C;
};
struct FirstOrderHighPassValues {
  Real C1, R1;
};
FirstOrderLowPassValues designFirstOrderLowPass(const SectionState& section,
                                                const TransferFunction& filter);
FirstOrderHighPassValues designFirstOrderHighPass(const SectionState& section,
                                                  const TransferFunction& filter);

// Screen output of each circuit: an empty line, the schematic, the value items.
void showFirstOrderLowPass(const SectionState& section, const TransferFunction& filter);
void showFirstOrderHighPass(const SectionState& section, const TransferFunction& filter);

// design1's printer value blocks of the two circuits.
void printFirstOrderLowPassValues(const SectionState& section, const TransferFunction& filter);
void printFirstOrderHighPassValues(const SectionState& section, const TransferFunction& filter);

}  // namespace suite
