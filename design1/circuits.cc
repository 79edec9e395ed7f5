// design1's circuit set: for now it designs nothing.
#include "design1/circuits.h"

namespace {

class NoCircuits : public CircuitSet {
 public:
  void designCircuits(const SectionState&, const TransferFunction&) override {}
};

}  // namespace

CircuitSet& design1Circuits() {
  static NoCircuits circuits;
  return circuits;
}
