// The clock that timed waits are measured on.
#include "platform/clock.h"

namespace platform {

Milliseconds timeUntil(Clock& clock, TimePoint deadline) {
  const Milliseconds left = std::chrono::ceil<Milliseconds>(deadline - clock.now());
  return left.count() > 0 ? left : Milliseconds(0);
}

}  // namespace platform
