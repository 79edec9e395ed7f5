// The clock that timed waits are measured on.
#pragma once

#include <chrono>

namespace platform {

using TimePoint = std::chrono::steady_clock::time_point;
using Milliseconds = std::chrono::milliseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  // Steady: never set back, unaffected by changes of the time of day.
  virtual TimePoint now() = 0;
};

// The milliseconds from now until `deadline`, rounded up; 0 once it has passed.
Milliseconds timeUntil(Clock& clock, TimePoint deadline);

}  // namespace platform
