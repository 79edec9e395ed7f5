// Monte Carlo runs of a cascade built from toleranced parts: the yield against a judge of the
// response, its spread, the worst runs and what each part's tolerance costs.
#include "analysis/montecarlo.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numbers>
#include <thread>

#include "analysis/parallel.h"

namespace analysis {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// The culprits named for each of the worst runs.
constexpr size_t kCulprits = 3;

std::uint64_t splitMix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// A uniform number in (0, 1), never 0, from 53 bits of the hash.
double unitInterval(std::uint64_t bits) {
  return (static_cast<double>(bits >> 11) + 0.5) * 0x1p-53;
}

// A stage ready for many runs: its equations laid out once, and where its polynomials are
// sampled and evaluated.
struct PreparedStage {
  AcCircuit circuit;
  const PartValues* nominal;
  const std::vector<double>* tolerances;
  // The nominal values' radius serves every run: the runs' time constants lie close by.
  double radius;
  // (omega / radius)^2 at each frequency, and at each judged one.
  std::vector<double> ySquared, judgedYSquared;
};

// Everything a run needs that no other run shares.
class Runner {
 public:
  Runner(const MonteCarloInput& input, const std::vector<PreparedStage>& stages,
         const std::vector<double>& omegas)
      : input_(input),
        stages_(stages),
        omegas_(omegas),
        values_(stages.size()),
        levels_(stages.size()),
        toNominal_(stages.size()),
        changeOf_(stages.size()),
        changed_(stages.size()) {
    for (size_t i = 0; i < omegas.size(); ++i) {
      every_.push_back(i);
      if (input.judged.empty() || input.judged[i]) judged_.push_back(i);
    }
    if (input.bounds) {
      judgedBounds_.emplace();
      judgedBounds_->ofPeak = input.bounds->ofPeak;
      for (size_t i : judged_) {
        judgedBounds_->lowest.push_back(input.bounds->lowest[i]);
        judgedBounds_->highest.push_back(input.bounds->highest[i]);
      }
    }
    for (size_t s = 0; s < stages.size(); ++s) {
      const auto& tolerances = *stages[s].tolerances;
      changeOf_[s].assign(tolerances.size(), -1);
      for (size_t p = 0; p < tolerances.size(); ++p) {
        if (tolerances[p] == 0) continue;
        changeOf_[s][p] = int(toNominal_[s].size());
        toNominal_[s].push_back({int(p), (*stages[s].nominal)[p]});
      }
    }
  }

  // The run's values, its stages' levels and the cascade's; with `partsExact`, also what
  // withNominal() needs.
  const std::vector<double>& run(int run, bool partsExact) {
    for (size_t s = 0; s < stages_.size(); ++s) {
      values_[s] = *stages_[s].nominal;
      const auto& tolerances = *stages_[s].tolerances;
      for (size_t p = 0; p < values_[s].size(); ++p) {
        if (tolerances[p] == 0) continue;
        values_[s][p] *=
            partFactor(input_.seed, run, {int(s), int(p)}, tolerances[p], input_.distribution);
      }
      const PreparedStage& stage = stages_[s];
      if (stage.circuit.fixedGains()) {
        stage.circuit.levelPolynomials(values_[s], stage.radius,
                                       partsExact ? toNominal_[s] : kNoChanges, room_, own_,
                                       changed_[s]);
        own_.levels(stage.ySquared, levels_[s]);
      } else {
        solvedLevels(stage, values_[s], every_, levels_[s]);
      }
    }
    cascade_.assign(omegas_.size(), 1.0);
    for (const auto& levels : levels_) {
      for (size_t i = 0; i < levels.size(); ++i) cascade_[i] *= levels[i];
    }
    if (partsExact) keepOtherStages();
    return cascade_;
  }

  // After run(r, true): the measures of the same run with one part at its nominal value.
  RunMeasures withNominal(PartIndex part) { return input_.judge(cascadeWithNominal(part)); }

  // After run(r, true): whether the same run with one part at its nominal value meets the
  // mask, by the bounds when there are some.
  bool meetsWithNominal(PartIndex part) {
    if (!input_.bounds) return withNominal(part).meets();
    exactLevels(part);
    return judgedBounds_->admits(exact_);
  }

  double change(PartIndex part) const {
    return values_[part.stage][part.part] / (*stages_[part.stage].nominal)[part.part] - 1;
  }

 private:
  inline static const std::vector<AcCircuit::PartChange> kNoChanges;

