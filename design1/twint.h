// The twin-T notch: a twin-T network with positive feedback, for sections N2*s^2 + N0.
#pragma once

#include "common/tfile.h"
#include "design1/components.h"
#include "driver/driver.h"

namespace suite {

// Resistors are shown times this impedance scale, capacitors divided by it (and by freqScale).
inline constexpr double kTwinTImpedanceScale = 5000;

// Normalised values and the gains; RB is left to designRB.
void designTwinT(const SectionState& section, Components& values);

// The input divider serves when the section's gain K*N2, in single precision, is not above
// the notch's own gain at infinite frequency; otherwise an output amplifier adds the rest.
bool inputDividerVariant(const SectionState& section, const Components& values);

// RB in final units, from the unreduced gain K*N2.
Real designRB(const SectionState& section, const Components& values);

// Screen: the design first (the variant decides the drawing), then the drawing of the chosen
// variant and the five value lines. The design is left in `values` for the printer.
void showTwinT(const SectionState& section, const TransferFunction& filter, Components& values);

// Printer: R4 (input-divider variant only) and R5, then a tab to column 50; the line stays
// open for the next printer output.
void printTwinTValues(const SectionState& section, const Components& values);

}  // namespace suite
