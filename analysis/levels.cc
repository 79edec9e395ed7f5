// A stage's squared magnitude at fixed frequencies for many builds: each build's level
// polynomials, and those of each of its parts changed, sampled on circles about the origin.
#include "analysis/levels.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

// How close the nominal build's levels from the circles stay to those the nodal analysis
// solves at each frequency, relative to the level.
constexpr double kLevelPrecision = 1e-9;
// The circles lie at least this far apart, in decades.
constexpr double kLeastSpacingDecades = 0.25;

// `count` radii evenly spread in the logarithm over the frequencies, each in the middle of the
// frequencies it serves.
std::vector<double> spreadRadii(const std::vector<double>& omegas, int count) {
  const auto [low, high] = std::minmax_element(omegas.begin(), omegas.end());
  const double decades = std::log10(*high / *low);
  std::vector<double> radii;
  for (int j = 0; j < count; ++j) radii.push_back(*low * std::pow(10, decades * (j + 0.5) / count));
  return radii;
}

// The circle nearest to omega, in the logarithm.
size_t nearestCircle(const std::vector<double>& radii, double omega) {
  size_t best = 0;
  for (size_t j = 1; j < radii.size(); ++j) {
    if (std::abs(std::log(omega / radii[j])) < std::abs(std::log(omega / radii[best]))) best = j;
  }
  return best;
}

}  // namespace

LevelCircles::LevelCircles(const AcCircuit& circuit, const PartValues& nominal,
                           const std::vector<double>& omegas, const std::vector<bool>& judged)
    : frequencies_(omegas.size()) {
  if (circuit.fixedGains() || omegas.empty()) {
    place(std::vector<double>{circuit.radiusOf(nominal)}, omegas, judged);
    return;
  }
  // A single pole raises the polynomials' degree by time constants far from the circuit's:
  // as few circles as give the nominal build's levels as the nodal analysis does.
  const auto [low, high] = std::minmax_element(omegas.begin(), omegas.end());
  const int most = std::max(1, int(std::ceil(std::log10(*high / *low) / kLeastSpacingDecades)));
  for (int count = 1;; ++count) {
    place(spreadRadii(omegas, count), omegas, judged);
    if (count == most || precise(circuit, nominal, omegas)) return;
  }
}

void LevelCircles::place(const std::vector<double>& radii, const std::vector<double>& omegas,
                         const std::vector<bool>& judged) {
  circles_.clear();
  judgedFrequencies_ = 0;
  for (double radius : radii) circles_.push_back({radius, {}, {}, {}, {}});
  for (size_t i = 0; i < omegas.size(); ++i) {
    Circle& circle = circles_[nearestCircle(radii, omegas[i])];
    const double y = omegas[i] / circle.radius;
    circle.at.push_back(i);
    circle.ySquared.push_back(y * y);
    if (judged.empty() || judged[i]) {
      circle.judgedAt.push_back(judgedFrequencies_++);
      circle.judgedYSquared.push_back(y * y);
    }
  }
}

bool LevelCircles::precise(const AcCircuit& circuit, const PartValues& nominal,
                           const std::vector<double>& omegas) const {
  StageLevels levels(*this);
  AcCircuit::Workspace room;
  levels.sample(circuit, nominal, {}, room);
  std::vector<double> found;
  levels.levels(found);
  for (size_t i = 0; i < omegas.size(); ++i) {
    const double solved = std::norm(circuit.gain(nominal, omegas[i], room));
    if (!(std::abs(found[i] - solved) <= kLevelPrecision * solved)) return false;
  }
  return true;
}

StageLevels::StageLevels(const LevelCircles& circles)
    : circles_(circles), own_(circles.circles().size()), changed_(circles.circles().size()) {}

void StageLevels::sample(const AcCircuit& circuit, const PartValues& values,
                         const std::vector<AcCircuit::PartChange>& changes,
                         AcCircuit::Workspace& room) {
  for (size_t c = 0; c < own_.size(); ++c) {
    circuit.levelPolynomials(values, circles_.circles()[c].radius, changes, room, own_[c],
                             changed_[c]);
  }
}

void StageLevels::levels(std::vector<double>& out) {
  const auto& circles = circles_.circles();
  // One circle serves every frequency in order.
  if (circles.size() == 1) return own_[0].levels(circles[0].ySquared, out);
  out.resize(circles_.frequencies());
  for (size_t c = 0; c < circles.size(); ++c) {
    own_[c].levels(circles[c].ySquared, circleLevels_);
    for (size_t k = 0; k < circleLevels_.size(); ++k) out[circles[c].at[k]] = circleLevels_[k];
  }
}

void StageLevels::changedLevels(size_t change, std::vector<double>& out) {
  const auto& circles = circles_.circles();
  if (circles.size() == 1) return changed_[0][change].levels(circles[0].judgedYSquared, out);
  out.resize(circles_.judgedFrequencies());
  for (size_t c = 0; c < circles.size(); ++c) {
    changed_[c][change].levels(circles[c].judgedYSquared, circleLevels_);
    for (size_t k = 0; k < circleLevels_.size(); ++k) {
      out[circles[c].judgedAt[k]] = circleLevels_[k];
    }
  }
}

void StageLevels::denominator(std::vector<double>& out) const {
  own_[0].denominatorCoefficients(out);
}

void StageLevels::changedDenominator(size_t change, std::vector<double>& out) const {
  changed_[0][change].denominatorCoefficients(out);
}

}  // namespace analysis