  // For each stage, the product of the other stages' levels at the judged frequencies.
  void keepOtherStages() {
    const size_t stages = levels_.size(), judged = judged_.size();
    others_.resize(stages);
    for (auto& others : others_) others.resize(judged);
    // The stages before each, then those after it.
    std::vector<double>& before = partial_;
    before.assign(judged, 1.0);
    for (size_t s = 0; s < stages; ++s) {
      for (size_t k = 0; k < judged; ++k) {
        others_[s][k] = before[k];
        before[k] *= levels_[s][judged_[k]];
      }
    }
    std::vector<double>& after = partial_;
    after.assign(judged, 1.0);
    for (size_t s = stages; s-- > 0;) {
      for (size_t k = 0; k < judged; ++k) {
        others_[s][k] *= after[k];
        after[k] *= levels_[s][judged_[k]];
      }
    }
  }

  // The cascade's level at the judged frequencies with one part at its nominal value.
  void exactLevels(PartIndex part) {
    const PreparedStage& stage = stages_[part.stage];
    if (stage.circuit.fixedGains()) {
      changed_[part.stage][changeOf_[part.stage][part.part]].levels(stage.judgedYSquared, exact_);
    } else {
      PartValues& values = values_[part.stage];
      const double varied = values[part.part];
      values[part.part] = (*stage.nominal)[part.part];
      solvedLevels(stage, values, judged_, exact_);
      values[part.part] = varied;
    }
    const std::vector<double>& others = others_[part.stage];
    for (size_t k = 0; k < exact_.size(); ++k) exact_[k] *= others[k];
  }

  // The cascade's level with one part at its nominal value: only where the judge looks, and
  // elsewhere the run's own.
  const std::vector<double>& cascadeWithNominal(PartIndex part) {
    exactLevels(part);
    changedCascade_ = cascade_;
    for (size_t k = 0; k < judged_.size(); ++k) changedCascade_[judged_[k]] = exact_[k];
    return changedCascade_;
  }

  // The stage's squared magnitude solved at each of the frequencies `at`, for op-amps whose
  // gain varies with the frequency.
  void solvedLevels(const PreparedStage& stage, const PartValues& values,
                    const std::vector<size_t>& at, std::vector<double>& levels) {
    levels.resize(at.size());
    for (size_t k = 0; k < at.size(); ++k) {
      levels[k] = std::norm(stage.circuit.gain(values, omegas_[at[k]], room_));
    }
  }

  const MonteCarloInput& input_;
  const std::vector<PreparedStage>& stages_;
  const std::vector<double>& omegas_;
  std::vector<PartValues> values_;
  std::vector<size_t> every_, judged_;
  // The bounds at the judged frequencies alone.
  std::optional<LevelBounds> judgedBounds_;
  std::vector<std::vector<double>> levels_;
  // Per stage: each toleranced part back at its nominal value, and [part] its place there.
  std::vector<std::vector<AcCircuit::PartChange>> toNominal_;
  std::vector<std::vector<int>> changeOf_;
  // Per stage: the polynomials with each of those parts nominal.
  std::vector<std::vector<LevelPolynomials>> changed_;
  // Per stage: the other stages' product at the judged frequencies.
  std::vector<std::vector<double>> others_;
  std::vector<double> cascade_, partial_, exact_, changedCascade_;
  AcCircuit::Workspace room_;
  LevelPolynomials own_;
};

// Among the values offered, at least the `count` that come first in `Before`'s order: the
// others are dropped a batch at a time, behind the last of those first so far.
template <class Before>
class Foremost {
 public:
  explicit Foremost(size_t count) : count_(count) {}

  void offer(double value) {
    if (trimmed_ && !Before()(value, last_)) return;
    kept_.push_back(value);
    if (kept_.size() >= 2 * count_) trim();
  }
  const std::vector<double>& kept() const { return kept_; }

 private:
  void trim() {
    std::nth_element(kept_.begin(), kept_.begin() + (count_ - 1), kept_.end(), Before());
    kept_.resize(count_);
    last_ = kept_.back();
    trimmed_ = true;
  }

