// The design as the suite's programs take it: read back as they read it, cut, swept and
// designed by their own code before anything is written.
#include "choose/suite_design.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "choose/usable.h"
#include "common/tfile.h"
#include "synthesis/filterfile.h"

namespace suite {

namespace {

using synthesis::DesignError;
using synthesis::Requirement;
using synthesis::Response;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// The options that give a low-pass or high-pass requirement.
std::string sideOptions(const Requirement& r) {
  std::string options = "--response " + std::string(synthesis::nameOf(r.response)) +
                        " --approx " + std::string(synthesis::nameOf(r.approximation));
  if (r.order) options += " --order " + std::to_string(*r.order);
  options += " --passband " + number(r.passband[0]);
  if (r.ripple) options += " --ripple " + number(*r.ripple);
  if (r.hasStopband()) options += " --stopband " + number(r.stopband[0]);
  if (r.attenuation) options += " --attenuation " + number(*r.attenuation);
  if (r.approximation == synthesis::Approximation::Bessel) {
    options += " --bessel-norm " + std::string(synthesis::nameOf(r.besselNorm));
  }
  return options;
}

// Whether the requirement designs for the suite as it stands.
bool designs(const Requirement& r) {
  try {
    designForSuite(r);
    return true;
  } catch (const DesignError&) {
    return false;
  }
}

// From a band this wide on, a high-pass at its lower edge and a low-pass at its upper one
// leave each other's passband edge as good as untouched.
constexpr double kCascadeBandRatio = 10;

// A band-pass requirement of a wide band as a high-pass at its lower edges and a low-pass at
// its upper ones, when both design: the options of each for choose.
std::optional<std::string> cascadeAdvice(const Requirement& r) {
  if (r.response != Response::BandPass || r.passband[1] < kCascadeBandRatio * r.passband[0]) {
    return std::nullopt;
  }
  std::string advice;
  for (const auto& [side, edge] :
       {std::pair{Response::HighPass, 0}, std::pair{Response::LowPass, 1}}) {
    Requirement half = r;
    half.response = side;
    half.passband = {r.passband[edge]};
    if (r.hasStopband()) half.stopband = {r.stopband[edge]};
    if (!designs(half)) return std::nullopt;
    advice += (advice.empty() ? "choose " : " and choose ") + sideOptions(half);
  }
  return "; the band " + number(r.passband[0]) + " to " + number(r.passband[1]) +
         " Hz designs as a high-pass and a low-pass in cascade: " + advice;
}

[[noreturn]] void refuse(const Requirement& r, const std::string& problem) {
  throw DesignError(problem + cascadeAdvice(r).value_or(""));
}

TransferFunction readBack(const synthesis::Filter& filter) {
  const NumberFailuresThrown thrown;
  try {
    return parseTransferFunction(synthesis::filterFileText(filter, false), true);
  } catch (const NumberFailure& failure) {
    throw DesignError("the filter file's numbers leave the suite's number range: every program "
                      "stops with " +
                      std::string(failure.what()) + " reading it");
  }
}

void refuseUnusable(const TransferFunction& file) {
  if (const std::string failure = suiteFailure(file); !failure.empty()) {
    throw DesignError("the filter cannot be used: " + failure);
  }
}

}  // namespace

synthesis::Design designForSuite(const Requirement& requirement) {
  synthesis::Design design = synthesis::designFilter(requirement);
  refuseUnusable(readBack(design.filter));
  const std::optional<double> scale = fittingSweepScale(readBack(design.filter));
  if (!scale) {
    refuse(requirement,
           "the gain sweep of design1 and design2 (100 points from 0 to 1.98 times sweepScale) "
           "misses a section's peak by more than 0.1 dB at every sweepScale");
  }
  design.filter.sweepScale = *scale;
  refuseUnusable(readBack(design.filter));
  return design;
}

}  // namespace suite
