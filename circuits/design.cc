// The circuits design1 or design2 draws for a filter, with the values their own design code
// gives, in double precision and as shown.
#include "circuits/design.h"

#include <cmath>
#include <span>

#include "design1/components.h"
#include "design1/firstorder.h"
#include "design1/multifeedback.h"
#include "design1/twint.h"
#include "design2/biquad.h"
#include "driver/choice.h"

namespace circuits {

namespace {

using suite::Components;
using suite::Real;
using suite::SectionState;
using suite::TransferFunction;

// The gain sweep's seam: nothing for design1, the node levels for design2's biquads.
class SweepSeam : public suite::CircuitSet {
 public:
  explicit SweepSeam(Family family) : family_(family) {}
  void beforeSweep(const SectionState&) override { maxima = suite::NodeMaxima{}; }
  void atSweepPoint(const SectionState& section, int, Real prevLogGain) override {
    if (family_ == Family::Design2 && suite::ruleHolds(suite::Circuit::Biquad, section)) {
      suite::raiseNodeMaxima(maxima, section.sweepW, section.denomMagSq, prevLogGain);
    }
  }
  void afterSweep(const SectionState&) override { suite::exponentiateNodeMaxima(maxima); }
  void designCircuits(const SectionState&, const TransferFunction&) override {}

  suite::NodeMaxima maxima;

 private:
  Family family_;
};

// The values of a section's parts, filled by name.
class PartTable {
 public:
  explicit PartTable(Section& section) : section_(section), drawing_(drawingOf(section.circuit)) {
    section_.designed.assign(drawing_.netlist.parts.size(), analysis::kOpen);
    section_.shown.assign(drawing_.netlist.parts.size(), analysis::kOpen);
  }

  // A designed value, shown in single precision.
  void set(const char* name, Real value) { set(name, value.value(), suite::toSingle(value).value()); }
  void set(const char* name, double designed, double shown) {
    const int at = partIndex(drawing_, name);
    if (at < 0) throw std::logic_error(std::string("no part ") + name);
    section_.designed[at] = designed;
    section_.shown[at] = shown;
  }
  void setOpen(const char* name) { set(name, analysis::kOpen, analysis::kOpen); }