  size_t count_;
  std::vector<double> kept_;
  bool trimmed_ = false;
  double last_ = 0;
};

// At each frequency, the runs' levels that can be the envelope's: the smallest as many as the
// 1st percentile's rank counts, the largest as many as the 99th's leaves above it.
struct EnvelopeCandidates {
  std::vector<Foremost<std::less<double>>> low;
  std::vector<Foremost<std::greater<double>>> high;
};

std::vector<PartIndex> tolerancedParts(const MonteCarloInput& input) {
  std::vector<PartIndex> parts;
  for (size_t s = 0; s < input.tolerances.size(); ++s) {
    for (size_t p = 0; p < input.tolerances[s].size(); ++p) {
      if (input.tolerances[s][p] != 0) parts.push_back({int(s), int(p)});
    }
  }
  return parts;
}

// The place of percentile p among `count` sorted values, by the nearest rank.
size_t rankOf(double p, size_t count) {
  const auto rank = static_cast<long>(std::ceil(p / 100 * double(count)));
  return static_cast<size_t>(std::clamp(rank - 1, 0L, long(count) - 1));
}

std::array<double, 3> percentiles(std::vector<double> sample) {
  std::sort(sample.begin(), sample.end());
  std::array<double, 3> result{};
  for (size_t k = 0; k < kPercentiles.size(); ++k)
    result[k] = percentileOf(sample, kPercentiles[k]);
  return result;
}

}  // namespace

double partFactor(std::uint64_t seed, int run, PartIndex part, double tolerance,
                  Distribution distribution) {
  const std::uint64_t key = splitMix(
      splitMix(seed ^ splitMix(static_cast<std::uint64_t>(run))) ^
      (static_cast<std::uint64_t>(part.stage) << 32 | static_cast<std::uint32_t>(part.part)));
  const double u = unitInterval(splitMix(key));
  if (distribution == Distribution::Uniform) return 1 + tolerance * (2 * u - 1);
  const double v = unitInterval(splitMix(key + 1));
  return 1 + tolerance / 3 * std::sqrt(-2 * std::log(u)) * std::cos(kTwoPi * v);
}

