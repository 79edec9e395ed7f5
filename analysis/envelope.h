// The spread of many runs' levels at each frequency, counted on a fine grid of decibels so
// that its memory is fixed whatever the number of runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace analysis {

// The grid about each frequency's reference level: kEnvelopeBins bins reaching kEnvelopeReach
// either side (a level beyond counts in the last bin), even in asinh(d / kEnvelopeScale) of
// the distance d from the reference: about 1e-4 dB wide there and 0.23 % of d far out. A
// percentile is read as the middle of its bin: within half a bin of the exact nearest-rank
// value.
inline constexpr int kEnvelopeBins = 8192;
inline constexpr double kEnvelopeReach = 300;  // dB
inline constexpr double kEnvelopeScale = 0.043;  // dB
// The width of the bin at the distance `distanceDb` from the reference.
double envelopeBinWidth(double distanceDb);

// The place of percentile p among `count` sorted values, by the nearest rank.
std::size_t nearestRank(double p, std::size_t count);

class LevelHistogram {
 public:
  // `referenceLevels`: a squared magnitude at each frequency, near the middle of the runs'.
  explicit LevelHistogram(const std::vector<double>& referenceLevels);

  // A thread's runs, binned on the thread and counted a batch at a time.
  class Batch {
   public:
    explicit Batch(LevelHistogram& histogram) : histogram_(histogram) {}
    void add(const std::vector<double>& levels);
    // Counts the runs added since the last call.
    void count();

   private:
    LevelHistogram& histogram_;
    std::vector<std::uint16_t> bins_;
  };

  // The level in dB at the percentile p of `runs` runs at frequency i, by the nearest rank.
  double percentileDb(std::size_t i, double p, std::size_t runs) const;

 private:
  int binOf(std::size_t i, double level) const;

  std::vector<double> referenceDb_;
  std::vector<std::uint32_t> counts_;  // [frequency][bin]
  std::mutex counting_;
};

}  // namespace analysis
