// The coefficient program: the filter's numerator and denominator, listed and saved.
#pragma once

namespace suite {

// The whole program after start-up; ends by starting "CHOOSE", normally, or by a fatal error.
[[noreturn]] void runCoeffs();

}  // namespace suite
