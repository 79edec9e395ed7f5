// Responses over a frequency grid: a section's gain, its amplifiers' levels, and what its
// op-amps need (gain-bandwidth, slew rate); the sensitivity to each part.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "analysis/mna.h"

namespace analysis {

// A section of a cascade: its netlist and part values. The output of every section is an
// op-amp's, so the cascade's gain is the product of the sections' gains.
struct Stage {
  const Netlist* netlist;
  PartValues values;
};

// A stage's gains at any frequency: from its polynomials when its op-amps have fixed gains,
// else solved at each call.
class StageResponse {
 public:
  // With `amplifierOutputs`, outputs() may be called too; else gain() alone.
  StageResponse(const Stage& stage, const std::vector<OpAmpModel>& models,
                bool amplifierOutputs = false);
  Complex gain(double omega) const;
  // Each amplifier's output, then V(out).
  std::vector<Complex> outputs(double omega) const;

 private:
  AcCircuit circuit_;
  PartValues values_;
  std::optional<RationalResponse> rational_;
};

std::vector<double> logGrid(double fromHertz, double toHertz, int points);

double decibels(Complex gain);
double degrees(Complex gain);

// V(out) / V(in) of the stage at each frequency (Hz).
std::vector<Complex> stageGains(const Stage& stage, const std::vector<OpAmpModel>& models,
                                const std::vector<double>& hertz);

// The level at each amplifier's output, then at the output, for each frequency: [f][k].
std::vector<std::vector<Complex>> amplifierLevels(const Stage& stage,
                                                  const std::vector<OpAmpModel>& models,
                                                  const std::vector<double>& hertz);

// The largest |20 log10 |a / b|| over the frequencies.
double worstDeviation(const std::vector<Complex>& a, const std::vector<Complex>& b);

// The least gain-bandwidth (Hz) at which one amplifier of the stage, modelled with a single
// pole of open-loop gain a0 while the others stay ideal, moves the stage's gain by at most
// `errorDecibels` at any of the frequencies. Searched upwards from `fromHertz` (a value known
// to be too small, or 1 Hz) to 1 THz; 0 when even 1 Hz keeps the error within bounds, kOpen
// when 1 THz does not.
double neededGainBandwidth(const Stage& stage, int amplifier, double a0, double errorDecibels,
                           const std::vector<double>& hertz, double fromHertz = 1);

// The least gain-bandwidth (Hz) of one op-amp for all: every amplifier of every stage modelled
// with the same single pole of open-loop gain a0 moves the cascade's gain by at most
// `errorDecibels` at any of the frequencies. Searched as neededGainBandwidth searches, from
// `fromHertz` when that is too small, else from 1 Hz.
double boardGainBandwidth(const std::vector<Stage>& stages, double a0, double errorDecibels,
                          const std::vector<double>& hertz, double fromHertz = 1);

// The slew rate (V/s) a sine of `amplitude` volts peak at the filter's input asks of an
// output whose level relative to that input is `levels` at `hertz`.
double slewRate(const std::vector<Complex>& levels, const std::vector<double>& hertz,
                double amplitude);

struct Sensitivity {
  double value = 0;  // d ln|H| / d ln x, the largest in magnitude over the frequencies
  double hertz = 0;  // where it is largest
};

// The sensitivity of the stage's gain to each part at its largest over the bands, each band
// its frequencies in ascending order: the largest of the band's points, refined between that
// point's neighbours to the peak. 0 for open parts and shorts.
std::vector<Sensitivity> sensitivities(const Stage& stage,
                                       const std::vector<std::vector<double>>& bands);

// Where `value` is largest between two frequencies, by golden-section search in log f; the
// value has one peak there.
double largestBetween(const std::function<double(double)>& value, double lowHz, double highHz);

}  // namespace analysis
