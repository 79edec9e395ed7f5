// The spread of many runs' levels at each frequency, and of their measures, counted on fine
// grids so that their memory is fixed whatever the number of runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace analysis {

// The grid about each frequency's reference level: even in the bits of the ratio of a level to
// the reference (a piecewise-linear logarithm, cheap to take), it is one central bin of about
// 1.3e-4 dB either side of the reference, and beyond, bins whose width grows with the distance
// from it: at most 0.6 % of that distance, to more than 300 dB either side (a level beyond
// counts in the last bin). A percentile is read as the middle of its bin: within half a bin of
// the exact nearest-rank value.
// The width in dB of the bin that holds a level `distanceDb` from the reference.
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
  std::vector<double> reference_, inverseReference_;
  std::vector<std::uint32_t> counts_;  // [frequency][bin]
  std::mutex counting_;
};

// Values counted on a grid even in their own bits: bins under 0.007 % of the value wide,
// from 1e-6 to 1e4 in magnitude either side of 0 (smaller magnitudes in one central bin,
// larger in the last bins; 4.5 MB). A percentile is read as the middle of its bin: within
// 0.0035 % of the exact nearest-rank value.
class ValueHistogram {
 public:
  ValueHistogram();
  void add(double value);
  std::size_t count() const { return count_; }
  // The value at the percentile p of those added, by the nearest rank.
  double percentile(double p) const;

 private:
  std::vector<std::uint32_t> counts_;
  std::size_t count_ = 0;
};

}  // namespace analysis
