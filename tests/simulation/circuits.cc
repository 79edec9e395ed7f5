// The circuits of the design programs as drawn, as netlists, and the responses they must give.
#include "tests/simulation/circuits.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// A two-terminal part between two nodes. A part without a fixed value takes the value printed
// under its name.
struct Part {
  std::string_view name;
  std::string_view from;
  std::string_view to;
  std::optional<double> fixed = std::nullopt;
};

struct Amplifier {
  std::string_view output;
  std::string_view plus;
  std::string_view minus;
};

struct Drawing {
  Circuit circuit;
  std::string_view name;
  // A piece of schematic text found in this drawing alone.
  std::string_view signature;
  std::vector<Part> parts;
  std::vector<Amplifier> amplifiers;
  // Sign of the realised s^0, s^1 and s^2 terms relative to the printed ones.
  Coefficients signs;
};

constexpr double Rf = 1e4;     // the biquad's 10K resistors
constexpr double Cint = 1e-8;  // the biquad's 0.01uf capacitors

const std::vector<Drawing>& drawings() {
  static const std::vector<Drawing> table = {
      // Input through R1 to A; R2 from A to the output, C1 to ground, R3 to the inverting
      // input; C2 from the inverting input to the output.
      {Circuit::MfbLowPass, "MFB low-pass", "R2           C2           |",
       {{"R1", "in", "a"}, {"R2", "a", "out"}, {"C1", "a", "0"}, {"R3", "a", "m"},
        {"C2", "m", "out"}},
       {{"out", "0", "m"}},
       {-1, -1, -1}},
      // Input through R1 to A; R2 to ground, C1 to the output, C2 to the inverting input; R3
      // from the inverting input to the output.
      {Circuit::MfbBandPass, "MFB band-pass", "C1           R3           |",
       {{"R1", "in", "a"}, {"R2", "a", "0"}, {"C1", "a", "out"}, {"C2", "a", "m"},
        {"R3", "m", "out"}},
       {{"out", "0", "m"}},
       {-1, -1, -1}},
      // Input through C1 to A; C2 to the output, R1 to ground, C3 to the inverting input; R2
      // from the inverting input to the output.
      {Circuit::MfbHighPass, "MFB high-pass", "C2           R2           |",
       {{"C1", "in", "a"}, {"C2", "a", "out"}, {"R1", "a", "0"}, {"C3", "a", "m"},
        {"R2", "m", "out"}},
       {{"out", "0", "m"}},
       {-1, -1, -1}},
      // Input through R1 to the inverting input; R2 and C in parallel to the output.
      {Circuit::FirstOrderLowPass, "first-order low-pass", "|----------R2---------------|",
       {{"R1", "in", "m"}, {"R2", "m", "out"}, {"C", "m", "out"}},
       {{"out", "0", "m"}},
       {-1, -1, -1}},
      // Input through C1 to the follower's input, which R1 ties to ground.
      {Circuit::FirstOrderHighPass, "first-order high-pass", "------------C1-------------| + /",
       {{"C1", "in", "p"}, {"R1", "p", "0"}},
       {{"out", "p", "out"}},
       {1, 1, 1}},
      // RA, RB divide the input into a follower that drives the network; the notch
      // amplifier's output is the circuit's output.
      {Circuit::TwinTInputDivider, "twin-T input divider", " --RA--| + /",
       {{"RA", "in", "f"}, {"RB", "f", "0"},
        {"R1", "x", "t1"}, {"R2", "t1", "j"}, {"C1", "t1", "out"},
        {"C3", "x", "t2"}, {"C4", "t2", "j"}, {"R3", "t2", "0"},
        {"C2", "j", "0"}, {"R7", "j", "p"}, {"R4", "p", "0"},
        {"R5", "n", "0"}, {"R6", "n", "out"}},
       {{"x", "f", "x"}, {"out", "p", "n"}},
       {1, 1, 1}},
      // The input drives the network; a non-inverting amplifier (RB to ground, RA from its
      // output) follows the notch amplifier.
      {Circuit::TwinTOutputAmplifier, "twin-T output amplifier", "----RB--------RA--",
       {{"R1", "in", "t1"}, {"R2", "t1", "j"}, {"C1", "t1", "y"},
        {"C3", "in", "t2"}, {"C4", "t2", "j"}, {"R3", "t2", "0"},
        {"C2", "j", "0"}, {"R7", "j", "p"}, {"R4", "p", "0"},
        {"R5", "n", "0"}, {"R6", "n", "y"},
        {"RB", "g", "0"}, {"RA", "g", "out"}},
       {{"y", "p", "n"}, {"out", "y", "g"}},
       {1, 1, 1}},
      // Summer V1 (R1 from the input, R5 from the second integrator, 10K feedback; R4 from the
      // first integrator and 10K to ground at its non-inverting input), two integrators V2 and
      // V3 (R2, R3 with 0.01uf), and the output summer (R6, R7, R8 with 10K feedback). The
      // s-term comes from the first integrator, which inverts it.
      {Circuit::Biquad, "biquad", "-----10K---       --0.01uf--      --0.01uf--",
       {{"R1", "in", "n1"}, {"R5", "v3", "n1"}, {"RF1", "v1", "n1", Rf},
        {"R4", "v2", "p1"}, {"RF2", "p1", "0", Rf},
        {"R2", "v1", "n2"}, {"CI1", "n2", "v2", Cint},
        {"R3", "v2", "n3"}, {"CI2", "n3", "v3", Cint},
        {"R6", "v1", "n4"}, {"R7", "v2", "n4"}, {"R8", "v3", "n4"}, {"RF3", "out", "n4", Rf}},
       {{"v1", "p1", "n1"}, {"v2", "0", "n2"}, {"v3", "0", "n3"}, {"out", "0", "n4"}},
       {1, -1, 1}},
  };
  return table;
}

