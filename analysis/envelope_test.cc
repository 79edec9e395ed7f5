// Tests of the envelope's histograms against the exact nearest-rank percentiles.
#include "analysis/envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>

namespace analysis {
namespace {

double levelOf(double dB) { return std::pow(10.0, dB / 10); }

// Levels spread about -20 dB at three frequencies, narrowly, widely and far: each percentile
// from the histogram lies within half a bin of the sorted sample's, whichever threads counted.
TEST(LevelHistogram, PercentilesWithinHalfABin) {
  const double referenceDb = -20;
  const double spreadsDb[] = {0.05, 3, 120};
  const int runs = 20011;
  std::mt19937_64 random(5);
  std::vector<std::vector<double>> samples(std::size(spreadsDb));
  std::vector<std::vector<double>> levels(runs);
  for (int r = 0; r < runs; ++r) {
    for (size_t i = 0; i < std::size(spreadsDb); ++i) {
      const double dB = referenceDb + std::normal_distribution<double>(0.3, spreadsDb[i])(random);
      samples[i].push_back(dB);
      levels[r].push_back(levelOf(dB));
    }
  }
  LevelHistogram histogram(std::vector<double>(std::size(spreadsDb), levelOf(referenceDb)));
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      LevelHistogram::Batch batch(histogram);
      for (int r = t; r < runs; r += 3) {
        batch.add(levels[r]);
        if (r % 50 == 0) batch.count();
      }
      batch.count();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < std::size(spreadsDb); ++i) {
    std::sort(samples[i].begin(), samples[i].end());
    for (double p : {1.0, 50.0, 99.0}) {
      const double exact = samples[i][nearestRank(p, runs)];
      const double halfBin = envelopeBinWidth(exact - referenceDb) / 2;
      EXPECT_NEAR(histogram.percentileDb(i, p, runs), exact, halfBin * 1.01)
          << "spread " << spreadsDb[i] << " dB, percentile " << p;
    }
  }
  EXPECT_LT(envelopeBinWidth(0), 3e-4);
  for (double distance : {-200.0, -10.0, -0.5, 0.01, 1.0, 30.0, 250.0}) {
    EXPECT_LT(envelopeBinWidth(distance), 0.006 * std::abs(distance)) << distance;
  }
}

// No level at all and levels past the grid's reach count at its ends.
TEST(LevelHistogram, LevelsBeyondTheGridAtItsEnds) {
  LevelHistogram histogram({1.0});
  LevelHistogram::Batch batch(histogram);
  for (double level : {0.0, levelOf(-500), levelOf(400), levelOf(400)}) batch.add({level});
  batch.count();
  EXPECT_LT(histogram.percentileDb(0, 25, 4), -300);
  EXPECT_EQ(histogram.percentileDb(0, 50, 4), histogram.percentileDb(0, 25, 4));
  EXPECT_GT(histogram.percentileDb(0, 99, 4), 300);
}

// Deviations and attenuations as they come: each percentile within 0.0035 % of the sorted
// sample's, negative values and values near 0 too.
TEST(ValueHistogram, PercentilesWithinTheirBins) {
  std::mt19937_64 random(7);
  for (const double centre : {0.3, 60.0, -2.0, 0.0}) {
    SCOPED_TRACE(centre);
    std::vector<double> sample;
    ValueHistogram values;
    for (int k = 0; k < 30011; ++k) {
      const double value = centre + std::normal_distribution<double>(0, 0.5)(random);
      sample.push_back(value);
      values.add(value);
    }
    std::sort(sample.begin(), sample.end());
    EXPECT_EQ(values.count(), sample.size());
    for (double p : {1.0, 50.0, 99.0}) {
      const double exact = sample[nearestRank(p, sample.size())];
      EXPECT_NEAR(values.percentile(p), exact, 3.5e-5 * std::abs(exact) + 1e-6) << p;
    }
  }
}

}  // namespace
}  // namespace analysis
