// The section-design driver shared by design1 and design2.
#pragma once

#include <array>
#include <string_view>

#include "common/number.h"
#include "common/tfile.h"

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
