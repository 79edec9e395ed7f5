// Jacobi elliptic functions: AGM, nome and theta functions, Landen's descending sequence, R_F.
#include "synthesis/elliptic.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace synthesis {
namespace {

constexpr double kPi = std::numbers::pi;

// The descending Landen moduli k1, k2, ... of k, down to where the next one is below the
// double-precision resolution of 1 (then cd and sn are cos and sin).
std::vector<double> landenSequence(const Modulus& m) {
  std::vector<double> moduli;
  double k = m.k, kc = m.kc;
  while (k > 1e-17 && moduli.size() < 64) {
    const double next = (k / (1 + kc)) * (k / (1 + kc));
    kc = 2 * std::sqrt(kc) / (1 + kc);
    k = next;
    moduli.push_back(k);
  }
  return moduli;
}

// The ascending half of Landen's transformation from the function of modulus 0.
std::complex<double> ascend(std::complex<double> w, const Modulus& m) {
  const std::vector<double> moduli = landenSequence(m);
  for (auto v = moduli.rbegin(); v != moduli.rend(); ++v) w = (1 + *v) * w / (1.0 + *v * w * w);
  return w;
}

// Theta functions of the nome q (q <= exp(-pi) here, so a few terms suffice).
struct Thetas {
  double theta2, theta3, theta4;
};

Thetas thetasOf(double q) {
  double sum2 = 0, sum3 = 0, sum4 = 0;
  for (int n = 1; n < 12; ++n) {
    const double term = std::pow(q, n * n);
    sum3 += term;
    sum4 += n % 2 ? -term : term;
    sum2 += std::pow(q, n * (n + 1));
  }
  return {2 * std::pow(q, 0.25) * (1 + sum2), 1 + 2 * sum3, 1 + 2 * sum4};
}

}  // namespace

double arithmeticGeometricMean(double a, double b) {
  for (int i = 0; i < 64 && std::fabs(a - b) > 1e-16 * a; ++i) {
    const double mean = (a + b) / 2;
    b = std::sqrt(a * b);
    a = mean;
  }
  return (a + b) / 2;
}

double completeIntegral(const Modulus& m) { return kPi / (2 * arithmeticGeometricMean(1, m.kc)); }
double complementaryIntegral(const Modulus& m) {
  return kPi / (2 * arithmeticGeometricMean(1, m.k));
}

double carlsonRF(double x, double y, double z) {
  for (int i = 0; i < 100; ++i) {
    const double mean = (x + y + z) / 3;
    const double dx = 1 - x / mean, dy = 1 - y / mean, dz = 1 - z / mean;
    const double spread = std::fmax(std::fabs(dx), std::fmax(std::fabs(dy), std::fabs(dz)));
    if (spread < 1e-4) {
      // The series in the elementary symmetric functions, accurate to spread^6.
      const double e2 = dx * dy - dz * dz, e3 = dx * dy * dz;
      return (1 - e2 / 10 + e3 / 14 + e2 * e2 / 24 - 3 * e2 * e3 / 44) / std::sqrt(mean);
    }
    const double lambda = std::sqrt(x * y) + std::sqrt(y * z) + std::sqrt(z * x);
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
    z = (z + lambda) / 4;
  }
  return 1 / std::sqrt((x + y + z) / 3);
}

Modulus degreeModulus(const Modulus& k1, int order) {
  // tau = K'(k)/K(k); the smaller of the nome and its complement keeps the series short.
  const double tau = arithmeticGeometricMean(1, k1.kc) / (order * arithmeticGeometricMean(1, k1.k));
  if (tau >= 1) {
    const Thetas t = thetasOf(std::exp(-kPi * tau));
    return {(t.theta2 / t.theta3) * (t.theta2 / t.theta3),
            (t.theta4 / t.theta3) * (t.theta4 / t.theta3)};
  }
  const Thetas t = thetasOf(std::exp(-kPi / tau));
  return {(t.theta4 / t.theta3) * (t.theta4 / t.theta3),
          (t.theta2 / t.theta3) * (t.theta2 / t.theta3)};
}

std::complex<double> cdNormalised(std::complex<double> u, const Modulus& m) {
  return ascend(std::cos(u * (kPi / 2)), m);
}

std::complex<double> snNormalised(std::complex<double> u, const Modulus& m) {
  return ascend(std::sin(u * (kPi / 2)), m);
}

}  // namespace synthesis
