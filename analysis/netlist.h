// A circuit as parts between named nodes: resistors, capacitors and op-amps.
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace analysis {

// The node names every netlist shares: ground, the input driven with 1 V, the output read.
inline constexpr const char* kGround = "0";
inline constexpr const char* kInput = "in";
inline constexpr const char* kOutput = "out";

enum class PartKind { Resistor, Capacitor };

struct Part {
  std::string name;
  PartKind kind;
  std::string from, to;
  // The drawing gives the value on the part itself (a 10K, a 0.01uf): it is built as drawn.
  bool drawn = false;
};

// An op-amp: the output node and the two inputs.
struct Amplifier {
  std::string output, plus, minus;
};

struct Netlist {
  std::vector<Part> parts;
  std::vector<Amplifier> amplifiers;
};

// The value of each part, in the order of Netlist::parts: ohms or farads. kOpen leaves a part
// out; a resistor of 0 is a short (a wire).
using PartValues = std::vector<double>;
inline constexpr double kOpen = std::numeric_limits<double>::infinity();

inline bool isOpen(double value) { return value == kOpen; }
inline bool isShort(PartKind kind, double value) {
  return kind == PartKind::Resistor && value == 0;
}

// How an op-amp is modelled: a voltage-controlled source of a fixed gain, or a single pole
// (open-loop gain a0, gain-bandwidth gbw in Hz) with a capacitance between its inputs.
struct OpAmpModel {
  enum class Kind { Ideal, SinglePole };
  Kind kind = Kind::Ideal;
  double gain = 1e9;
  double a0 = 1e5;
  double gbw = 1e6;
  double inputCapacitance = 0;

  static OpAmpModel ideal() { return {}; }
  static OpAmpModel singlePole(double gbw, double a0 = 1e5, double inputCapacitance = 0) {
    return {Kind::SinglePole, 1e9, a0, gbw, inputCapacitance};
  }
};

}  // namespace analysis
