// design1's circuit set: selection by the zero pattern, the six circuits, the printer blocks.
#include "design1/circuits.h"

#include "design1/components.h"
#include "design1/firstorder.h"
#include "design1/multifeedback.h"
#include "design1/twint.h"

namespace {

// The six circuits in the order of their rules.
enum class Circuit {
  MultipleFeedbackLowPass,
  FirstOrderLowPass,
  MultipleFeedbackBandPass,
  FirstOrderHighPass,
  MultipleFeedbackHighPass,
  TwinTNotch,
};

constexpr Circuit kCircuits[] = {
    Circuit::MultipleFeedbackLowPass,  Circuit::FirstOrderLowPass,
    Circuit::MultipleFeedbackBandPass, Circuit::FirstOrderHighPass,
    Circuit::MultipleFeedbackHighPass, Circuit::TwinTNotch,
};

// The zero pattern of the coefficients that a circuit serves; compared with 0 exactly.
bool ruleHolds(Circuit circuit, const SectionState& s) {
  switch (circuit) {
    case Circuit::MultipleFeedbackLowPass: return s.D2 != 0 && s.N2 == 0 && s.N1 == 0;
    case Circuit::FirstOrderLowPass: return s.D2 == 0 && s.N2 == 0 && s.N1 == 0;
    case Circuit::MultipleFeedbackBandPass: return s.N2 == 0 && s.N0 == 0 && s.D2 != 0;
    case Circuit::FirstOrderHighPass: return s.N2 == 0 && s.N0 == 0 && s.D2 == 0;
    case Circuit::MultipleFeedbackHighPass: return s.N2 != 0 && s.N1 == 0 && s.N0 == 0;
    case Circuit::TwinTNotch: return s.N2 != 0 && s.N1 == 0 && s.N0 != 0;
  }
  return false;
}

void show(Circuit circuit, const SectionState& section, const TransferFunction& filter,
          Components& values) {
  switch (circuit) {
    case Circuit::MultipleFeedbackLowPass:
      return showMultipleFeedback(MultipleFeedback::LowPass, section, filter, values);
    case Circuit::FirstOrderLowPass: return showFirstOrderLowPass(section, filter);
    case Circuit::MultipleFeedbackBandPass:
      return showMultipleFeedback(MultipleFeedback::BandPass, section, filter, values);
    case Circuit::FirstOrderHighPass: return showFirstOrderHighPass(section, filter);
    case Circuit::MultipleFeedbackHighPass:
      return showMultipleFeedback(MultipleFeedback::HighPass, section, filter, values);
    case Circuit::TwinTNotch: return showTwinT(section, filter, values);
  }
}

void print(Circuit circuit, const SectionState& section, const TransferFunction& filter,
           const Components& values) {
  switch (circuit) {
    case Circuit::MultipleFeedbackLowPass:
      return printMultipleFeedbackValues(MultipleFeedback::LowPass, filter, values);
    case Circuit::FirstOrderLowPass: return printFirstOrderLowPassValues(section, filter);
    case Circuit::MultipleFeedbackBandPass:
      return printMultipleFeedbackValues(MultipleFeedback::BandPass, filter, values);
    case Circuit::FirstOrderHighPass: return printFirstOrderHighPassValues(section, filter);
    case Circuit::MultipleFeedbackHighPass:
      return printMultipleFeedbackValues(MultipleFeedback::HighPass, filter, values);
    case Circuit::TwinTNotch: return printTwinTValues(section, values);
  }
}

class Design1Circuits : public CircuitSet {
 public:
  // Every rule is tested on its own and each one that holds gives its circuit: first all on
  // the screen, then, when printing, their printer blocks from the values the screen left.
  void designCircuits(const SectionState& section, const TransferFunction& filter) override {
    for (Circuit circuit : kCircuits) {
      if (ruleHolds(circuit, section)) show(circuit, section, filter, values_);
    }
    if (filter.printerFlag != 1) return;
    for (Circuit circuit : kCircuits) {
      if (ruleHolds(circuit, section)) print(circuit, section, filter, values_);
    }
  }

 private:
  Components values_;
};

}  // namespace

CircuitSet& design1Circuits() {
  static Design1Circuits circuits;
  return circuits;
}
