// The circuits the design programs draw, each as the netlist of its drawing.
#pragma once

#include <array>
#include <string_view>

#include "analysis/netlist.h"

namespace circuits {

enum class Circuit {
  MfbLowPass,
  MfbBandPass,
  MfbHighPass,
  FirstOrderLowPass,
  FirstOrderHighPass,
  TwinTInputDivider,
  TwinTOutputAmplifier,
  Biquad,
};

inline constexpr Circuit kAllCircuits[] = {
    Circuit::MfbLowPass,         Circuit::MfbBandPass,       Circuit::MfbHighPass,
    Circuit::FirstOrderLowPass,  Circuit::FirstOrderHighPass, Circuit::TwinTInputDivider,
    Circuit::TwinTOutputAmplifier, Circuit::Biquad,
};

// Coefficients of s^0, s^1 and s^2.
using Coefficients = std::array<double, 3>;

struct Drawing {
  Circuit circuit;
  std::string_view name;
  // Parts named as the drawing labels them; the nodes "in", "out" and "0" as in every netlist.
  analysis::Netlist netlist;
  // The sign with which the circuit realises each term of its section's numerator.
  Coefficients signs;
};

const Drawing& drawingOf(Circuit circuit);
std::string_view circuitName(Circuit circuit);

// The part's position in the drawing's netlist, or -1.
int partIndex(const Drawing& drawing, std::string_view name);

}  // namespace circuits
