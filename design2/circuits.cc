// design2's circuit set: circuit choice, node levels in the gain sweep, the state-variable biquad.
#include "design2/circuits.h"

#include "design1/firstorder.h"
#include "design2/biquad.h"
#include "driver/choice.h"

namespace suite {

namespace {

class Design2Circuits : public CircuitSet {
 public:
  void beforeSweep(const SectionState&) override { maxima_ = NodeMaxima{}; }

  void atSweepPoint(const SectionState& section, int, Real prevLogGain) override {
    if (ruleHolds(Circuit::Biquad, section)) {
      raiseNodeMaxima(maxima_, section.sweepW, section.denomMagSq, prevLogGain);
    }
  }

  void afterSweep(const SectionState&) override { exponentiateNodeMaxima(maxima_); }

  // Each rule stands on its own; a first-order section that meets neither gets no circuit.
  void designCircuits(const SectionState& section, const TransferFunction& filter) override {
    for (Circuit circuit : kDesign2Circuits) {
      if (!ruleHolds(circuit, section)) continue;
      if (circuit == Circuit::FirstOrderLowPass) showFirstOrderLowPass(section, filter);
      if (circuit == Circuit::FirstOrderHighPass) showFirstOrderHighPass(section, filter);
      if (circuit == Circuit::Biquad) printBiquad(designBiquad(maxima_, section), filter.freqScale);
    }
  }

 private:
  NodeMaxima maxima_;
};

}  // namespace

CircuitSet& design2Circuits() {
  static Design2Circuits circuits;
  return circuits;
}

}  // namespace suite
