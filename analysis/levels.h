// A stage's squared magnitude at fixed frequencies for many builds: each build's level
// polynomials, and those of each of its parts changed, sampled on circles about the origin.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/mna.h"

namespace analysis {

// Where a stage's polynomials are sampled and which frequencies each circle serves. Fixed-gain
// op-amps: one circle, of the nominal values' radius. A single pole raises the polynomials'
// degree by time constants far from the circuit's, so that a circle gives them precisely only
// within a few of its radii: then as few circles evenly spread over the frequencies as give
// the nominal build's levels within 1e-9 of those the nodal analysis solves at each.
class LevelCircles {
 public:
  struct Circle {
    double radius = 1;
    // The frequencies it serves, as places among all and among the judged ones, and their
    // (omega / radius)^2.
    std::vector<size_t> at, judgedAt;
    std::vector<double> ySquared, judgedYSquared;
  };

  // `judged`: the frequencies the changed builds are wanted at; empty: every one.
  LevelCircles(const AcCircuit& circuit, const PartValues& nominal,
               const std::vector<double>& omegas, const std::vector<bool>& judged);

  const std::vector<Circle>& circles() const { return circles_; }
  size_t frequencies() const { return frequencies_; }
  size_t judgedFrequencies() const { return judgedFrequencies_; }

 private:
  void place(const std::vector<double>& radii, const std::vector<double>& omegas,
             const std::vector<bool>& judged);
  bool precise(const AcCircuit& circuit, const PartValues& nominal,
               const std::vector<double>& omegas) const;

  std::vector<Circle> circles_;
  size_t frequencies_ = 0, judgedFrequencies_ = 0;
};

// One thread's polynomials of one stage on its circles.
class StageLevels {
 public:
  explicit StageLevels(const LevelCircles& circles);

  // The build's polynomials and, for each change, those of the build with that part changed.
  void sample(const AcCircuit& circuit, const PartValues& values,
              const std::vector<AcCircuit::PartChange>& changes, AcCircuit::Workspace& room);
  // After sample(): the build's level at every frequency.
  void levels(std::vector<double>& out);
  // After sample(): the level of the build with change `change` at the judged frequencies.
  void changedLevels(size_t change, std::vector<double>& out);
  // After sample(): the coefficients of the build's denominator, the determinant of its
  // equations, as a polynomial in s over a circle's radius, and those of change `change`.
  void denominator(std::vector<double>& out) const;
  void changedDenominator(size_t change, std::vector<double>& out) const;

 private:
  const LevelCircles& circles_;
  // [circle]: the build's polynomials, and each change's.
  std::vector<LevelPolynomials> own_;
  std::vector<std::vector<LevelPolynomials>> changed_;
  std::vector<double> circleLevels_;
};

}  // namespace analysis
