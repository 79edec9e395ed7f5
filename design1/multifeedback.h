// The multiple-feedback low-pass, band-pass and high-pass: one amplifier, one drawing skeleton.
#pragma once

#include "common/tfile.h"
#include "design1/components.h"
#include "driver/driver.h"

namespace suite {

enum class MultipleFeedback { LowPass, BandPass, HighPass };

// The design alone, capacitors normalised (divided by freqScale when shown).
void designMultipleFeedback(MultipleFeedback circuit, const SectionState& section,
                            Components& values);

// Screen: an empty line, the drawing, then the design, then the value items. The design is
// left in `values` for the printer.
void showMultipleFeedback(MultipleFeedback circuit, const SectionState& section,
                          const TransferFunction& filter, Components& values);

// Printer: an empty line, then the value items of the screen, from `values`.
void printMultipleFeedbackValues(MultipleFeedback circuit, const TransferFunction& filter,
                                 const Components& values);

}  // namespace suite