 private:
  Section& section_;
  const Drawing& drawing_;
};

void designMfb(Section& s, const SectionState& state, Real F) {
  Components v;
  PartTable parts(s);
  switch (s.circuit) {
    case Circuit::MfbLowPass:
      suite::designMultipleFeedback(suite::MultipleFeedback::LowPass, state, v);
      parts.set("R3", v.R3);
      parts.set("C2", v.C2 / F);
      break;
    case Circuit::MfbBandPass:
      suite::designMultipleFeedback(suite::MultipleFeedback::BandPass, state, v);
      parts.set("R3", v.R3);
      parts.set("C2", v.C2 / F);
      break;
    default:
      suite::designMultipleFeedback(suite::MultipleFeedback::HighPass, state, v);
      parts.set("C2", v.C2 / F);
      parts.set("C3", v.C3 / F);
      break;
  }
  parts.set("R1", v.R1);
  parts.set("R2", v.R2);
  parts.set("C1", v.C1 / F);
}

void designTwinTSection(Section& s, const SectionState& state, Real F) {
  Components v;
  suite::designTwinT(state, v);
  s.circuit =
      suite::inputDividerVariant(state, v) ? Circuit::TwinTInputDivider : Circuit::TwinTOutputAmplifier;
  s.loopGain = v.loopGain.value();
  PartTable parts(s);
  const Real scale = suite::kTwinTImpedanceScale;
  parts.set("R1", scale * v.R1);
  parts.set("R2", scale * v.R2);
  parts.set("R3", scale * v.R3);
  parts.set("R4", scale * v.R4);
  if (v.loopGain > 1) {
    parts.set("R5", scale * v.R5);
  } else {
    parts.setOpen("R5");
  }
  parts.set("R6", scale * v.R6);
  parts.set("R7", scale * v.R7);
  parts.set("C1", v.C1 / (scale * F));
  parts.set("C2", v.C2 / (scale * F));
  parts.set("C3", v.C3 / (scale * F));
  parts.set("C4", v.C4 / (scale * F));
  parts.set("RA", v.RA);
  parts.set("RB", suite::designRB(state, v));
}

void designBiquadSection(Section& s, const SectionState& state, const suite::NodeMaxima& maxima, Real F) {
  const suite::BiquadValues v = suite::denormalisedBiquad(suite::designBiquad(maxima, state), F);
  PartTable parts(s);
  parts.set("R1", v.R1);
  parts.set("R2", v.R2);
  parts.set("R3", v.R3);
  parts.set("R4", v.R4);
  parts.set("R5", v.R5);
  const std::pair<const char*, const std::optional<Real>&> outputs[] = {
      {"R6", v.R6}, {"R7", v.R7}, {"R8", v.R8}};
  for (const auto& [name, value] : outputs) {
    if (value) {
      parts.set(name, *value);
    } else {
      parts.setOpen(name);
    }
  }
  // The drawing's fixed parts: the design code's values, shown as drawn (10K, 0.01uf).
  const suite::BiquadConstants& c = suite::biquadConstants();
  for (const char* name : {"RF1", "RF2", "RF3"}) parts.set(name, c.Rf.value(), 1e4);
  for (const char* name : {"CI1", "CI2"}) parts.set(name, c.Cint.value(), 1e-8);
}

void designSection(Section& s, const SectionState& state, const TransferFunction& filter,
                   const suite::NodeMaxima& maxima) {
  const Real F = filter.freqScale;
  switch (s.circuit) {
    case Circuit::MfbLowPass:
    case Circuit::MfbBandPass:
    case Circuit::MfbHighPass: return designMfb(s, state, F);
    case Circuit::FirstOrderLowPass: {
      const suite::FirstOrderLowPassValues v = suite::designFirstOrderLowPass(state, filter);
      PartTable parts(s);
      parts.set("R1", v.R1);
      parts.set("R2", v.R2);
      parts.set("C", v.C);
      return;
    }
    case Circuit::FirstOrderHighPass: {
      const suite::FirstOrderHighPassValues v = suite::designFirstOrderHighPass(state, filter);
      PartTable parts(s);
      parts.set("C1", v.C1);
      parts.set("R1", v.R1);
      return;
    }
    case Circuit::TwinTInputDivider:
    case Circuit::TwinTOutputAmplifier: return designTwinTSection(s, state, F);
    case Circuit::Biquad: return designBiquadSection(s, state, maxima, F);
  }
}

// The drawing of a circuit the rules chose.
Circuit drawingFor(suite::Circuit circuit, const SectionState& s) {
  switch (circuit) {
    case suite::Circuit::MultipleFeedbackLowPass: return Circuit::MfbLowPass;
    case suite::Circuit::FirstOrderLowPass: return Circuit::FirstOrderLowPass;
    case suite::Circuit::MultipleFeedbackBandPass: return Circuit::MfbBandPass;
    case suite::Circuit::FirstOrderHighPass: return Circuit::FirstOrderHighPass;
    case suite::Circuit::MultipleFeedbackHighPass: return Circuit::MfbHighPass;
    case suite::Circuit::TwinTNotch: {
      Components v;
      suite::designTwinT(s, v);
      return suite::inputDividerVariant(s, v) ? Circuit::TwinTInputDivider
                                              : Circuit::TwinTOutputAmplifier;
    }
    case suite::Circuit::Biquad: return Circuit::Biquad;
  }
  return Circuit::Biquad;
}

}  // namespace

std::vector<Circuit> circuitsFor(const SectionState& s, Family family) {
  const std::span<const suite::Circuit> rules =
      family == Family::Design1 ? std::span<const suite::Circuit>(suite::kDesign1Circuits)
                                : std::span<const suite::Circuit>(suite::kDesign2Circuits);
  std::vector<Circuit> circuits;
  for (suite::Circuit rule : rules) {
    if (suite::ruleHolds(rule, s)) circuits.push_back(drawingFor(rule, s));
  }
  return circuits;
}

std::vector<Section> designFilter(TransferFunction filter, Family family) {
  // Nothing is shown or printed, and no section waits for a key.
  filter.domainCode = 0;
  filter.printerFlag = 1;
  suite::beginFilter(filter);
  SectionState state;
  SweepSeam seam(family);
  std::vector<Section> sections;
  do {
    suite::cutSection(state, filter);
    suite::sweepGain(state, filter, seam);
    const std::vector<Circuit> circuits = circuitsFor(state, family);
    const int number = static_cast<int>(sections.size()) + 1;
    if (circuits.size() != 1) {
      throw DesignError("section " + std::to_string(number) +
                        (circuits.empty() ? " gets no circuit" : " gets more than one circuit"));
    }
    Section s;
    s.circuit = circuits[0];
    s.numerator = {state.N0.value(), state.N1.value(), state.N2.value()};
    s.denominator = {state.D0.value(), state.D1.value(), state.D2.value()};
    s.K = state.K.value();
    s.freqScale = filter.freqScale.value();
    designSection(s, state, filter, seam.maxima);
    sections.push_back(std::move(s));
    suite::endSection(state, filter);
  } while (!(Real(state.poleIndex) > filter.poleCount));
  return sections;
}

double realisedGain(const Section& section) {
  // A follower behind C1 and R1: 1 at high frequencies, whatever K.
  if (section.circuit == Circuit::FirstOrderHighPass) {
    return section.denominator[1] / section.numerator[1];
  }
  return section.K;
}

std::complex<double> idealGain(const Section& section, double omega) {
  const std::complex<double> s(0, omega / section.freqScale);
  const Coefficients& n = section.numerator;
  const Coefficients& d = section.denominator;
  const Coefficients& sign = drawingOf(section.circuit).signs;
  const std::complex<double> top = sign[0] * n[0] + (sign[1] * n[1] + sign[2] * n[2] * s) * s;
  return realisedGain(section) * top / (d[0] + (d[1] + d[2] * s) * s);
}

double poleFrequency(const Section& section) {
  const Coefficients& d = section.denominator;
  const double normalised = d[2] != 0 ? std::sqrt(d[0] / d[2]) : d[0] / d[1];
  return normalised * section.freqScale;
}

}  // namespace circuits
