// The AC response of a netlist by modified nodal analysis, in complex double precision.
#pragma once

#include <complex>
#include <map>
#include <string>
#include <vector>

#include "analysis/netlist.h"

namespace analysis {

using Complex = std::complex<double>;

// The gains of a circuit as ratios of polynomials in u = s / radius (coefficients from the
// lowest power up), which evaluate at any number of frequencies without solving again.
struct RationalResponse {
  double radius = 1;
  std::vector<Complex> denominator;
  // Each amplifier's output, in the order of Netlist::amplifiers, then V(out).
  std::vector<std::vector<Complex>> numerators;

  Complex at(size_t output, double omega) const;
  Complex gain(double omega) const { return at(numerators.size() - 1, omega); }
};

// A netlist prepared for solving: nodes numbered and every part's place in the equations
// found once. Which parts are open and which are shorts comes from the values it is built
// with; any values with the same opens and shorts can then be solved, from any thread.
class AcCircuit {
 public:
  // One model for every amplifier, or one each in the order of Netlist::amplifiers.
  AcCircuit(const Netlist& netlist, const PartValues& values,
            const std::vector<OpAmpModel>& models);

  // V(out) / V(in) at angular frequency omega (rad/s).
  Complex gain(const PartValues& values, double omega) const;

  // The voltage at every amplifier's output, in the order of Netlist::amplifiers, for 1 V at
  // the input; then V(out) last.
  std::vector<Complex> amplifierOutputs(const PartValues& values, double omega) const;

  // The same gains as polynomials: the circuit solved at as many points of a circle about the
  // origin as the polynomials have coefficients, their coefficients found by a discrete
  // Fourier transform. The circle's radius lies among the circuit's own time constants, so
  // the op-amps must have fixed gains: a single pole's time constant lies far from the
  // circuit's and would cost the coefficients their precision (std::logic_error).
  RationalResponse rational(const PartValues& values) const;
  bool fixedGains() const;

  int unknowns() const { return size_; }

 private:
  struct TwoTerminal {
    int part, a, b;  // a, b: node numbers, -1 for ground
  };
  struct Branch {
    int a, b, row;  // a wire from a to b: V(a) - V(b) = 0
  };
  struct Source {
    int output, plus, minus, row;  // ideal: V(out) = gain (V(+) - V(-))
    int pole;                      // single pole: the internal node, else -1
    OpAmpModel model;
  };

  // The unknowns at complex frequency s, and the determinant of the equations.
  std::vector<Complex> solve(const PartValues& values, Complex s, Complex* determinant) const;
  int nodeOf(const std::string& name);

  std::map<std::string, int> nodes_;
  std::vector<TwoTerminal> conductances_, capacitors_;
  std::vector<Branch> wires_;
  std::vector<Source> sources_;
  int inputRow_ = 0;
  int input_ = -1;
  int output_ = -1;
  int size_ = 0;
};

}  // namespace analysis
