// design2's circuit set: for now it designs nothing.
#include "design2/circuits.h"

namespace {

class NoCircuits : public CircuitSet {
 public:
  void designCircuits(const SectionState&, const TransferFunction&) override {}
};

}  // namespace

CircuitSet& design2Circuits() {
  static NoCircuits circuits;
  return circuits;
}
