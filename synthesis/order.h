// The least order that meets a requirement, by the exact formula of each approximation.
#pragma once

#include "synthesis/requirement.h"

namespace synthesis {

// The stopband edge of the normalised prototype, w > 1, with w − 1 formed from the edges
// themselves so that an edge close to the passband keeps its digits.
struct StopbandRatio {
  double w;
  double wMinusOne;
};

// A requirement met to within this relative margin by a whole-number order takes that order:
// the order formula's value n·(1 + kOrderMargin) still gives n.
inline constexpr double kOrderMargin = 1e-9;

// The order formula's value (not rounded) for the approximation, with the passband and
// stopband attenuations in dB. Bessel has none.
double orderValue(Approximation approximation, double ripple, double attenuation,
                  const StopbandRatio& stopband);

// The whole-number order of an order value under the margin rule, at least 1.
int wholeOrder(double value);

}  // namespace synthesis
