// Tests of the Monte Carlo engine on an RC low-pass whose yield is known in closed form.
#include "analysis/montecarlo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/envelope.h"

namespace analysis {
namespace {

// An RC low-pass buffered by a follower.
const Netlist kLowPass = {
    {{"R", PartKind::Resistor, "in", "p"}, {"C", PartKind::Capacitor, "p", "0"}},
    {{"out", "p", "out"}}};

constexpr double kR = 10e3, kC = 10e-9;
const double kCorner = 1 / (2 * std::numbers::pi * kR * kC);

// Passes while the gain at the corner frequency (the input's only frequency) stays above
// -3.0103 dB less `slackDb`, which holds while R C stays below a bound.
Judge cornerJudge(double slackDb) {
  return [slackDb](const std::vector<double>& levels) {
    RunMeasures m;
    m.deviationDb = std::abs(10 * std::log10(levels[0]) + 10 * std::log10(2.0));
    m.marginDb = slackDb - (-10 * std::log10(levels[0]) - 10 * std::log10(2.0));
    return m;
  };
}

MonteCarloInput lowPassInput(double rTolerance, double cTolerance, double slackDb) {
  MonteCarloInput input;
  input.stages = {{&kLowPass, {kR, kC}}};
  input.tolerances = {{rTolerance, cTolerance}};
  input.hertz = {kCorner};
  input.judge = cornerJudge(slackDb);
  return input;
}

// The largest factor on R C that keeps the corner's loss within 3.0103 + slack dB.
double allowedFactor(double slackDb) {
  return std::sqrt(std::pow(10.0, (10 * std::log10(2.0) + slackDb) / 10) - 1);
}

TEST(MonteCarlo, PartFactorsSpreadAsTheirDistributionSays) {
  double sum = 0, squares = 0, low = 2, high = 0;
  constexpr int kRuns = 100000;
  for (int r = 0; r < kRuns; ++r) {
    const double u = partFactor(7, r, {1, 2}, 0.05, Distribution::Uniform);
    low = std::min(low, u);
    high = std::max(high, u);
    const double g = partFactor(7, r, {1, 2}, 0.03, Distribution::Gaussian) - 1;
    sum += g;
    squares += g * g;
  }
  EXPECT_GE(low, 0.95);
  EXPECT_LE(high, 1.05);
  EXPECT_LT(low, 0.9501);
  EXPECT_GT(high, 1.0499);
  EXPECT_NEAR(sum / kRuns, 0, 3 * 0.01 / std::sqrt(kRuns) * 2);
  EXPECT_NEAR(std::sqrt(squares / kRuns), 0.01, 0.0002);
  // Different parts and seeds draw different values.
  EXPECT_NE(partFactor(7, 3, {0, 1}, 0.05, Distribution::Uniform),
            partFactor(7, 3, {1, 0}, 0.05, Distribution::Uniform));
  EXPECT_NE(partFactor(7, 3, {0, 1}, 0.05, Distribution::Uniform),
            partFactor(8, 3, {0, 1}, 0.05, Distribution::Uniform));
}

TEST(MonteCarlo, WilsonIntervalOfKnownCounts) {
  const struct {
    int passed, runs;
    double low, high;
  } cases[] = {{5, 10, 0.236593, 0.763407},
               {0, 10, 0, 0.277533},
               {10, 10, 0.722467, 1},
               {950, 1000, 0.934686, 0.961870}};
  for (const auto& c : cases) {
    const Interval i = wilsonInterval(c.passed, c.runs);
    EXPECT_NEAR(i.low, c.low, 1e-6) << c.passed << "/" << c.runs;
    EXPECT_NEAR(i.high, c.high, 1e-6) << c.passed << "/" << c.runs;
  }
}

TEST(MonteCarlo, PercentileByNearestRank) {
  const std::vector<double> sorted = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(sorted[nearestRank(1, sorted.size())], 1);
  EXPECT_EQ(sorted[nearestRank(50, sorted.size())], 5);
  EXPECT_EQ(sorted[nearestRank(99, sorted.size())], 10);
  ValueHistogram values;
  for (double value : sorted) values.add(value);
  EXPECT_NEAR(values.percentile(1), 1, 3.5e-5);
  EXPECT_NEAR(values.percentile(50), 5, 5 * 3.5e-5);
  EXPECT_NEAR(values.percentile(99), 10, 10 * 3.5e-5);
}

TEST(MonteCarlo, BoundsAdmitLevelsWithinThemAboutOneOrThePeak) {
  const LevelBounds fixed{{0.5, 0, 0.1}, {2, kOpen, 0.2}};
  LevelBounds ofPeak = fixed;
  ofPeak.ofPeak = true;
  const struct {
    std::vector<double> levels;
    bool fixed, ofPeak;
  } cases[] = {{{1, 5, 0.15}, true, false},  // the peak 5 lifts the bounds five times
               {{0.5, 0.5, 0.2}, true, false},
               {{0.49, 0, 0.15}, false, false},
               {{1, 0, 0.21}, false, false},
               {{6, 9, 1.5}, false, true},
               {{4, 9, 1.5}, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(fixed.admits(c.levels), c.fixed) << c.levels[0] << " " << c.levels[2];
    EXPECT_EQ(ofPeak.admits(c.levels), c.ofPeak) << c.levels[0] << " " << c.levels[2];
  }
}

TEST(MonteCarlo, YieldAndRankingAgreeWithTheClosedForm) {
  // R uniform within 5 %, C within 1 %: the run meets the judge while R C <= factor R0 C0.
  const double slack = 0.2, factor = allowedFactor(slack);
  MonteCarloInput input = lowPassInput(0.05, 0.01, slack);
  input.runs = 40000;
  const MonteCarloResult result = runMonteCarlo(input);
  // P(r c <= factor) for r uniform on [0.95, 1.05], c on [0.99, 1.01], by quadrature.
  const auto probability = [&](double rTol, double cTol) {
    const auto below = [&](double x) {
      return rTol == 0 ? double(x >= 1) : std::clamp((x - (1 - rTol)) / (2 * rTol), 0.0, 1.0);
    };
    if (cTol == 0) return below(factor);
    constexpr int kSteps = 20000;
    double sum = 0;
    for (int k = 0; k < kSteps; ++k)
      sum += below(factor / (1 - cTol + 2 * cTol * (k + 0.5) / kSteps));
    return sum / kSteps;
  };
  const auto within = [&](double measured, double expected) {
    const double sigma = std::sqrt(expected * (1 - expected) / input.runs);
    EXPECT_NEAR(measured, expected, 4 * sigma + 1e-12);
  };
  within(result.yield, probability(0.05, 0.01));
  EXPECT_LT(result.confidence.low, result.yield);
  EXPECT_GT(result.confidence.high, result.yield);
  // R costs more than C; each held exact gives the other's yield alone.
  ASSERT_EQ(result.ranking.size(), 2u);
  EXPECT_EQ(result.ranking[0].part, (PartIndex{0, 0}));
  within(result.ranking[0].yieldExact, probability(0, 0.01));
  within(result.ranking[1].yieldExact, probability(0.05, 0));
  // The judge's verdict as a bound on the level gives the same ranking.
  MonteCarloInput bounded = input;
  bounded.bounds = LevelBounds{{0.5 * std::pow(10.0, -slack / 10)}, {kOpen}};
  const MonteCarloResult byBounds = runMonteCarlo(bounded);
  ASSERT_EQ(byBounds.ranking.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(byBounds.ranking[k].part, result.ranking[k].part);
    EXPECT_EQ(byBounds.ranking[k].yieldExact, result.ranking[k].yieldExact);
  }
  // The worst run is the one with the largest R C, and R the part that put it out.
  ASSERT_FALSE(result.worst.empty());
  const WorstRun& worst = result.worst[0];
  EXPECT_LT(worst.measures.marginDb, 0);
  ASSERT_FALSE(worst.culprits.empty());
  EXPECT_EQ(worst.culprits[0].part, (PartIndex{0, 0}));
  EXPECT_GT(worst.culprits[0].change, 0.04);
  EXPECT_LE(worst.culprits[0].change, 0.05);
  for (size_t w = 1; w < result.worst.size(); ++w) {
    EXPECT_GE(result.worst[w].measures.marginDb, result.worst[w - 1].measures.marginDb);
  }
}

TEST(MonteCarlo, ExactPartsMeetEveryTimeAndLoosePartsRarely) {
  MonteCarloInput exact = lowPassInput(0, 0, 0.01);
  exact.runs = 1000;
  EXPECT_EQ(runMonteCarlo(exact).passed, 1000);
  MonteCarloInput loose = lowPassInput(0.2, 0.2, 0.01);
  loose.runs = 1000;
  loose.distribution = Distribution::Gaussian;
  const MonteCarloResult result = runMonteCarlo(loose);
  EXPECT_GT(result.passed, 350);
  EXPECT_LT(result.passed, 650);  // about half: R C above nominal fails
  EXPECT_LT(result.deviationDb[0], result.deviationDb[1]);
  EXPECT_LT(result.deviationDb[1], result.deviationDb[2]);
}

TEST(MonteCarlo, TheSameFiguresOnAnyNumberOfThreads) {
  MonteCarloInput input = lowPassInput(0.05, 0.05, 0.1);
  input.hertz = logGrid(kCorner / 10, kCorner * 10, 21);
  input.judge = [](const std::vector<double>& levels) {
    RunMeasures m;
    m.deviationDb = std::abs(10 * std::log10(levels[10]) + 3.0103);
    m.attenuationDb = -10 * std::log10(levels[20]);
    m.marginDb = 0.1 - m.deviationDb;
    return m;
  };
  input.runs = 3001;
  input.distribution = Distribution::Gaussian;
  input.threads = 1;
  const MonteCarloResult one = runMonteCarlo(input);
  for (int threads : {2, 7, 0}) {
    input.threads = threads;
    const MonteCarloResult many = runMonteCarlo(input);
    EXPECT_EQ(many.passed, one.passed) << threads;
    EXPECT_EQ(many.deviationDb, one.deviationDb) << threads;
    EXPECT_EQ(many.attenuationDb, one.attenuationDb) << threads;
    EXPECT_EQ(many.lowDb, one.lowDb) << threads;
    EXPECT_EQ(many.highDb, one.highDb) << threads;
    ASSERT_EQ(many.ranking.size(), one.ranking.size());
    for (size_t k = 0; k < one.ranking.size(); ++k) {
      EXPECT_EQ(many.ranking[k].part, one.ranking[k].part) << threads;
      EXPECT_EQ(many.ranking[k].yieldExact, one.ranking[k].yieldExact) << threads;
    }
    ASSERT_EQ(many.worst.size(), one.worst.size());
    for (size_t w = 0; w < one.worst.size(); ++w) EXPECT_EQ(many.worst[w].run, one.worst[w].run);
  }
  EXPECT_GT(one.passed, 0);
  EXPECT_LT(one.passed, input.runs);
  // The envelope brackets the nominal response.
  ASSERT_EQ(one.lowDb.size(), input.hertz.size());
  for (size_t i = 0; i < input.hertz.size(); ++i) {
    const double nominal = decibels(Complex(1) / Complex(1, input.hertz[i] / kCorner));
    EXPECT_LE(one.lowDb[i], nominal + 1e-5);
    EXPECT_GE(one.highDb[i], nominal - 1e-5);
  }
  EXPECT_LT(one.lowDb[20], one.highDb[20] - 0.1);
}

TEST(MonteCarlo, APartHeldExactAsIfItHadNoTolerance) {
  MonteCarloInput input = lowPassInput(0.05, 0.05, 0.1);
  input.stages.push_back({&kLowPass, {2 * kR, kC}});
  input.tolerances.push_back({0.01, 0.05});
  input.hertz = logGrid(kCorner / 10, kCorner * 10, 21);
  // At the sixth frequency the two nominal stages lose this much.
  const double x = input.hertz[5] / kCorner;
  const double nominalDb = -10 * std::log10(1 + x * x) - 10 * std::log10(1 + 4 * x * x);
  input.judge = [nominalDb](const std::vector<double>& levels) {
    RunMeasures m;
    m.deviationDb = std::abs(10 * std::log10(levels[5]) - nominalDb);
    m.marginDb = 0.05 - m.deviationDb;
    return m;
  };
  input.runs = 2000;
  const MonteCarloResult all = runMonteCarlo(input);
  input.judged.assign(input.hertz.size(), false);
  input.judged[5] = true;
  const MonteCarloResult judged = runMonteCarlo(input);
  EXPECT_GT(all.passed, 0);
  EXPECT_LT(all.passed, input.runs);
  ASSERT_EQ(judged.ranking.size(), 4u);
  ASSERT_EQ(all.ranking.size(), 4u);
  for (size_t k = 0; k < all.ranking.size(); ++k) {
    EXPECT_EQ(judged.ranking[k].part, all.ranking[k].part);
    EXPECT_EQ(judged.ranking[k].yieldExact, all.ranking[k].yieldExact);
  }
  EXPECT_GT(all.ranking[0].yieldExact, all.yield);
  // Each part held exact gives the yield of the same runs with that part's tolerance 0: the
  // rank-one update differs from solving again by rounding alone, and no run of a continuous
  // spread lies that close to the mask's edge.
  for (const PartCost& cost : all.ranking) {
    MonteCarloInput exact = input;
    exact.tolerances[cost.part.stage][cost.part.part] = 0;
    exact.rankParts = exact.envelope = false;
    EXPECT_EQ(runMonteCarlo(exact).yield, cost.yieldExact);
  }
  ASSERT_EQ(judged.worst.size(), all.worst.size());
  for (size_t w = 0; w < all.worst.size(); ++w) {
    ASSERT_EQ(judged.worst[w].culprits.size(), all.worst[w].culprits.size());
    for (size_t c = 0; c < all.worst[w].culprits.size(); ++c) {
      EXPECT_EQ(judged.worst[w].culprits[c].marginGainDb, all.worst[w].culprits[c].marginGainDb);
    }
  }
}

}  // namespace
}  // namespace analysis
