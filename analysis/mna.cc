// The AC response of a netlist by modified nodal analysis, in complex double precision.
#include "analysis/mna.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace analysis {

namespace {

// The drawn circuits stay well within this many unknowns: the solver is dense.
constexpr int kMaxUnknowns = 40;

// A square system in row-major order with its right-hand side.
class Matrix {
 public:
  explicit Matrix(int n) : n_(n), a_(n * n), b_(n) {}
  Complex& operator()(int row, int column) { return a_[row * n_ + column]; }
  Complex& rhs(int row) { return b_[row]; }

  // Gaussian elimination with partial pivoting; the pivot is chosen by |re| + |im|, which
  // orders the candidates as well as the modulus does for this purpose and costs no root.
  std::vector<Complex> solve(Complex* determinant) {
    Complex det = 1;
    const auto size = [](Complex z) { return std::abs(z.real()) + std::abs(z.imag()); };
    for (int k = 0; k < n_; ++k) {
      int pivot = k;
      for (int r = k + 1; r < n_; ++r) {
        if (size((*this)(r, k)) > size((*this)(pivot, k))) pivot = r;
      }
      if (pivot != k) {
        for (int c = k; c < n_; ++c) std::swap((*this)(k, c), (*this)(pivot, c));
        std::swap(b_[k], b_[pivot]);
        det = -det;
      }
      det *= (*this)(k, k);
      const Complex inverse = 1.0 / (*this)(k, k);
      // The equations are sparse: only the pivot row's nonzero columns change the rows below.
      columns_.clear();
      for (int c = k + 1; c < n_; ++c) {
        if ((*this)(k, c) != Complex()) columns_.push_back(c);
      }
      for (int r = k + 1; r < n_; ++r) {
        const Complex factor = (*this)(r, k) * inverse;
        if (factor == Complex()) continue;
        for (int c : columns_) (*this)(r, c) -= factor * (*this)(k, c);
        b_[r] -= factor * b_[k];
      }
    }
    std::vector<Complex> x(n_);
    for (int r = n_ - 1; r >= 0; --r) {
      Complex sum = b_[r];
      for (int c = r + 1; c < n_; ++c) sum -= (*this)(r, c) * x[c];
      x[r] = sum / (*this)(r, r);
    }
    if (determinant) *determinant = det;
    return x;
  }

 private:
  int n_;
  std::vector<Complex> a_, b_;
  std::vector<int> columns_;
};

// Adds an admittance y between nodes a and b (-1 is ground).
void stampAdmittance(Matrix& m, int a, int b, Complex y) {
  if (a >= 0) m(a, a) += y;
  if (b >= 0) m(b, b) += y;
  if (a >= 0 && b >= 0) {
    m(a, b) -= y;
    m(b, a) -= y;
  }
}

// A branch current in `row` that leaves node a and enters node b, with V(a) - V(b) in its row.
void stampBranch(Matrix& m, int a, int b, int row) {
  if (a >= 0) {
    m(a, row) += 1;
    m(row, a) += 1;
  }
  if (b >= 0) {
    m(b, row) -= 1;
    m(row, b) -= 1;
  }
}

}  // namespace

int AcCircuit::nodeOf(const std::string& name) {
  if (name == kGround) return -1;
  auto [at, added] = nodes_.try_emplace(name, static_cast<int>(nodes_.size()));
  return at->second;
}

AcCircuit::AcCircuit(const Netlist& netlist, const PartValues& values,
                     const std::vector<OpAmpModel>& models) {
  if (values.size() != netlist.parts.size()) throw std::invalid_argument("one value per part");
  if (models.size() != 1 && models.size() != netlist.amplifiers.size()) {
    throw std::invalid_argument("one op-amp model, or one per amplifier");
  }
  input_ = nodeOf(kInput);
  output_ = nodeOf(kOutput);
  std::vector<std::pair<int, int>> wireNodes;
  for (size_t i = 0; i < netlist.parts.size(); ++i) {
    const Part& part = netlist.parts[i];
    const double value = values[i];
    const int a = nodeOf(part.from), b = nodeOf(part.to);
    if (isOpen(value)) continue;
    if (isShort(part.kind, value)) {
      wireNodes.push_back({a, b});
    } else if (part.kind == PartKind::Resistor) {
      conductances_.push_back({static_cast<int>(i), a, b});
    } else {
      capacitors_.push_back({static_cast<int>(i), a, b});
    }
  }
  for (size_t i = 0; i < netlist.amplifiers.size(); ++i) {
    const Amplifier& amp = netlist.amplifiers[i];
    const OpAmpModel& model = models.size() == 1 ? models[0] : models[i];
    Source source{nodeOf(amp.output), nodeOf(amp.plus), nodeOf(amp.minus), 0, -1, model};
    if (model.kind == OpAmpModel::Kind::SinglePole) {
      source.pole = nodeOf(amp.output + "#pole");
    }
    sources_.push_back(source);
  }
  int row = static_cast<int>(nodes_.size());
  inputRow_ = row++;
  for (auto [a, b] : wireNodes) wires_.push_back({a, b, row++});
  for (Source& source : sources_) source.row = row++;
  size_ = row;
  if (size_ > kMaxUnknowns) throw std::invalid_argument("netlist too large for the solver");
}

