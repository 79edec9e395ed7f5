// Jacobi elliptic functions for the elliptic approximation: complete integrals by the
// arithmetic-geometric mean, the degree equation through the nome, cd and sn of complex argument
// by Landen's transformation, the incomplete integral by Carlson's R_F.
#pragma once

#include <complex>

namespace synthesis {

// A modulus with its complement, both carried so that neither is formed as sqrt(1 - x^2) near 1.
struct Modulus {
  double k;
  double kc;  // k' = sqrt(1 - k^2)
};

// The arithmetic-geometric mean of two positive numbers.
double arithmeticGeometricMean(double a, double b);

// K(k) and K'(k) = K(k').
double completeIntegral(const Modulus& m);
double complementaryIntegral(const Modulus& m);

// Carlson's symmetric integral R_F(x, y, z), at most one argument 0.
double carlsonRF(double x, double y, double z);

// The modulus k of order `order` for the discrimination modulus k1 (the degree equation
// order·K'(k1)/K(k1) = K'(k)/K(k)), through the nome and the theta functions.
Modulus degreeModulus(const Modulus& k1, int order);

// cd(u·K, k) and sn(u·K, k) for a complex u normalised by the quarter period K(k).
std::complex<double> cdNormalised(std::complex<double> u, const Modulus& m);
std::complex<double> snNormalised(std::complex<double> u, const Modulus& m);

}  // namespace synthesis
