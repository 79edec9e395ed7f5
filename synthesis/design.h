// From a requirement to a filter: the order, the prototype, the frequency transformation, the
// sections with their zeros, and the order in which the filter file lists them.
#pragma once

#include <complex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "synthesis/order.h"
#include "synthesis/prototype.h"
#include "synthesis/requirement.h"

namespace synthesis {

// A section of the cascade in normalised frequency: one real pole (first order), or a
// quadratic's two poles, a conjugate pair (the upper member first) or two real ones.
struct Section {
  bool firstOrder = false;
  std::complex<double> poles[2];
  std::optional<double> zero;  // a finite zero pair ±j·zero of this section
  bool fromRealPole = false;   // a band filter's section from the prototype's real pole

  double naturalFrequency() const;  // f0 in normalised frequency: √D0 (|pole| first order)
  double quality() const;           // Q = √D0 / D1; 0 for a first-order section
};

// The filter as the filter file lists it.
struct Filter {
  Response response = Response::LowPass;
  Approximation approximation = Approximation::Butterworth;
  std::vector<Section> sections;  // in file order
  int originZeros = 0;            // zeros at s = 0, listed after the finite ones
  double gain = 1;                // overallGain: the passband's peaks at gain 1
  double freqScale = 1;           // 2π·(the reference frequency in Hz)
  double sweepScale = 1;

  int poleCount() const;
  int zeroCount() const;
};

// The largest order of each approximation: where its formulas stay accurate, and what the
// filter file holds for the response (99 roots).
int largestOrder(Response response, Approximation approximation);

struct DesignError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Design {
  Filter filter;
  // What the requirement file gets: the requirement with the order chosen, the ripple the
  // design has at its passband edges, and the stopband it reaches when the requirement had
  // none for an order-given inverse Chebyshev or elliptic filter.
  Requirement achieved;
};

// The first thing that keeps the requirement from a design, as one line; "" when it can be
// designed. Adds to requirementProblem what each approximation needs.
std::string designProblem(const Requirement& requirement);

// Throws DesignError with designProblem's line, or for an order beyond largestOrder.
Design designFilter(const Requirement& requirement);

// The prototype's stopband edge for the requirement's edges (the nearer of a band's two).
StopbandRatio prototypeStopband(const Requirement& requirement);

// The normalised prototype of a requirement whose order is known.
Prototype prototypeFor(const Requirement& requirement, int order);

// The sections of a prototype transformed to the response, paired with their zeros and in the
// file's order; `bandwidth` is B = (f2 − f1)/f0 for band filters.
Filter transformToFilter(const Prototype& prototype, Response response, double bandwidth);

// The attenuation in dB of the filter at the normalised frequency w (gain included).
double filterAttenuation(const Filter& filter, double w);

}  // namespace synthesis
