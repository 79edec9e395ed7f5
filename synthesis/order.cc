// Order formulas: the log ratio, the acosh ratio and the ratio of complete elliptic integrals.
#include "synthesis/order.h"

#include <cmath>

#include "synthesis/elliptic.h"
#include "synthesis/prototype.h"

namespace synthesis {

double orderValue(Approximation approximation, double ripple, double attenuation,
                  const StopbandRatio& stopband) {
  const double discrimination = epsilonOf(attenuation) / epsilonOf(ripple);  // 1/k1
  const double rootTerm = std::sqrt(stopband.wMinusOne * (stopband.w + 1));  // sqrt(w² − 1)
  switch (approximation) {
    case Approximation::Butterworth:
      return std::log(discrimination) / std::log1p(stopband.wMinusOne);
    case Approximation::Chebyshev:
    case Approximation::InverseChebyshev:
      return std::acosh(discrimination) / std::log1p(stopband.wMinusOne + rootTerm);
    case Approximation::Elliptic: {
      const double k1 = 1 / discrimination;
      const Modulus selectivity{1 / stopband.w, rootTerm / stopband.w};
      const Modulus m1{k1, std::sqrt((1 - k1) * (1 + k1))};
      return completeIntegral(selectivity) * complementaryIntegral(m1) /
             (complementaryIntegral(selectivity) * completeIntegral(m1));
    }
    case Approximation::Bessel:
      break;
  }
  return 0;
}

int wholeOrder(double value) {
  const double whole = std::ceil(value);
  if (whole > 1 && value <= (whole - 1) * (1 + kOrderMargin)) return static_cast<int>(whole) - 1;
  return whole < 1 ? 1 : static_cast<int>(whole);
}

}  // namespace synthesis
