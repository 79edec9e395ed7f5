// The section-design driver shared by design1 and design2.
#pragma once

#include <array>
#include <string_view>

#include "common/console.h"
#include "common/number.h"
#include "common/tfile.h"

namespace suite {

inline constexpr int kSweepPoints = 100;

// The state of the current section, owned by the driver and read by the circuit sets.
struct SectionState {
  Real N0, N1, N2, D0, D1, D2;
  Real K = 1;
  Real Q;
  // Whole numbers (single precision in the system, exact at these sizes).
  int poleIndex = 1;
  int zeroIndex = 1;
  // Entries 1 to 100; [0] is unused. Carries the cascade from section to section.
  std::array<Real, kSweepPoints + 1> logGainTable{};
  Real gMax;
  Real sweepW;
  Real denomMagSq;
};

// What a design program adds to the driver: the circuits, and the seam inside the gain sweep.
class CircuitSet {
 public:
  virtual ~CircuitSet() = default;
  // Before the loop over the sweep points.
  virtual void beforeSweep(const SectionState&) {}
  // At sweep point i, after logGainTable[i] was updated; prevLogGain is its value from before
  // the update, and sweepW and denomMagSq are the point's.
  virtual void atSweepPoint(const SectionState&, int /*i*/, Real /*prevLogGain*/) {}
  // After the loop, once K has been formed.
  virtual void afterSweep(const SectionState&) {}
  // Writes the section's circuit; called after the section header.
  virtual void designCircuits(const SectionState& section, const TransferFunction& filter) = 0;
};

// The points where design1 and design2 differ.
struct DesignProgram {
  std::string_view nextProgram;  // "qr" or "QR"
  int idleCount;                 // 20000 or 15000
  CircuitSet& circuits;
};

// The whole program after start-up; ends by starting the next program or by a fatal error.
[[noreturn]] void runDriver(const DesignProgram& program);

// The steps of runDriver, each of which returns, so that sections can be run on their own.

// approxCode 3 taken as 2: the codes as the sections read them.
void takeCodesAsDriver(TransferFunction& filter);

// Before the first section: approxCode 3 is taken as 2, and with domainCode 2 the heading
// "THE QUADRATIC FUNCTIONS ARE" is written. A fresh SectionState is the state to start from.
void beginFilter(TransferFunction& filter);

// Cuts the section that starts at poleIndex: sets the coefficients (and Q for a quadratic
// section) and advances poleIndex and zeroIndex.
void cutSection(SectionState& section, const TransferFunction& filter);

// Adds the section to logGainTable over the 100 sweep points and fixes K so that the cascade
// so far peaks at 1; runs the circuit set's sweep seam.
void sweepGain(SectionState& section, const TransferFunction& filter, CircuitSet& circuits);

// Clears the screen and writes the section's transfer function and Q (printer copy when
// printerFlag is 1).
void writeSectionHeader(const SectionState& section, const TransferFunction& filter);

// The section's function line as the screen shows it, then as the printer copy has it, on
// `out`: the numbers each copy forms, each reduced to single precision.
void printFunctionLines(Channel& out, const SectionState& section, Real F);

// Clears the coefficients; when printerFlag is 0, waits at "PRESS <RET> TO CONTINUE ".
void endSection(SectionState& section, const TransferFunction& filter);

// One pass of the section loop: cut, sweep, header, circuits, end of section.
void runSection(SectionState& section, const TransferFunction& filter, CircuitSet& circuits);

// Runs sections until every pole is used (at least one section, even without poles).
void runSections(SectionState& section, const TransferFunction& filter, CircuitSet& circuits);

}  // namespace suite
