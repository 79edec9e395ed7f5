// Monte Carlo runs of a cascade built from toleranced parts: the yield against a judge of the
// response, its spread, the worst runs and what each part's tolerance costs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/response.h"

namespace analysis {

// How a part's value spreads within its tolerance: evenly, or normally with the tolerance at
// three standard deviations.
enum class Distribution { Uniform, Gaussian };

// What one run's response measures against its mask.
struct RunMeasures {
  double deviationDb = 0;               // the worst passband deviation, in magnitude
  std::optional<double> attenuationDb;  // the least stopband attenuation, when there is one
  double marginDb = 0;                  // how far inside the mask; negative outside it
  // The first stage with a pole outside the open left half-plane, or -1: an unstable build
  // fails whatever its magnitude.
  int unstableStage = -1;
  bool meets() const { return marginDb >= 0 && unstableStage < 0; }
};

// Measures a run from the cascade's level, its squared magnitude |V(out) / V(in)|^2, at each of
// the input's frequencies. Called from many threads at once.
using Judge = std::function<RunMeasures(const std::vector<double>& levels)>;

// A judge's verdict alone, as bounds on the cascade's level at each frequency: a run meets
// its mask when lowest[i] <= level[i] / reference <= highest[i] at every frequency, the
// reference being the run's peak level (over the judged frequencies) when `ofPeak`, else 1.
// Frequencies the judge does not read have the bounds 0 and infinity.
struct LevelBounds {
  std::vector<double> lowest, highest;
  bool ofPeak = false;

  bool admits(const std::vector<double>& levels) const;
};

struct MonteCarloInput {
  // The nominal values, each part varied about its own.
  std::vector<Stage> stages;
  // The relative tolerance of each part, [stage][part]; 0 keeps a part exact.
  std::vector<std::vector<double>> tolerances;
  std::vector<OpAmpModel> models = {OpAmpModel::ideal()};
  std::vector<double> hertz;
  Judge judge;
  // The frequencies whose levels the judge reads, when it reads only some: the runs with a part
  // held exact solve there alone.
  std::vector<bool> judged;
  // The judge's verdict as bounds, when it has them: the runs with a part held exact, which
  // count passes and need no measures, are then checked against them.
  std::optional<LevelBounds> bounds;
  Distribution distribution = Distribution::Uniform;
  std::uint64_t seed = 1;
  int runs = 10000;
  // At most this many of the shared threads (analysis/parallel.h) take the runs; 0: every core.
  int threads = 0;
  int worstRuns = 5;
  // The yield with each toleranced part held exact, run on the same random values.
  bool rankParts = true;
  // The 1st and 99th percentile of the magnitude at each frequency, or at the first
  // `envelopeFrequencies` when that is not 0.
  bool envelope = true;
  size_t envelopeFrequencies = 0;
};

struct PartIndex {
  int stage = 0, part = 0;
  bool operator==(const PartIndex&) const = default;
};

struct Culprit {
  PartIndex part;
  double change = 0;        // relative to the nominal value
  double marginGainDb = 0;  // how much the run's margin grows with this part nominal
};

struct WorstRun {
  int run = 0;
  RunMeasures measures;
  // The parts whose return to nominal helps this run most, most first; for an unstable run,
  // those that make it stable, by the margin it then has.
  std::vector<Culprit> culprits;
  // An unstable run's poles in its first unstable stage (rad/s).
  std::vector<Complex> poles;
};

struct PartCost {
  PartIndex part;
  double yieldExact = 0;  // the yield with this part exact
};

struct Interval {
  double low = 0, high = 0;
};

struct MonteCarloResult {
  int runs = 0, passed = 0;
  int unstable = 0;  // the runs with an unstable stage
  double yield = 0;
  Interval confidence;  // 95 %, Wilson's score interval
  // The 1st, 50th and 99th percentile, counted as the runs come on the value grid of
  // analysis/envelope.h (within 0.0035 %).
  std::array<double, 3> deviationDb{};
  std::optional<std::array<double, 3>> attenuationDb;
  std::vector<WorstRun> worst;
  // Most costly first: largest yield with the part exact.
  std::vector<PartCost> ranking;
  // Per frequency of the envelope: the 1st and 99th percentile of the magnitude in dB,
  // counted on the grid of analysis/envelope.h (within half a bin), in memory fixed whatever
  // the runs.
  std::vector<double> lowDb, highDb;
};

inline constexpr std::array<double, 3> kPercentiles = {1, 50, 99};

MonteCarloResult runMonteCarlo(const MonteCarloInput& input);

// Wilson's score interval for `passed` of `runs` at the normal quantile z.
Interval wilsonInterval(int passed, int runs, double z = 1.959963984540054);


// The factor one part gets in one run: a pure function of the seed, the run and the part, so
// that any split of the runs over threads draws the same values.
double partFactor(std::uint64_t seed, int run, PartIndex part, double tolerance,
                  Distribution distribution);

}  // namespace analysis