std::vector<Complex> AcCircuit::solve(const PartValues& values, Complex s,
                                      Complex* determinant) const {
  Matrix m(size_);
  for (const TwoTerminal& r : conductances_) stampAdmittance(m, r.a, r.b, 1 / values[r.part]);
  for (const TwoTerminal& c : capacitors_) {
    stampAdmittance(m, c.a, c.b, s * values[c.part]);
  }
  stampBranch(m, input_, -1, inputRow_);
  m.rhs(inputRow_) = 1;
  for (const Branch& wire : wires_) stampBranch(m, wire.a, wire.b, wire.row);
  for (const Source& a : sources_) {
    // The output is a voltage source to ground whose branch row holds the amplifier's law.
    if (a.output >= 0) m(a.output, a.row) += 1;
    if (a.pole < 0) {
      // V(out) / gain - (V(+) - V(-)) = 0: divided by the gain to keep the rows alike in size.
      m(a.row, a.output) += 1 / a.model.gain;
      if (a.plus >= 0) m(a.row, a.plus) -= 1;
      if (a.minus >= 0) m(a.row, a.minus) += 1;
    } else {
      // A unit transconductance into a0 ohms and 1 / (2 pi gbw) farads; the output follows the
      // internal node.
      const int x = a.pole;
      m(x, x) += 1 / a.model.a0 + s / (2 * std::numbers::pi * a.model.gbw);
      if (a.plus >= 0) m(x, a.plus) -= 1;
      if (a.minus >= 0) m(x, a.minus) += 1;
      m(a.row, a.output) += 1;
      m(a.row, x) -= 1;
      if (a.model.inputCapacitance > 0) {
        stampAdmittance(m, a.plus, a.minus, s * a.model.inputCapacitance);
      }
    }
  }
  return m.solve(determinant);
}

Complex AcCircuit::gain(const PartValues& values, double omega) const {
  return solve(values, Complex(0, omega), nullptr)[output_];
}

std::vector<Complex> AcCircuit::amplifierOutputs(const PartValues& values, double omega) const {
  const std::vector<Complex> x = solve(values, Complex(0, omega), nullptr);
  std::vector<Complex> levels;
  for (const Source& a : sources_) levels.push_back(a.output >= 0 ? x[a.output] : 0);
  levels.push_back(x[output_]);
  return levels;
}

bool AcCircuit::fixedGains() const {
  for (const Source& a : sources_) {
    if (a.pole >= 0) return false;
  }
  return true;
}

RationalResponse AcCircuit::rational(const PartValues& values) const {
  if (!fixedGains()) throw std::logic_error("a rational response needs fixed-gain op-amps");
  // Every capacitor adds at most one power of s.
  const int points = static_cast<int>(capacitors_.size()) + 1;
  // The geometric means of the resistors and of the capacitors set the radius.
  double logR = 0, logC = 0;
  for (const TwoTerminal& r : conductances_) logR += std::log(std::abs(values[r.part]));
  for (const TwoTerminal& c : capacitors_) logC += std::log(std::abs(values[c.part]));
  RationalResponse response;
  if (!capacitors_.empty() && !conductances_.empty()) {
    response.radius = std::exp(-logR / conductances_.size() - logC / capacitors_.size());
  }
  const size_t outputs = sources_.size() + 1;
  std::vector<Complex> denominatorSamples(points);
  std::vector<std::vector<Complex>> numeratorSamples(outputs, std::vector<Complex>(points));
  // Half a step off the real axis, so that no point lands on a real root.
  const auto angle = [&](int j) { return std::numbers::pi * (2 * j + 1) / points; };
  for (int j = 0; j < points; ++j) {
    Complex det;
    const std::vector<Complex> x = solve(values, std::polar(response.radius, angle(j)), &det);
    denominatorSamples[j] = det;
    for (size_t k = 0; k < sources_.size(); ++k) {
      numeratorSamples[k][j] = (sources_[k].output >= 0 ? x[sources_[k].output] : 0.0) * det;
    }
    numeratorSamples[outputs - 1][j] = x[output_] * det;
  }
  // e^(-i k angle(j)) = e^(-i pi m / points) for m = k (2 j + 1), taken modulo 2 points.
  std::vector<Complex> turns(2 * points);
  for (int m = 0; m < 2 * points; ++m) turns[m] = std::polar(1.0, -std::numbers::pi * m / points);
  const auto coefficients = [&](const std::vector<Complex>& samples) {
    std::vector<Complex> c(points);
    for (int k = 0; k < points; ++k) {
      Complex sum;
      for (int j = 0; j < points; ++j) sum += samples[j] * turns[k * (2 * j + 1) % (2 * points)];
      c[k] = sum / double(points);
    }
    return c;
  };
  response.denominator = coefficients(denominatorSamples);
  for (const auto& samples : numeratorSamples) response.numerators.push_back(coefficients(samples));
  return response;
}

Complex RationalResponse::at(size_t output, double omega) const {
  // At u = i y the powers of i turn the coefficients, and the rest is Horner's rule in the
  // real y: half the products of complex steps.
  const double y = omega / radius;
  const auto horner = [&](const std::vector<Complex>& c) {
    Complex value;
    for (size_t k = c.size(); k-- > 0;) {
      const Complex t = c[k];
      const Complex turned = k % 4 == 0   ? t
                             : k % 4 == 1 ? Complex(-t.imag(), t.real())
                             : k % 4 == 2 ? -t
                                          : Complex(t.imag(), -t.real());
      value = Complex(value.real() * y + turned.real(), value.imag() * y + turned.imag());
    }
    return value;
  };
  return horner(numerators[output]) / horner(denominator);
}

}  // namespace analysis