const Drawing& drawingOf(Circuit circuit) {
  for (const auto& drawing : drawings()) {
    if (drawing.circuit == circuit) return drawing;
  }
  throw std::logic_error("circuit without a drawing");
}

std::string formatValue(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string partLine(const Part& part, const Values& values) {
  std::optional<double> value = part.fixed;
  if (!value) {
    auto printed = values.find(std::string(part.name));
    if (printed == values.end()) {
      throw std::runtime_error("no value printed for " + std::string(part.name));
    }
    if (!printed->second) return "";  // INFINITY: left out
    value = printed->second;
  }
  const std::string name(part.name);
  const std::string nodes = " " + std::string(part.from) + " " + std::string(part.to);
  if (name[0] == 'R' && *value == 0) return "V" + name + nodes + " DC 0\n";  // a short
  return name + nodes + " " + formatValue(*value) + "\n";
}

std::string_view biquadNumerator(const Coefficients& numerator) {
  const bool s2 = numerator[2] != 0, s1 = numerator[1] != 0, s0 = numerator[0] != 0;
  if (s2 && s0 && !s1) return "notch";
  if (s2 && !s1 && !s0) return "high-pass";
  if (s1 && !s2 && !s0) return "band-pass";
  if (s0 && !s2 && !s1) return "low-pass";
  return "mixed";
}

}  // namespace

std::string_view circuitName(Circuit circuit) { return drawingOf(circuit).name; }

std::optional<Circuit> recogniseCircuit(std::string_view text) {
  for (const auto& drawing : drawings()) {
    if (text.find(drawing.signature) != std::string_view::npos) return drawing.circuit;
  }
  return std::nullopt;
}

std::string describe(const PrintedSection& section) {
  std::string text(circuitName(section.circuit));
  switch (section.circuit) {
    case Circuit::TwinTInputDivider:
    case Circuit::TwinTOutputAmplifier: {
      auto r5 = section.values.find("R5");
      const bool follower = r5 != section.values.end() && !r5->second;
      return text + (follower ? ", k <= 1" : ", k > 1");
    }
    case Circuit::Biquad:
      return text + " " + std::string(biquadNumerator(section.numerator));
    default:
      return text;
  }
}

std::string writeNetlist(const PrintedSection& section) {
  const Drawing& drawing = drawingOf(section.circuit);
  std::string netlist = "* " + describe(section) + "\nVIN in 0 DC 0 AC 1\n";
  for (const auto& part : drawing.parts) netlist += partLine(part, section.values);
  int number = 1;
  for (const auto& amplifier : drawing.amplifiers) {
    netlist += "EOP" + std::to_string(number++) + " " + std::string(amplifier.output) + " 0 " +
               std::string(amplifier.plus) + " " + std::string(amplifier.minus) + " 1e9\n";
  }
  return netlist;
}

std::complex<double> expectedGain(const PrintedSection& section, double w) {
  const std::complex<double> s(0, w);
  Coefficients numerator = section.numerator;
  // The first-order high-pass is a follower behind C1 and R1: its gain is 1 whatever K is,
  // so it realises s/(s + d0) and not the printed numerator.
  if (section.circuit == Circuit::FirstOrderHighPass) numerator = {0, 1, 0};
  const Coefficients& signs = drawingOf(section.circuit).signs;
  const auto& d = section.denominator;
  const std::complex<double> top =
      signs[0] * numerator[0] + signs[1] * numerator[1] * s + signs[2] * numerator[2] * s * s;
  return top / (d[0] + d[1] * s + d[2] * s * s);
}

double poleFrequency(const Coefficients& denominator) {
  if (denominator[2] != 0) return std::sqrt(denominator[0] / denominator[2]);
  return denominator[0] / denominator[1];
}