Interval wilsonInterval(int passed, int runs, double z) {
  if (runs <= 0) return {0, 1};
  const double n = runs, p = passed / n, z2 = z * z;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

bool LevelBounds::admits(const std::vector<double>& levels) const {
  double reference = ofPeak ? 0 : 1;
  if (ofPeak) {
    for (double level : levels) reference = std::max(reference, level);
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    if (!(levels[i] >= lowest[i] * reference && levels[i] <= highest[i] * reference)) return false;
  }
  return true;
}

double percentileOf(const std::vector<double>& sorted, double p) {
  return sorted.empty() ? 0 : sorted[rankOf(p, sorted.size())];
}

MonteCarloResult runMonteCarlo(const MonteCarloInput& input) {
  std::vector<PreparedStage> stages;
  for (size_t s = 0; s < input.stages.size(); ++s) {
    const Stage& stage = input.stages[s];
    AcCircuit circuit(*stage.netlist, stage.values, input.models);
    const double radius = circuit.radiusOf(stage.values);
    stages.push_back({std::move(circuit), &stage.values, &input.tolerances[s], radius, {}});
  }
  std::vector<double> omegas;
  for (double f : input.hertz) omegas.push_back(kTwoPi * f);
  for (PreparedStage& stage : stages) {
    for (size_t i = 0; i < omegas.size(); ++i) {
      const double y = omegas[i] / stage.radius;
      stage.ySquared.push_back(y * y);
      if (input.judged.empty() || input.judged[i]) stage.judgedYSquared.push_back(y * y);
    }
  }
  const std::vector<PartIndex> parts =
      input.rankParts ? tolerancedParts(input) : std::vector<PartIndex>{};
  const int runs = std::max(input.runs, 0);
  const size_t frequencies = input.envelopeFrequencies > 0
                                 ? std::min(input.envelopeFrequencies, omegas.size())
                                 : omegas.size();
  std::vector<RunMeasures> measures(runs);
  const size_t lowCount = rankOf(kPercentiles.front(), runs) + 1,
               highCount = runs - rankOf(kPercentiles.back(), runs);

  int threads =
      input.threads > 0 ? input.threads : static_cast<int>(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, std::max(runs, 1));
  // Each thread counts, per part, the runs that meet the mask with that part exact.
  std::vector<std::vector<int>> exactPasses(threads, std::vector<int>(parts.size()));
  std::vector<EnvelopeCandidates> candidates(threads);
  constexpr long kBatch = 64;
  std::atomic<long> nextRun = 0;
  const auto work = [&](int thread) {
    Runner runner(input, stages, omegas);
    EnvelopeCandidates& envelope = candidates[thread];
    if (input.envelope) {
      envelope.low.assign(frequencies, Foremost<std::less<double>>(lowCount));
      envelope.high.assign(frequencies, Foremost<std::greater<double>>(highCount));
    }
    // Batches of runs to whichever thread is free, so that a thread slowed by other work
    // holds up none; the figures depend on the runs alone, not on who ran them.
    for (long begin; (begin = nextRun.fetch_add(kBatch)) < runs;) {
      for (int r = int(begin); r < std::min(begin + kBatch, long(runs)); ++r) {
        const std::vector<double>& cascade = runner.run(r, !parts.empty());
        measures[r] = input.judge(cascade);
        if (input.envelope) {
          for (size_t i = 0; i < frequencies; ++i) {
            envelope.low[i].offer(cascade[i]);
            envelope.high[i].offer(cascade[i]);
          }
        }
        for (size_t k = 0; k < parts.size(); ++k) {
          if (runner.meetsWithNominal(parts[k])) ++exactPasses[thread][k];
        }
      }
    }
  };
  const auto onThreads = static_cast<size_t>(threads);
  forEachIndex(onThreads, [&](size_t thread) { work(int(thread)); }, onThreads);

  MonteCarloResult result;
  result.runs = runs;
  std::vector<double> deviations, attenuations;
  for (const RunMeasures& m : measures) {
    if (m.meets()) ++result.passed;
    deviations.push_back(m.deviationDb);
    if (m.attenuationDb) attenuations.push_back(*m.attenuationDb);
  }
  result.yield = runs ? double(result.passed) / runs : 0;
  result.confidence = wilsonInterval(result.passed, runs);
  result.deviationDb = percentiles(deviations);
  if (!attenuations.empty()) result.attenuationDb = percentiles(attenuations);

  for (size_t k = 0; k < parts.size(); ++k) {
    int passed = 0;
    for (const auto& counts : exactPasses) passed += counts[k];
    result.ranking.push_back({parts[k], runs ? double(passed) / runs : 0});
  }
  std::stable_sort(
      result.ranking.begin(), result.ranking.end(),
      [](const PartCost& a, const PartCost& b) { return a.yieldExact > b.yieldExact; });

  std::vector<int> order(runs);
  for (int r = 0; r < runs; ++r) order[r] = r;
  const size_t worst = std::min<size_t>(std::max(input.worstRuns, 0), order.size());
  std::partial_sort(order.begin(), order.begin() + worst, order.end(), [&](int a, int b) {
    return measures[a].marginDb < measures[b].marginDb ||
           (measures[a].marginDb == measures[b].marginDb && a < b);
  });
  const std::vector<PartIndex> allParts = tolerancedParts(input);
  Runner runner(input, stages, omegas);
  for (size_t w = 0; w < worst; ++w) {
    WorstRun run{order[w], measures[order[w]], {}};
    runner.run(run.run, true);
    for (const PartIndex& part : allParts) {
      const double gain = runner.withNominal(part).marginDb - run.measures.marginDb;
      if (gain > 0) run.culprits.push_back({part, runner.change(part), gain});
    }
    std::stable_sort(
        run.culprits.begin(), run.culprits.end(),
        [](const Culprit& a, const Culprit& b) { return a.marginGainDb > b.marginGainDb; });
    if (run.culprits.size() > kCulprits) run.culprits.resize(kCulprits);
    result.worst.push_back(std::move(run));
  }

  if (input.envelope && runs > 0) {
    result.lowDb.resize(frequencies);
    result.highDb.resize(frequencies);
    // The level of each rank is among every thread's candidates for it.
    const auto envelope = [&](int thread) {
      std::vector<double> column;
      const auto ranked = [&](auto side, size_t i, size_t count, auto before) {
        column.clear();
        for (const EnvelopeCandidates& c : candidates) {
          const std::vector<double>& kept = (c.*side)[i].kept();
          column.insert(column.end(), kept.begin(), kept.end());
        }
        std::nth_element(column.begin(), column.begin() + (count - 1), column.end(), before);
        return 10 * std::log10(column[count - 1]);
      };
      for (size_t i = frequencies * thread / threads; i < frequencies * (thread + 1) / threads;
           ++i) {
        result.lowDb[i] = ranked(&EnvelopeCandidates::low, i, lowCount, std::less<double>());
        result.highDb[i] =
            ranked(&EnvelopeCandidates::high, i, highCount, std::greater<double>());
      }
    };
    forEachIndex(onThreads, [&](size_t thread) { envelope(int(thread)); }, onThreads);
  }
  return result;
}

}  // namespace analysis
