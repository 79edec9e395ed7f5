// Standard values for a designed cascade: each part at its nearest series value, or the
// sections refitted around standard capacitors and the neighbours searched on the cascade.
#pragma once

#include <functional>
#include <vector>

#include "analysis/eseries.h"
#include "analysis/response.h"

namespace analysis {

// The values real parts are made in, in magnitude: the refit keeps every part it changes
// within them.
inline constexpr double kLeastOhms = 1, kMostOhms = 100e6;
inline constexpr double kLeastFarads = 1e-12, kMostFarads = 1e-3;

// Whether a part of this kind and value can be bought: above 0 and within the values parts are
// made in. (A resistor of 0 is a wire, an open part is left out: neither is bought.)
bool buildable(PartKind kind, double value);

struct PartSeries {
  Series resistors = Series::E96;
  Series capacitors = Series::E12;
  // The range the refit brings the resistors into.
  double minOhms = 1e3;
  double maxOhms = 330e3;
};

// Every part at its nearest series value; drawn parts, opens and shorts as they are.
PartValues nearestValues(const Netlist& netlist, const PartValues& values,
                         const PartSeries& series);

// How far a cascade lies from what it should do, from each stage's gain at the error grid's
// frequencies; smaller is better.
using CascadeError = std::function<double(const std::vector<std::vector<Complex>>&)>;

struct RefitInput {
  std::vector<Stage> designed;
  // Each stage's ideal gain at its own fit frequencies.
  std::vector<std::vector<double>> fitHertz;
  std::vector<std::vector<Complex>> fitTargets;
  // The frequencies the cascade error is measured at.
  std::vector<double> errorHertz;
  CascadeError error;
};

struct RefitResult {
  std::vector<PartValues> values;
  double error = 0;
  bool nearestKept = false;  // nearest values were no worse than the refit
};

// Per stage: an impedance level that puts the resistors in range and the capacitors near the
// series, capacitors snapped, the resistors fitted again to the stage's ideal gain for them
// and snapped; then single steps to neighbouring values wherever they lower the cascade
// error. The nearest values are kept when they are no worse. Every value the refit changes
// stays within the values parts are made in.
RefitResult refitCascade(const RefitInput& input, const PartSeries& series);

}  // namespace analysis
