// Tests of the responses, op-amp needs, sensitivities and standard values of a stage.
#include "analysis/response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/refit.h"

namespace analysis {
namespace {

// A non-inverting amplifier of gain 1 + RF/RG behind an RC low-pass.
const Netlist kStage = {{{"R", PartKind::Resistor, "in", "p"},
                         {"C", PartKind::Capacitor, "p", "0"},
                         {"RG", PartKind::Resistor, "m", "0"},
                         {"RF", PartKind::Resistor, "out", "m"}},
                        {{"out", "p", "m"}}};

Stage stage(double r = 1e4, double c = 15.9e-9) { return {&kStage, {r, c, 1e4, 1e4}}; }

TEST(Response, SinglePoleGainBandwidthMeetsTheErrorExactly) {
  const std::vector<double> hertz = logGrid(10, 1e4, 50);
  const double gbw = neededGainBandwidth(stage(), 0, 1e5, 0.1, hertz);
  // A noise gain of 2 loses 0.1 dB at 10 kHz when GBW is about 2 * 10 kHz / 0.153.
  EXPECT_GT(gbw, 1e5);
  EXPECT_LT(gbw, 2e5);
  const auto errorAt = [&](double bandwidth) {
    return worstDeviation(stageGains(stage(), {OpAmpModel::singlePole(bandwidth)}, hertz),
                          stageGains(stage(), {OpAmpModel::ideal()}, hertz));
  };
  EXPECT_LE(errorAt(gbw), 0.1);
  EXPECT_GT(errorAt(gbw / 1.001), 0.1);
}

TEST(Response, SlewRateOfTheLargestLevelTimesFrequency) {
  const std::vector<double> hertz = {100, 1000};
  EXPECT_DOUBLE_EQ(slewRate({2.0, 0.5}, hertz, 1), 2 * std::numbers::pi * 500);
  EXPECT_DOUBLE_EQ(slewRate({2.0, 0.5}, hertz, 3), 2 * std::numbers::pi * 1500);
}

TEST(Response, AmplifierLevelsAndGainAgree) {
  const std::vector<double> hertz = {1e3};
  const auto levels = amplifierLevels(stage(), {OpAmpModel::ideal()}, hertz);
  const auto gains = stageGains(stage(), {OpAmpModel::ideal()}, hertz);
  ASSERT_EQ(levels[0].size(), 2u);
  EXPECT_EQ(levels[0][0], gains[0]);
}

TEST(Response, SensitivitiesOfTheRcPole) {
  const auto s = sensitivities(stage(), {logGrid(10, 1e6, 41)});
  ASSERT_EQ(s.size(), 4u);
  // Far above the pole |H| falls as 1 / (R C); the gain 1 + RF/RG splits evenly.
  EXPECT_NEAR(s[0].value, -1, 1e-3);
  EXPECT_NEAR(s[1].value, -1, 1e-3);
  EXPECT_NEAR(s[2].value, -0.5, 1e-6);
  EXPECT_NEAR(s[3].value, 0.5, 1e-6);
}

TEST(Refit, NeverWorseThanNearestAndCloserOnAnOddValue) {
  const std::vector<double> hertz = logGrid(100, 3e3, 30);
  const Stage designed = stage(12345, 12.9e-9);  // pole near 1 kHz, neither on a series
  const std::vector<Complex> target = stageGains(designed, {OpAmpModel::ideal()}, hertz);
  RefitInput input{
      {designed}, {hertz}, {target}, hertz, [&](const std::vector<std::vector<Complex>>& gains) {
        return worstDeviation(gains[0], target);
      }};
  const PartSeries series{Series::E24, Series::E6};
  const RefitResult result = refitCascade(input, series);
  const double nearest =
      worstDeviation(stageGains({&kStage, nearestValues(kStage, designed.values, series)},
                                {OpAmpModel::ideal()}, hertz),
                     target);
  EXPECT_LT(result.error, nearest);
  EXPECT_FALSE(result.nearestKept);
  for (double value : result.values[0]) {
    const Series s = value > 1 ? series.resistors : series.capacitors;
    EXPECT_DOUBLE_EQ(nearestValue(value, s), value) << value << " is not a series value";
  }
  EXPECT_GE(result.values[0][0], series.minOhms);
  EXPECT_LE(result.values[0][0], series.maxOhms);
}

}  // namespace
}  // namespace analysis
