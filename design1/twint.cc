// The twin-T notch: a twin-T network with positive feedback, for sections N2*s^2 + N0.
#include "design1/twint.h"

#include <string>
#include <string_view>

#include "common/console.h"
#include "design1/drawing.h"

namespace suite {

namespace {

constexpr double kTwoNinths = 0.2222222222222222;
constexpr double kTwoThirds = 0.6666666666666666;
// R5 of a follower: stands for an open circuit.
constexpr double kOpenCircuit = 1E10;
// RA in final units: fixed, and written as it stands.
constexpr int kRA = 4700;
// The columns of the value lines' second and third items.
constexpr int kSecondColumn = 25;
constexpr int kThirdColumn = 50;

constexpr std::string_view kInputDividerDrawing[] = {
    R"(                          -------C1------------------------)",
    R"(    --------------        |                               |)",
    R"(   |             |   --R1---R2--    -----R5-------R6------|)",
    R"(   |    -        |   |          |   |        |      -     |)",
    R"(   |   |  \      |   |          |  --        |     |  \   |)",
    R"(    ---| - \      ---|          |  \/         -----| - \  |)",
    R"(       |    \ ___|   |          |                  |    \ _____)",
    R"(       |    /        --C3---C4-----------R7------  |    /    )",
    R"( --RA--| + /              |         |            |-| + /    )",
    R"(     | |  /               R3        C2           R4|  /    )",
    R"(    RB  -                 |         |            |  -    )",
    R"(     |                   --        --            --    )",
    R"(     --                  \/        \/            \/            )",
    R"(     \/ )",
};

constexpr std::string_view kOutputAmplifierDrawing[] = {
    R"(         -------C1------------------------)",
    R"(         |                               |)",
    R"(    --R1---R2--    -----R5-------R6------|)",
    R"(    |          |   |        |      -     |)",
    R"(    |          |  --        |     |  \   |        _      )",
    R"( ---|          |  \/         -----| - \  |       |  \     )",
    R"(    |          |                  |    \ ________| + \     )",
    R"(    --C3---C4-----------R7------  |    /         |    \_______ )",
    R"(         |         |            |-| + /          |    /  |      )",
    R"(         R3        C2           R4|  /        ---| - /   |      )",
    R"(         |         |            |  -          |  |_ /    |      )",
    R"(        --        --            --            |          |      )",
    R"(        \/        \/            \/     ----RB--------RA--    )",
    R"(                                       \/)",
};

// The network's loop gain k sets the amplifier after it. With k <= 1 that amplifier is a
// follower and the divider R7, R4 takes the gain down by exactly k; R7 comes from the R4 the
// network was designed with, so the network keeps its load.
void designNotchAmplifier(Components& values) {
  const Real k = values.loopGain;
  if (k <= 1) {
    values.R7 = toSingle(1 - k) * values.R4;
    values.R4 = k * values.R4;
    values.R6 = 0;
    values.R5 = kOpenCircuit;
  } else {
    values.R7 = 0;
    values.R5 = 1;
    values.R6 = toSingle(k - 1) * values.R5;
  }
}

void writeResistor(Channel& channel, std::string_view label, Real value) {
  printItem(channel, label);
  printItem(channel, single(kTwinTImpedanceScale * value));
}

void writeCapacitor(Channel& channel, std::string_view label, Real value, Real freqScale) {
  printItem(channel, label);
  printItem(channel, single(value / (kTwinTImpedanceScale * freqScale)));
}

void writeR5(Channel& channel, const Components& values) {
  if (values.loopGain > 1) {
    writeResistor(channel, "R5= ", values.R5);
  } else {
    printItem(channel, "R5= INFINITY");
  }
}

// Five lines, items at columns 1, kSecondColumn and kThirdColumn; RB is formed after its label.
void writeValueLines(const SectionState& section, Real freqScale, Components& v) {
  Channel& out = screen();
  writeResistor(out, "R1= ", v.R1);
  printTab(out, kSecondColumn);
  writeResistor(out, "R2= ", v.R2);
  printTab(out, kThirdColumn);
  writeResistor(out, "R3= ", v.R3);
  printLineEnd(out);
  writeResistor(out, "R4= ", v.R4);
  printTab(out, kSecondColumn);
  writeR5(out, v);
  printTab(out, kThirdColumn);
  writeResistor(out, "R6= ", v.R6);
  printLineEnd(out);
  writeResistor(out, "R7= ", v.R7);
  printTab(out, kSecondColumn);
  writeCapacitor(out, "C1= ", v.C1, freqScale);
  printTab(out, kThirdColumn);
  writeCapacitor(out, "C2= ", v.C2, freqScale);
  printLineEnd(out);
  writeCapacitor(out, "C3= ", v.C3, freqScale);
  printTab(out, kSecondColumn);
  writeCapacitor(out, "C4= ", v.C4, freqScale);
  printTab(out, kThirdColumn);
  printItem(out, "RA= " + std::to_string(kRA), Then::LineEnd);
  printItem(out, "RB= ");
  v.RB = designRB(section, v);
  printItem(out, single(v.RB), Then::LineEnd);
}

}  // namespace

void designTwinT(const SectionState& section, Components& v) {
  // The reciprocal of the pole Q.
  const Real damping = section.D1 / sqrt(section.D0);
  // The zero ratio: the squared ratio of the notch frequency to the pole frequency.
  const Real n = section.N0 / (section.N2 * section.D0);
  v.R1 = (1 + n) / (3 * n);
  v.R2 = 2 * v.R1;
  v.R3 = kTwoNinths * n + kTwoNinths;
  v.R4 = 4.5 * v.R3;
  v.C1 = 4.5 * n / (sqrt(section.D0) * (n + 1));
  v.C2 = kTwoNinths * v.C1;
  v.C3 = kTwoThirds * v.C1 / n;
  v.C4 = 0.5 * v.C3;
  v.loopGain = toSingle(kTwoThirds * (2.5 - damping) * (n + 1) / n);
  designNotchAmplifier(v);
  v.hfGain = (1 + v.R6 / v.R5) * v.R4 * v.C3 * v.C4 /
             ((v.R4 + v.R7) * (v.C2 * v.C3 + v.C3 * v.C4 + v.C2 * v.C4));
  v.RA = kRA;
}

bool inputDividerVariant(const SectionState& section, const Components& values) {
  return toSingle(section.K * section.N2) <= values.hfGain;
}

Real designRB(const SectionState& section, const Components& values) {
  const Real G = values.hfGain;
  if (inputDividerVariant(section, values)) {
    return values.RA * section.K * section.N2 / (G - section.K * section.N2);
  }
  return values.RA * G / (section.K * section.N2 - G);
}

void showTwinT(const SectionState& section, const TransferFunction& filter, Components& values) {
  designTwinT(section, values);
  drawSchematic(screen(), inputDividerVariant(section, values)
                              ? std::span<const std::string_view>(kInputDividerDrawing)
                              : std::span<const std::string_view>(kOutputAmplifierDrawing));
  writeValueLines(section, filter.freqScale, values);
}

void printTwinTValues(const SectionState& section, const Components& values) {
  Channel& out = printer();
  if (inputDividerVariant(section, values)) {
    writeResistor(out, "R4= ", values.R4);
    printTab(out, kSecondColumn);
  }
  writeR5(out, values);
  printTab(out, kThirdColumn);
}

}  // namespace suite
