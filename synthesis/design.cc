// The design steps: what the requirement needs, its order, the prototype, the transformation,
// the pairing of zeros with poles and the order of the sections.
#include "synthesis/design.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synthesis/order.h"

namespace synthesis {
namespace {

using Complex = std::complex<double>;

bool isBand(Response response) {
  return response == Response::BandPass || response == Response::BandReject;
}

// The roots of s² − b·s + 1, the larger one first: the band transformations of one root.
std::pair<Complex, Complex> reciprocalRoots(Complex b) {
  Complex root = std::sqrt((b - 2.0) * (b + 2.0));
  if ((std::conj(b) * root).real() < 0) root = -root;
  const Complex larger = (b + root) / 2.0;
  return {larger, 1.0 / larger};
}

Complex upperMember(Complex p) { return p.imag() < 0 ? std::conj(p) : p; }

Section pairSection(Complex upper) {
  Section section;
  section.poles[0] = upper;
  section.poles[1] = std::conj(upper);
  return section;
}

// The one or two sections of a prototype pole under a band transformation s² − b·s + 1.
void addBandSections(std::vector<Section>& sections, Complex pole, Complex b) {
  const bool real = pole.imag() == 0;
  if (real && std::fabs(b.real()) < 2) {
    // A real prototype pole gives one conjugate pair on the unit circle.
    const double half = b.real() / 2;
    Section section = pairSection({half, std::sqrt((1 - half) * (1 + half))});
    section.fromRealPole = true;
    sections.push_back(section);
    return;
  }
  const auto [first, second] = reciprocalRoots(b);
  if (real) {
    Section section;
    section.poles[0] = {first.real(), 0};
    section.poles[1] = {second.real(), 0};
    section.fromRealPole = true;
    sections.push_back(section);
    return;
  }
  sections.push_back(pairSection(upperMember(first)));
  sections.push_back(pairSection(upperMember(second)));
}

// ∏(−z) / ∏(−p) of the prototype: its gain at infinity over its gain at 0, as a factor.
double rootRatio(const Prototype& prototype) {
  double ratio = 1;
  for (double w : prototype.zeros) ratio *= w * w;
  for (const Complex& p : prototype.poles) ratio /= p.imag() == 0 ? -p.real() : std::norm(p);
  return ratio;
}

// Each quadratic section that takes a zero pair, from the highest Q down, takes the nearest
// one left. A band-pass section from the real pole keeps the numerator s; a band-reject one
// takes first a pair at ±j left over from the prototype's missing zero.
void pairZeros(std::vector<Section>& sections, std::vector<double> zeros, Response response,
               int missingPairs) {
  std::vector<Section*> takers;
  for (Section& section : sections) {
    if (section.firstOrder) continue;
    if (section.fromRealPole && response == Response::BandPass) continue;
    if (section.fromRealPole && response == Response::BandReject && missingPairs > 0) {
      section.zero = 1;
      --missingPairs;
      continue;
    }
    takers.push_back(&section);
  }
  zeros.insert(zeros.end(), missingPairs, 1.0);
  std::stable_sort(takers.begin(), takers.end(),
                   [](const Section* a, const Section* b) { return a->quality() > b->quality(); });
  for (Section* section : takers) {
    if (zeros.empty()) break;
    auto nearest = std::min_element(zeros.begin(), zeros.end(), [&](double a, double b) {
      return std::abs(Complex(0, a) - section->poles[0]) <
             std::abs(Complex(0, b) - section->poles[0]);
    });
    section->zero = *nearest;
    zeros.erase(nearest);
  }
}

// Qs that agree to this relative margin count as equal; the lower f0 then comes first.
constexpr double kSameQuality = 1e-9;

// The first-order section first; then increasing Q; a band-pass section without a zero pair
// last, where the driver gives the section whose first pole is numbered zeroCount the
// numerator s.
void orderSections(std::vector<Section>& sections, bool bandPassWithZeros) {
  auto rank = [&](const Section& s) {
    if (s.firstOrder) return 0;
    return bandPassWithZeros && !s.zero ? 2 : 1;
  };
  std::stable_sort(sections.begin(), sections.end(), [&](const Section& a, const Section& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a.quality() < b.quality();
  });
  for (auto group = sections.begin(); group != sections.end();) {
    auto end = group + 1;
    while (end != sections.end() && rank(*end) == rank(*group) &&
           end->quality() <= group->quality() * (1 + kSameQuality)) {
      ++end;
    }
    std::stable_sort(group, end, [](const Section& a, const Section& b) {
      return a.naturalFrequency() < b.naturalFrequency();
    });
    group = end;
  }
}

// The band edges of a normalised prototype frequency w > 1, in Hz.
std::vector<double> bandEdgesOf(const Requirement& r, double w) {
  const double f1 = r.passband[0], f2 = r.passband.size() > 1 ? r.passband[1] : 0;
  switch (r.response) {
    case Response::LowPass:
      return {f1 * w};
    case Response::HighPass:
      return {f1 / w};
    case Response::BandPass: {
      const double b = w * (f2 - f1);
      const double upper = (b + std::sqrt(b * b + 4 * f1 * f2)) / 2;
      return {f1 * f2 / upper, upper};
    }
    case Response::BandReject: {
      const double b = (f2 - f1) / w;
      const double lower = 2 * f1 * f2 / (b + std::sqrt(b * b + 4 * f1 * f2));
      return {lower, f1 * f2 / lower};
    }
  }
  return {};
}

double referenceFrequency(const Requirement& r) {
  return isBand(r.response) ? std::sqrt(r.passband[0] * r.passband[1]) : r.passband[0];
}

double sweepScaleOf(const Requirement& r) {
  // The sweep runs from 0 to 1.98·S: it covers the passband's upper edge.
  if (r.response == Response::HighPass) return 2;
  if (r.response != Response::BandPass) return 1;
  const double upper = std::sqrt(r.passband[1] / r.passband[0]);
  return upper <= 1.9 ? 1 : std::ceil(upper / 1.9);
}

std::string orderLimitText(const Requirement& r, int largest) {
  const bool fileLimit = r.approximation != Approximation::Bessel && isBand(r.response);
  return "the largest order of " + std::string(nameOf(r.approximation)) + " " +
         std::string(nameOf(r.response)) + " filters is " + std::to_string(largest) +
         (fileLimit ? " (its filter file holds 99 poles)" : "");
}

// The sections of a low-pass or high-pass filter (s → 1/s), with its gain and the zeros at
// the origin; returns the finite zeros.
std::vector<double> lowOrHighPassSections(Filter& filter, const Prototype& prototype, int missing) {
  const bool high = filter.response == Response::HighPass;
  for (const Complex& p : prototype.poles) {
    Section section = pairSection(high ? 1.0 / std::conj(p) : p);
    if (p.imag() == 0) {
      section.firstOrder = true;
      section.poles[1] = 0;
    }
    filter.sections.push_back(section);
  }
  std::vector<double> zeros;
  for (double w : prototype.zeros) zeros.push_back(high ? 1 / w : w);
  filter.originZeros = high ? missing : 0;
  filter.gain = prototype.gain * (high ? rootRatio(prototype) : 1);
  return zeros;
}

// The two zero pairs ±j·x of each prototype zero pair under a band transformation: x and 1/x
// with x − 1/x = c(w), the larger root of x² − c·x − 1 formed without cancellation.
template <typename Coefficient>
std::vector<double> bandZeros(const Prototype& prototype, Coefficient c) {
  std::vector<double> zeros;
  for (double w : prototype.zeros) {
    const double b = std::fabs(c(w));
    const double larger = (b + std::sqrt(b * b + 4)) / 2;
    zeros.push_back(larger);
    zeros.push_back(1 / larger);
  }
  return zeros;
}

// A Butterworth filter's ripple when the requirement gives none: half power at the edge.
const double kHalfPowerDecibels = 10 * std::log10(2.0);

// Orders beyond this are named only as beyond it.
constexpr int kLargestOrderShown = 1000000;

// The order of a requirement with a stopband: the least that meets it, or the one given when
// that meets it.
int orderMeeting(const Requirement& r) {
  const int largest = largestOrder(r.response, r.approximation);
  const double value = orderValue(r.approximation, r.ripple.value_or(kHalfPowerDecibels),
                                  *r.attenuation, prototypeStopband(r));
  if (!(value <= largest * (1 + kOrderMargin))) {
    const std::string needed =
        value <= kLargestOrderShown ? std::to_string(static_cast<int>(std::ceil(value)))
                                    : "above " + std::to_string(kLargestOrderShown);
    throw DesignError("the requirement needs order " + needed + "; " + orderLimitText(r, largest));
  }
  const int needed = wholeOrder(value);
  if (r.order && *r.order < needed) {
    throw DesignError("order " + std::to_string(*r.order) +
                      " does not reach the attenuation at the stopband edge; it needs order " +
                      std::to_string(needed));
  }
  return r.order.value_or(needed);
}

// The stopband edges where an order-given inverse Chebyshev or elliptic filter reaches its
// attenuation, in Hz; refused when they come to the passband edges themselves.
std::vector<double> stopbandReached(const Requirement& r) {
  const double pass = epsilonOf(*r.ripple), stop = epsilonOf(*r.attenuation);
  const double edge = r.approximation == Approximation::Elliptic
                          ? ellipticStopbandEdge(*r.order, pass, stop)
                          : inverseChebyshevStopbandEdge(*r.order, pass, stop);
  Requirement reached = r;
  reached.stopband = bandEdgesOf(r, edge);
  if (!requirementProblem(reached).empty()) {
    throw DesignError(
        "order " + std::to_string(*r.order) +
        " reaches the attenuation at the passband edge itself; a lower order will do");
  }
  return reached.stopband;
}

}  // namespace

double Section::naturalFrequency() const {
  if (firstOrder) return std::fabs(poles[0].real());
  return std::sqrt((poles[0] * poles[1]).real());
}

double Section::quality() const {
  if (firstOrder) return 0;
  return naturalFrequency() / -(poles[0] + poles[1]).real();
}

int Filter::poleCount() const {
  int count = 0;
  for (const Section& s : sections) count += s.firstOrder ? 1 : 2;
  return count;
}

int Filter::zeroCount() const {
  int count = originZeros;
  for (const Section& s : sections) count += s.zero ? 2 : 0;
  return count;
}

int largestOrder(Response response, Approximation approximation) {
  const int fileLimit = isBand(response) ? 49 : 99;
  // Past 30 the reverse Bessel polynomial's roots lose digits even in quadruple precision.
  return approximation == Approximation::Bessel ? std::min(fileLimit, 30) : fileLimit;
}

std::string designProblem(const Requirement& r) {
  if (std::string problem = requirementProblem(r); !problem.empty()) return problem;
  const Approximation a = r.approximation;
  const bool zerosAtStopband = a == Approximation::InverseChebyshev || a == Approximation::Elliptic;
  if (a == Approximation::Bessel) {
    if (!r.order) return "a bessel filter needs the order";
    if (r.hasStopband() || r.attenuation)
      return "a bessel filter is set by its order, not a stopband";
    if (r.ripple && r.besselNorm != BesselNorm::Magnitude) {
      return "the ripple sets only a magnitude-normalised bessel filter";
    }
  }
  if (!r.order && !r.hasStopband())
    return "without the order, the stopband edge and its attenuation are needed";
  if (!r.ripple && (!r.order || a == Approximation::Chebyshev || zerosAtStopband)) {
    return "the ripple is needed";
  }
  if (zerosAtStopband && !r.attenuation) return "the attenuation is needed";
  if (r.attenuation && !r.hasStopband() && !zerosAtStopband && a != Approximation::Bessel) {
    return "an attenuation without a stopband edge sets only inverse-chebyshev and elliptic "
           "filters";
  }
  const int largest = largestOrder(r.response, a);
  if (r.order && *r.order > largest) return orderLimitText(r, largest);
  return "";
}

StopbandRatio prototypeStopband(const Requirement& r) {
  const double p1 = r.passband[0], s1 = r.stopband[0];
  switch (r.response) {
    case Response::LowPass:
      return {s1 / p1, (s1 - p1) / p1};
    case Response::HighPass:
      return {p1 / s1, (p1 - s1) / s1};
    case Response::BandPass:
    case Response::BandReject:
      break;
  }
  const double p2 = r.passband[1], s2 = r.stopband[1];
  const double b = p2 - p1;
  StopbandRatio lower, upper;
  if (r.response == Response::BandPass) {
    lower = {(p1 * p2 - s1 * s1) / (s1 * b), (p1 - s1) * (p2 + s1) / (s1 * b)};
    upper = {(s2 * s2 - p1 * p2) / (s2 * b), (s2 - p2) * (s2 + p1) / (s2 * b)};
  } else {
    lower = {s1 * b / (p1 * p2 - s1 * s1), (s1 - p1) * (s1 + p2) / (p1 * p2 - s1 * s1)};
    upper = {s2 * b / (s2 * s2 - p1 * p2), (p2 - s2) * (s2 + p1) / (s2 * s2 - p1 * p2)};
  }
  return lower.wMinusOne < upper.wMinusOne ? lower : upper;
}

Prototype prototypeFor(const Requirement& r, int order) {
  const double pass = r.ripple ? epsilonOf(*r.ripple) : 1;
  switch (r.approximation) {
    case Approximation::Butterworth:
      return butterworth(order, pass);
    case Approximation::Chebyshev:
      return chebyshev(order, pass);
    case Approximation::InverseChebyshev:
      return inverseChebyshev(order, pass, epsilonOf(*r.attenuation));
    case Approximation::Elliptic:
      return elliptic(order, pass, epsilonOf(*r.attenuation));
    case Approximation::Bessel:
      return bessel(order, r.besselNorm, pass);
  }
  return {};
}

Filter transformToFilter(const Prototype& prototype, Response response, double bandwidth) {
  Filter filter;
  filter.response = response;
  const int missing = prototype.order() - 2 * static_cast<int>(prototype.zeros.size());
  std::vector<double> zeros;
  int missingPairs = 0;
  switch (response) {
    case Response::LowPass:
    case Response::HighPass:
      zeros = lowOrHighPassSections(filter, prototype, missing);
      break;
    case Response::BandPass:
      for (const Complex& p : prototype.poles) addBandSections(filter.sections, p, p * bandwidth);
      zeros = bandZeros(prototype, [&](double w) { return w * bandwidth; });
      filter.originZeros = missing;
      filter.gain = prototype.gain * std::pow(bandwidth, missing);
      break;
    case Response::BandReject:
      for (const Complex& p : prototype.poles) addBandSections(filter.sections, p, bandwidth / p);
      // The zero pair ±jw goes where s² − (B/(jw))·s + 1 vanishes, on the axis.
      zeros = bandZeros(prototype, [&](double w) { return -bandwidth / w; });
      missingPairs = missing;
      filter.gain = prototype.gain * rootRatio(prototype);
      break;
  }
  pairZeros(filter.sections, zeros, response, missingPairs);
  orderSections(filter.sections, response == Response::BandPass && !prototype.zeros.empty());
  return filter;
}

double filterAttenuation(const Filter& filter, double w) {
  const Complex s(0, w);
  double magnitude = filter.gain * std::pow(w, filter.originZeros);
  for (const Section& section : filter.sections) {
    magnitude /= std::abs(s - section.poles[0]);
    if (!section.firstOrder) magnitude /= std::abs(s - section.poles[1]);
    if (section.zero) magnitude *= std::fabs(*section.zero * *section.zero - w * w);
  }
  return -20 * std::log10(magnitude);
}

Design designFilter(const Requirement& requirement) {
  if (std::string problem = designProblem(requirement); !problem.empty()) {
    throw DesignError(problem);
  }
  Requirement r = requirement;
  if (r.hasStopband() && r.approximation != Approximation::Bessel) r.order = orderMeeting(r);
  const Prototype prototype = prototypeFor(r, *r.order);
  const double reference = referenceFrequency(r);
  const double bandwidth = isBand(r.response) ? (r.passband[1] - r.passband[0]) / reference : 1;
  Design design;
  design.filter = transformToFilter(prototype, r.response, bandwidth);
  design.filter.approximation = r.approximation;
  design.filter.freqScale = 2 * std::numbers::pi * reference;
  design.filter.sweepScale = sweepScaleOf(r);
  if (!r.ripple) {
    r.ripple = r.approximation == Approximation::Bessel && r.besselNorm != BesselNorm::Magnitude
                   ? attenuationAt(prototype, 1)
                   : kHalfPowerDecibels;
  }
  if (!r.hasStopband() && r.attenuation) r.stopband = stopbandReached(r);
  design.achieved = r;
  return design;
}

}  // namespace synthesis
