// The envelope's histograms: one grid of bins, fine about the reference and wider far out.
#include "analysis/envelope.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

constexpr int kHalf = kEnvelopeBins / 2;
const double kStep = std::asinh(kEnvelopeReach / kEnvelopeScale) / kHalf;

double decibels(double level) { return 10 * std::log10(level); }

}  // namespace

double envelopeBinWidth(double distanceDb) {
  return kStep * std::hypot(kEnvelopeScale, distanceDb);
}

LevelHistogram::LevelHistogram(const std::vector<double>& referenceLevels)
    : counts_(referenceLevels.size() * kEnvelopeBins) {
  for (double level : referenceLevels) {
    const double dB = decibels(level);
    referenceDb_.push_back(std::isfinite(dB) ? dB : 0);
  }
}

int LevelHistogram::binOf(std::size_t i, double level) const {
  const double index = std::asinh((decibels(level) - referenceDb_[i]) / kEnvelopeScale) / kStep;
  // No level (-inf dB) and no number at all count at the bottom.
  if (!(index > -kHalf)) return 0;
  return std::min(static_cast<int>(std::lround(index)) + kHalf, kEnvelopeBins - 1);
}

void LevelHistogram::Batch::add(const std::vector<double>& levels) {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    bins_.push_back(static_cast<std::uint16_t>(histogram_.binOf(i, levels[i])));
  }
}

void LevelHistogram::Batch::count() {
  const std::size_t frequencies = histogram_.referenceDb_.size();
  if (frequencies == 0) return;
  const std::lock_guard<std::mutex> lock(histogram_.counting_);
  for (std::size_t k = 0; k < bins_.size(); ++k) {
    ++histogram_.counts_[(k % frequencies) * kEnvelopeBins + bins_[k]];
  }
  bins_.clear();
}

std::size_t nearestRank(double p, std::size_t count) {
  const auto rank = static_cast<long>(std::ceil(p / 100 * double(count)));
  return static_cast<std::size_t>(std::clamp(rank - 1, 0L, std::max(long(count) - 1, 0L)));
}

double LevelHistogram::percentileDb(std::size_t i, double p, std::size_t runs) const {
  // The runs below the wanted one, counted bin by bin.
  const std::uint64_t wanted = nearestRank(p, runs) + 1;
  const std::uint32_t* counts = &counts_[i * kEnvelopeBins];
  std::uint64_t below = 0;
  int bin = 0;
  while (bin < kEnvelopeBins - 1 && below + counts[bin] < wanted) below += counts[bin++];
  return referenceDb_[i] + kEnvelopeScale * std::sinh((bin - kHalf) * kStep);
}

}  // namespace analysis
