// design2's circuit set: circuit choice, node levels in the gain sweep, the state-variable biquad.
#include "design2/circuits.h"

#include "design1/firstorder.h"
#include "design2/biquad.h"

namespace {

class Design2Circuits : public CircuitSet {
 public:
  void beforeSweep(const SectionState&) override { maxima_ = NodeMaxima{}; }

  void atSweepPoint(const SectionState& section, int, Real prevLogGain) override {
    if (section.D2 != 0) {
      raiseNodeMaxima(maxima_, section.sweepW, section.denomMagSq, prevLogGain);
    }
  }

  void afterSweep(const SectionState&) override { exponentiateNodeMaxima(maxima_); }

  // Each test stands on its own; a first-order section that meets neither gets no circuit.
  void designCircuits(const SectionState& section, const TransferFunction& filter) override {
    if (section.D2 == 0 && section.N2 == 0 && section.N1 == 0) {
      showFirstOrderLowPass(section, filter);
    }
    if (section.N2 == 0 && section.N0 == 0 && section.D2 == 0) {
      showFirstOrderHighPass(section, filter);
    }
    if (section.D2 != 0) printBiquad(designBiquad(maxima_, section), filter.freqScale);
  }

 private:
  NodeMaxima maxima_;
};

}  // namespace

CircuitSet& design2Circuits() {
  static Design2Circuits circuits;
  return circuits;
}
