// Tests of the nodal analysis against circuits whose response is known in closed form.
#include "analysis/mna.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace analysis {
namespace {

// Nodes are joined by name alone, with "in" driven, "out" read and "0" as ground. A part holds no
// value here: values come in a separate list, in the order of the netlist's parts.
Part R(const char* name, const char* from, const char* to) {
  return {name, PartKind::Resistor, from, to};
}
Part C(const char* name, const char* from, const char* to) {
  return {name, PartKind::Capacitor, from, to};
}

// The allowance scales with the expected value, so an expected zero would demand an exact match. A
// NaN result fails, since no comparison with it holds.
void expectClose(Complex got, Complex want, double relative = 1e-12) {
  EXPECT_LE(std::abs(got - want), relative * std::abs(want)) << got << " against " << want;
}

// An inverting amplifier, R1 in, R2 and C2 in parallel from the output back.
const Netlist kInverting = {{R("R1", "in", "m"), R("R2", "m", "out"), C("C2", "m", "out")},
                            {{"out", "0", "m"}}};

TEST(AcCircuit, PassiveDividers) {
  const Netlist rc = {{R("R", "in", "out"), C("C", "out", "0")}, {}};
  const AcCircuit circuit(rc, {1e3, 1e-6}, {OpAmpModel::ideal()});
  for (double w : {0.0, 1e2, 1e3, 1e5}) {
    expectClose(circuit.gain({1e3, 1e-6}, w), 1.0 / Complex(1, w * 1e-3));
    // The circuit was built with 1e3, yet the values given to gain() decide the response: the time
    // constant doubles from 1e-3 to 2e-3 s without rebuilding.
    expectClose(circuit.gain({2e3, 1e-6}, w), 1.0 / Complex(1, w * 2e-3));
  }
}

// The correction 4 / A is 4e-9, far above the relative allowance of 1e-12, so a model with
// infinite gain would fail here. The open capacitor leaves R2 alone in the feedback.
TEST(AcCircuit, IdealOpAmpKeepsItsFiniteGain) {
  const double A = 1e9, r1 = 1e4, r2 = 3e4;
  const AcCircuit circuit(kInverting, {r1, r2, kOpen}, {OpAmpModel::ideal()});
  // -R2/R1 / (1 + (1 + R2/R1) / A)
  expectClose(circuit.gain({r1, r2, kOpen}, 10), -3 / (1 + 4 / A));
}

TEST(AcCircuit, SinglePoleOpAmpInAFollower) {
  const Netlist follower = {{R("RL", "out", "0")}, {{"out", "in", "out"}}};
  const double a0 = 1e5, gbw = 1e6;
  const AcCircuit circuit(follower, {1e3}, {OpAmpModel::singlePole(gbw, a0)});
  for (double hertz : {10.0, 1e4, 1e6, 1e7}) {
    // The pole lies at gbw / a0 = 10 Hz, where a is 1e5 / (1 + j). At 1e6 Hz a is close to -j, and
    // the follower's gain has dropped to about 0.71 in magnitude.
    const Complex a = a0 / Complex(1, hertz * a0 / gbw);
    expectClose(circuit.gain({1e3}, 2 * std::numbers::pi * hertz), a / (1.0 + a));
  }
}

TEST(AcCircuit, InputCapacitanceLoadsTheSource) {
  // The follower's capacitance between its inputs from the input to the output.
  const Netlist follower = {{R("RS", "in", "p")}, {{"out", "p", "out"}}};
  // The follower drives both ends of the capacitance almost alike, so little of it is felt. At w
  // the amplifier's gain is about 6.3e5 and w * rs * cin is 10, which shifts the response by about
  // 1.6e-5, above the 1e-6 asked for.
  const double rs = 1e6, cin = 1e-9, w = 1e4;
  const AcCircuit with(follower, {rs}, {OpAmpModel::singlePole(1e9, 1e9, cin)});
  const AcCircuit without(follower, {rs}, {OpAmpModel::singlePole(1e9, 1e9)});
  EXPECT_GT(std::abs(with.gain({rs}, w) - without.gain({rs}, w)), 1e-6);
}

TEST(AcCircuit, ShortsAndOpensFollowTheValuesItIsBuiltWith) {
  const AcCircuit shorted(kInverting, {1e4, 0, 1e-9}, {OpAmpModel::ideal()});
  // The short joins m to the output, while the op-amp makes the output -A times m; only zero
  // satisfies both.
  EXPECT_LT(std::abs(shorted.gain({1e4, 0, 1e-9}, 1e3)), 1e-8);
  EXPECT_EQ(shorted.unknowns(), 3 + 1 + 1 + 1);  // in, m, out; the input, the wire, the op-amp
  const AcCircuit open(kInverting, {1e4, kOpen, 1e-9}, {OpAmpModel::ideal()});
  const double w = 1e3;
  // With R2 open the stage integrates: R1 * C2 is 1e-5 s, so the gain at w is 100j. The op-amp's
  // finite gain alone causes a relative error near 100 / 1e9 = 1e-7, hence the wider allowance of
  // 1e-6.
  expectClose(open.gain({1e4, kOpen, 1e-9}, w), -1.0 / Complex(0, w * 1e-5), 1e-6);
}

TEST(AcCircuit, AmplifierOutputsEndWithTheOutput) {
  const Netlist twoStages = {
      {R("R1", "in", "m"), R("R2", "m", "a"), R("R3", "a", "n"), R("R4", "n", "out")},
      {{"a", "0", "m"}, {"out", "0", "n"}}};
  const PartValues values = {1e3, 2e3, 1e3, 5e3};
  // One model serves both op-amps.
  const AcCircuit circuit(twoStages, values, {OpAmpModel::ideal()});
  const auto levels = circuit.amplifierOutputs(values, 1);
  ASSERT_EQ(levels.size(), 3u);
  // The stages give -2 and then -2 * -5 = 10. Finite op-amp gain takes about 9e-8 off the second,
  // just inside the 1e-7 allowed.
  EXPECT_NEAR(levels[0].real(), -2, 1e-7);
  EXPECT_NEAR(levels[1].real(), 10, 1e-7);
  EXPECT_EQ(levels[2], levels[1]);
}

TEST(AcCircuit, LevelPolynomialsGiveTheSquaredMagnitudeOfTheSolvedGain) {
  // One, two and three capacitors: two, three (one on the negative real axis) and four points.
  const Netlist rc = {{R("R", "in", "out"), C("C", "out", "0")}, {}};
  const Netlist sallenKey = {{R("R1", "in", "a"), R("R2", "a", "p"), C("C1", "a", "out"),
                              C("C2", "p", "0")},
                             {{"out", "p", "out"}}};
  const Netlist twinT = {{R("R1", "in", "a"), R("R2", "a", "p"), C("C3", "a", "0"),
                          C("C1", "in", "b"), C("C2", "b", "p"), R("R3", "b", "0")},
                         {{"out", "p", "out"}}};
  const struct {
    const Netlist* netlist;
    PartValues values;
  } cases[] = {{&rc, {1e3, 1e-6}},
               {&sallenKey, {10e3, 22e3, 20e-9, 1e-9}},
               {&twinT, {10e3, 10e3, 20e-9, 10e-9, 10e-9, 5e3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.netlist->parts.size());
    const AcCircuit circuit(*c.netlist, c.values, {OpAmpModel::ideal()});
    // The workspace and the polynomials are reused at all three radii, so anything left over from
    // one call would show in the next.
    AcCircuit::Workspace room;
    LevelPolynomials polynomials;
    // About the values' own radius and off it, as the Monte Carlo runs sample their builds.
    for (double off : {1.0, 1.3, 0.7}) {
      const double radius = circuit.radiusOf(c.values) * off;
      circuit.levelPolynomials(c.values, radius, room, polynomials);
      // 1e4 rad/s is the twin-T's notch: its level there stays deep.
      for (double w : {10.0, 3e3, 1e4, 4e4, 1e6}) {
        const double want = std::norm(circuit.gain(c.values, w));
        const double y = w / radius;
        // The level must not depend on the radius chosen for sampling. The fixed 1e-24 takes over
        // as the larger allowance once the level is below 1e-13, where a purely relative one would
        // leave no room for rounding.
        EXPECT_NEAR(polynomials.level(y * y), want, 1e-11 * want + 1e-24) << w << " off " << off;
      }
    }
  }
}

// The Monte Carlo runs rely on this to judge a run with one part back at its nominal value without
// solving the stage again.
TEST(AcCircuit, AChangedPartsPolynomialsAsIfSolvedWithItsValue) {
  // A twin-T notch (four points) with an open part and a shorted one, which have no stamp to
  // change; a Sallen-Key low-pass (three points, one on the real axis).
  const Netlist twinT = {{R("R1", "i", "a"), R("R2", "a", "p"), C("C3", "a", "0"),
                          C("C1", "i", "b"), C("C2", "b", "p"), R("R3", "b", "0"),
                          C("CX", "p", "0"), R("RX", "in", "i")},
                         {{"out", "p", "out"}}};
  const Netlist sallenKey = {{R("R1", "in", "a"), R("R2", "a", "p"), C("C1", "a", "out"),
                              C("C2", "p", "0")},
                             {{"out", "p", "out"}}};
  const struct {
    const Netlist* netlist;
    PartValues values;
    int changed;  // the first parts
  } cases[] = {{&twinT, {10e3, 11e3, 20e-9, 10e-9, 9e-9, 5e3, kOpen, 0}, 6},
               {&sallenKey, {10e3, 22e3, 20e-9, 1e-9}, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.netlist->parts.size());
    const AcCircuit circuit(*c.netlist, c.values, {OpAmpModel::ideal()});
    const double radius = 1.1e4;
    std::vector<AcCircuit::PartChange> changes;
    for (int part = 0; part < c.changed; ++part) {
      // The changes grow from none for part 0 to 20% for part 5, whose 5e3 becomes 6e3. They are
      // added in part order from 0, which is why changed[] can be indexed by part below.
      changes.push_back({part, c.values[part] * (1 + 0.04 * part)});
    }
    AcCircuit::Workspace room;
    LevelPolynomials own, direct;
    std::vector<LevelPolynomials> changed;
    circuit.levelPolynomials(c.values, radius, changes, room, own, changed);
    ASSERT_EQ(changed.size(), changes.size());
    circuit.levelPolynomials(c.values, radius, room, direct);
    for (double w : {10.0, 9e3, 1e4, 1.2e4, 1e6}) {
      const double q = (w / radius) * (w / radius);
      // Exact equality: asking for changed parts as well must not alter the circuit's own
      // polynomials by even a rounding.
      EXPECT_EQ(own.level(q), direct.level(q));
      for (const auto& change : changes) {
        PartValues other = c.values;
        other[change.part] = change.value;
        LevelPolynomials solved;
        circuit.levelPolynomials(other, radius, room, solved);
        const double want = solved.level(q);
        EXPECT_NEAR(changed[change.part].level(q), want, 1e-10 * want + 1e-24)
            << "part " << change.part << " at " << w;
      }
    }
  }
  const AcCircuit circuit(twinT, cases[0].values, {OpAmpModel::ideal()});
  AcCircuit::Workspace room;
  LevelPolynomials own;
  std::vector<LevelPolynomials> changed;
  // Parts 6 and 7 were built open and shorted. Ordinary new values do not help, because the choice
  // of stamp was made when the circuit was built.
  EXPECT_THROW(circuit.levelPolynomials(cases[0].values, 1e4, {{6, 1e-9}}, room, own, changed),
               std::invalid_argument);
  EXPECT_THROW(circuit.levelPolynomials(cases[0].values, 1e4, {{7, 1}}, room, own, changed),
               std::invalid_argument);
}

// The netlist has three parts and one op-amp, so two values are too few, and so is an empty list
// of models.
TEST(AcCircuit, RefusesMismatchedValuesAndModels) {
  EXPECT_THROW(AcCircuit(kInverting, {1, 2}, {OpAmpModel::ideal()}), std::invalid_argument);
  EXPECT_THROW(AcCircuit(kInverting, {1, 2, 3}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace analysis
