// The envelope's histograms. A positive double's bits, read as an integer, grow with its
// logarithm; the distance of a level's ratio to the reference from 1 in those bits is then
// itself written as a double, whose exponent and leading mantissa bits make the bin: fine
// near the reference and a fixed share of the distance further out, with no logarithm taken.
#include "analysis/envelope.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace analysis {

namespace {

constexpr std::int64_t kOneBits = 0x3ff0000000000000;  // the bits of 1.0
// Mantissa bits kept of the distance: bins 2^-kKept of it wide.
constexpr int kKept = 8;
// Distances below 2^kFinestExponent (about 1e-4 dB) fall in the central bin.
constexpr int kFinestExponent = 37;
// Exponents of the distance kept apart: 300 dB is about 2^58.6.
constexpr int kExponents = 22;
constexpr int kSide = kExponents << kKept;
constexpr int kCentre = kSide;
constexpr int kBins = 2 * kSide + 1;
constexpr std::uint64_t kFirstKey = std::uint64_t{1023 + kFinestExponent} << kKept;

// The bin of a ratio to the reference.
int binOfRatio(double ratio) {
  // No level and no number at all count at the bottom.
  if (!(ratio > 0)) return 0;
  const std::int64_t distance = std::bit_cast<std::int64_t>(ratio) - kOneBits;
  const std::uint64_t size = distance < 0 ? -static_cast<std::uint64_t>(distance) : distance;
  if (size < (std::uint64_t{1} << kFinestExponent)) return kCentre;
  const std::uint64_t key = std::bit_cast<std::uint64_t>(static_cast<double>(size)) >> (52 - kKept);
  const int step = static_cast<int>(std::min<std::uint64_t>(key - kFirstKey, kSide - 1)) + 1;
  return distance < 0 ? kCentre - step : kCentre + step;
}

// The distance, in the ratio's bits, at which a bin `step` from the centre begins.
double stepStart(int step) {
  if (step == 0) return 0;
  return std::bit_cast<double>((kFirstKey + std::uint64_t(step - 1)) << (52 - kKept));
}

// The ratio to the reference in dB at a distance in the ratio's bits.
double ratioDb(double distance) {
  const auto bits = kOneBits + static_cast<std::int64_t>(distance);
  return 10 * std::log10(std::bit_cast<double>(bits));
}

// The middle of a bin, in dB from the reference.
double middleDb(int bin) {
  const int step = std::abs(bin - kCentre);
  const double sign = bin < kCentre ? -1 : 1;
  if (step == 0) return 0;
  return ratioDb(sign * (stepStart(step) + stepStart(step + 1)) / 2);
}

}  // namespace

double envelopeBinWidth(double distanceDb) {
  const int bin = binOfRatio(std::pow(10.0, distanceDb / 10));
  const int step = std::abs(bin - kCentre);
  if (step == 0) {
    const double edge = ratioDb(double(std::uint64_t{1} << kFinestExponent));
    return 2 * edge;
  }
  return std::abs(ratioDb(stepStart(step + 1)) - ratioDb(stepStart(step)));
}

LevelHistogram::LevelHistogram(const std::vector<double>& referenceLevels)
    : counts_(referenceLevels.size() * kBins) {
  for (double level : referenceLevels) {
    // A reference of no level at all is taken as 1: the runs' levels then count about 0 dB.
    const double usable = std::isfinite(level) && level > 0 ? level : 1;
    reference_.push_back(usable);
    inverseReference_.push_back(1 / usable);
  }
}

void LevelHistogram::Batch::add(const std::vector<double>& levels) {
  const std::vector<double>& inverse = histogram_.inverseReference_;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    bins_.push_back(static_cast<std::uint16_t>(binOfRatio(levels[i] * inverse[i])));
  }
}

void LevelHistogram::Batch::count() {
  const std::size_t frequencies = histogram_.reference_.size();
  const std::lock_guard<std::mutex> lock(histogram_.counting_);
  // A frequency at a time: its runs' levels lie close together, so their bins share a few
  // cache lines.
  std::uint32_t* counts = histogram_.counts_.data();
  for (std::size_t i = 0; i < frequencies; ++i, counts += kBins) {
    for (std::size_t at = i; at < bins_.size(); at += frequencies) ++counts[bins_[at]];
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
  const std::uint32_t* counts = &counts_[i * kBins];
  std::uint64_t below = 0;
  int bin = 0;
  while (bin < kBins - 1 && below + counts[bin] < wanted) below += counts[bin++];
  return 10 * std::log10(reference_[i]) + middleDb(bin);
}

namespace {

// The values' grid: 2^-kValueKept of a value wide, magnitudes 2^kLeastExponent to
// 2^(kLeastExponent + kValueExponents).
constexpr int kValueKept = 14;
constexpr int kLeastExponent = -20;
constexpr int kValueExponents = 34;
constexpr int kValueSide = kValueExponents << kValueKept;
constexpr int kValueBins = 2 * kValueSide + 1;
constexpr std::uint64_t kLeastKey = std::uint64_t(1023 + kLeastExponent) << kValueKept;

int valueBin(double value) {
  // Not a number counts at the top.
  if (std::isnan(value)) return kValueBins - 1;
  const std::uint64_t key = std::bit_cast<std::uint64_t>(std::fabs(value)) >> (52 - kValueKept);
  if (key < kLeastKey) return kValueSide;
  const int step = static_cast<int>(std::min<std::uint64_t>(key - kLeastKey, kValueSide - 1)) + 1;
  return value < 0 ? kValueSide - step : kValueSide + step;
}

double valueMiddle(int bin) {
  const int step = std::abs(bin - kValueSide);
  if (step == 0) return 0;
  const auto start = [](int s) {
    return std::bit_cast<double>((kLeastKey + std::uint64_t(s - 1)) << (52 - kValueKept));
  };
  const double middle = (start(step) + start(step + 1)) / 2;
  return bin < kValueSide ? -middle : middle;
}

}  // namespace

ValueHistogram::ValueHistogram() : counts_(kValueBins) {}

void ValueHistogram::add(double value) {
  ++counts_[valueBin(value)];
  ++count_;
}

double ValueHistogram::percentile(double p) const {
  const std::uint64_t wanted = nearestRank(p, count_) + 1;
  std::uint64_t below = 0;
  int bin = 0;
  while (bin < kValueBins - 1 && below + counts_[bin] < wanted) below += counts_[bin++];
  return valueMiddle(bin);
}

}  // namespace analysis
