// Tests of the Jacobi elliptic functions against known values and identities.
#include "synthesis/elliptic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace synthesis {
namespace {

TEST(CompleteIntegral, KnownValues) {
  const double half = std::sqrt(0.5);
  EXPECT_NEAR(completeIntegral({half, half}), 1.8540746773013719, 4e-16);
  EXPECT_NEAR(completeIntegral({0, 1}), M_PI / 2, 4e-16);
  // Near k = 1 only k' carries the digits: K ≈ ln(4/k') + (ln(4/k') − 1)·k'²/4.
  const double kc = 1e-12;
  EXPECT_NEAR(completeIntegral({1, kc}), std::log(4 / kc), 1e-14);
}

TEST(CarlsonRF, KnownValuesAndTheLemniscateConstant) {
  EXPECT_NEAR(carlsonRF(1, 2, 0), 1.3110287771460599, 4e-16);
  EXPECT_NEAR(carlsonRF(2, 3, 4), 0.58408284167715170, 4e-16);
  EXPECT_NEAR(carlsonRF(1, 1, 1), 1, 1e-16);
}

TEST(JacobiFunctions, QuarterPeriodAndPythagoras) {
  const Modulus m{0.9, std::sqrt(1 - 0.81)};
  EXPECT_NEAR(snNormalised(1.0, m).real(), 1, 1e-15);
  EXPECT_NEAR(cdNormalised(0.0, m).real(), 1, 1e-15);
  // sn² + cn² = 1 with cd = cn/dn and dn² = 1 − k² sn², at a complex argument.
  const std::complex<double> u(0.3, -0.2);
  const std::complex<double> sn = snNormalised(u, m), cd = cdNormalised(u, m);
  const std::complex<double> dn2 = 1.0 - 0.81 * sn * sn;
  EXPECT_NEAR(std::abs(sn * sn + cd * cd * dn2 - 1.0), 0, 1e-14);
}

TEST(DegreeModulus, OrderOneKeepsTheModulusAndBothNomesAgree) {
  const Modulus k1{0.01, std::sqrt(1 - 1e-4)};
  const Modulus same = degreeModulus(k1, 1);
  EXPECT_NEAR(same.k, k1.k, 1e-17);
  // The degree equation holds: N·K'(k1)/K(k1) = K'(k)/K(k), on both sides of the nome switch.
  for (int order : {2, 3, 7, 20}) {
    const Modulus k = degreeModulus(k1, order);
    EXPECT_NEAR(order * completeIntegral(k1) / complementaryIntegral(k1) *
                    complementaryIntegral(k) / completeIntegral(k),
                1, 1e-14)
        << "order " << order;
    EXPECT_NEAR(k.k * k.k + k.kc * k.kc, 1, 1e-15);
  }
}

}  // namespace
}  // namespace synthesis
