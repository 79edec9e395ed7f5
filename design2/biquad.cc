// The state-variable biquad: node levels, component values and the screen block.
#include "design2/biquad.h"

#include <array>
#include <string_view>

#include "common/console.h"

namespace suite {

const BiquadConstants& biquadConstants() {
  static const BiquadConstants constants = [] {
    const Real Rf = 1e4;
    const Real Cint = toSingle(1e-8);
    const Real Rf2 = Rf * Rf;
    const Real Cint2 = Cint * Cint;
    return BiquadConstants{Rf, Rf2, Cint, Rf / Cint, Rf2 / Cint, Rf / Cint2, Rf2 / Cint2};
  }();
  return constants;
}

namespace {

void keepGreater(Real& maximum, Real level) {
  if (level > maximum) maximum = level;
}

}  // namespace

void raiseNodeMaxima(NodeMaxima& maxima, Real sweepW, Real denomMagSq, Real prevLogGain) {
  const Real w2 = sweepW * sweepW;
  keepGreater(maxima.gLow, ln(sqrt(1 / denomMagSq)) + prevLogGain);
  keepGreater(maxima.gBand, ln(sqrt(w2 / denomMagSq)) + prevLogGain);
  keepGreater(maxima.gHigh, ln(sqrt((w2 * w2) / denomMagSq)) + prevLogGain);
}

void exponentiateNodeMaxima(NodeMaxima& maxima) {
  maxima.gLow = exp(maxima.gLow);
  maxima.gBand = exp(maxima.gBand);
  maxima.gHigh = exp(maxima.gHigh);
}

// R1, R2, R3 bring V1 and the two integrator outputs to a peak of 1; R5 and R4 set the loop to
// the denominator; R6, R7, R8 weight the three nodes into K times the numerator.
BiquadValues designBiquad(const NodeMaxima& maxima, const SectionState& section) {
  const BiquadConstants& c = biquadConstants();
  BiquadValues v;
  v.R1 = maxima.gHigh * c.Rf;
  v.R2 = (maxima.gBand * c.RfOverCint) / v.R1;
  v.R3 = (maxima.gLow / (v.R2 * v.R1)) * c.RfOverCint2;
  v.R5 = c.RfOverCint2 / ((v.R3 * v.R2) * section.D0);
  v.R4 = (((v.R1 + v.R5) / (v.R1 * v.R5)) * c.Rf2OverCint + c.RfOverCint) / (section.D1 * v.R2) -
         c.Rf;
  if (section.N2 != 0) v.R6 = c.Rf2 / ((section.K * section.N2) * v.R1);
  if (section.N1 != 0) v.R7 = c.Rf2OverCint / (((section.K * section.N1) * v.R2) * v.R1);
  if (section.N0 != 0) {
    v.R8 = c.Rf2OverCint2 / ((((section.K * section.N0) * v.R3) * v.R2) * v.R1);
  }
  return v;
}

BiquadValues denormalisedBiquad(BiquadValues values, Real freqScale) {
  values.R2 = values.R2 / freqScale;
  values.R3 = values.R3 / freqScale;
  return values;
}

namespace {

// Lines 1 to 8 end in a label; their value follows on the same line.
constexpr int kLabelledLines = 8;
constexpr std::array<std::string_view, 19> kSchematic = {
    "           ---------------R5------------------------------     R1= ",
    "          |                                              |     R2= ",
    "  INPUT   -----10K---       --0.01uf--      --0.01uf--   |     R3= ",
    "          |  _      |       |  _     |      |  _     |   |     R4= ",
    " ---R1------|-\\     |----R2---|-\\    |--R3----|-\\    |   |     R5= ",
    "            |  \\----          |  \\---|        |  \\-------|     R6= ",
    "            |  /  |           |  /   |        |  /   |         R7= ",
    "          --|+/   |V1       --|+/    |      --|+/    |         R8= ",
    "          |                 |        |      |        |",
    "          |                \\/        |     \\/  --R8--     ",
    "          ---------R4----------------         |           ",
    "          |                   |           ------10K--     ",
    "          10K                  ---R7------|  _       | ",
    "          |             V1                |-|-\\      | OUTPUT",
    "         \\/               --------R6------| |  \\----------",
    "                                            |  /          ",
    "                                          --|+/           ",
    "                                         |                ",
    "                                        \\/                ",
};

void printValue(Channel& channel, std::optional<Real> value) {
  if (value) {
    printItem(channel, single(*value), Then::LineEnd);
  } else {
    printItem(channel, "INFINITY", Then::LineEnd);
  }
}

}  // namespace

void printBiquad(BiquadValues values, Real freqScale) {
  Channel& out = screen();
  printLineEnd(out);
  // Denormalised between the two empty lines: a zero freqScale stops the program after one.
  values = denormalisedBiquad(values, freqScale);
  printLineEnd(out);
  const std::array<std::optional<Real>, kLabelledLines> labelled = {
      values.R1, values.R2, values.R3, values.R4, values.R5, values.R6, values.R7, values.R8};
  for (int line = 0; line < static_cast<int>(kSchematic.size()); ++line) {
    if (line < kLabelledLines) {
      printItem(out, kSchematic[line]);
      printValue(out, labelled[line]);
    } else {
      printItem(out, kSchematic[line], Then::LineEnd);
    }
  }
}

}  // namespace suite
