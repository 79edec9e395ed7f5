// The requirement file: names, consistency, writing and reading.
#include "synthesis/requirement.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace synthesis {
namespace {

constexpr std::pair<Response, std::string_view> kResponseNames[] = {
    {Response::LowPass, "lowpass"},
    {Response::HighPass, "highpass"},
    {Response::BandPass, "bandpass"},
    {Response::BandReject, "bandreject"},
};
constexpr std::pair<Approximation, std::string_view> kApproximationNames[] = {
    {Approximation::Butterworth, "butterworth"},
    {Approximation::Chebyshev, "chebyshev"},
    {Approximation::InverseChebyshev, "inverse-chebyshev"},
    {Approximation::Elliptic, "elliptic"},
    {Approximation::Bessel, "bessel"},
};
constexpr std::pair<BesselNorm, std::string_view> kBesselNormNames[] = {
    {BesselNorm::Magnitude, "magnitude"},
    {BesselNorm::Delay, "delay"},
    {BesselNorm::Phase, "phase"},
};

template <typename Enum, std::size_t N>
std::string_view nameIn(const std::pair<Enum, std::string_view> (&table)[N], Enum value) {
  for (const auto& [entry, name] : table) {
    if (entry == value) return name;
  }
  return "";
}

template <typename Enum, std::size_t N>
std::optional<Enum> entryIn(const std::pair<Enum, std::string_view> (&table)[N],
                            std::string_view name) {
  for (const auto& [entry, entryName] : table) {
    if (entryName == name) return entry;
  }
  return std::nullopt;
}

bool isBand(Response response) {
  return response == Response::BandPass || response == Response::BandReject;
}

bool allPositiveAndFinite(const std::vector<double>& edges) {
  for (double edge : edges) {
    if (!(std::isfinite(edge) && edge > 0)) return false;
  }
  return true;
}

// The edges of each band in their order around the passband, for the kinds of response.
std::string edgeOrderProblem(const Requirement& r) {
  const std::vector<double>& p = r.passband;
  const std::vector<double>& s = r.stopband;
  if (isBand(r.response) && p[0] >= p[1]) return "the passband edges must be given low, high";
  if (s.empty()) return "";
  if (isBand(r.response) && s[0] >= s[1]) return "the stopband edges must be given low, high";
  switch (r.response) {
    case Response::LowPass:
      if (s[0] <= p[0]) return "the stopband edge must lie above the passband edge";
      break;
    case Response::HighPass:
      if (s[0] >= p[0]) return "the stopband edge must lie below the passband edge";
      break;
    case Response::BandPass:
      if (!(s[0] < p[0] && p[1] < s[1])) return "the stopband edges must lie outside the passband";
      break;
    case Response::BandReject:
      if (!(p[0] < s[0] && s[1] < p[1])) return "the stopband edges must lie inside the passband";
      break;
  }
  return "";
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string edgesText(const std::vector<double>& edges) {
  std::string text = number(edges[0]);
  for (std::size_t i = 1; i < edges.size(); ++i) text += "," + number(edges[i]);
  return text;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

double numberFrom(std::string_view text, int line) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    throw RequirementError(line, "not a number: \"" + std::string(text) + "\"");
  }
  return value;
}

std::vector<double> numbersFrom(std::string_view text, int line) {
  std::vector<double> values;
  for (;;) {
    const auto comma = text.find(',');
    values.push_back(numberFrom(trimmed(text.substr(0, comma)), line));
    if (comma == std::string_view::npos) return values;
    text.remove_prefix(comma + 1);
  }
}

template <typename Enum>
Enum named(std::optional<Enum> entry, std::string_view key, std::string_view value, int line) {
  if (!entry) {
    throw RequirementError(line, "unknown " + std::string(key) + " \"" + std::string(value) + "\"");
  }
  return *entry;
}

struct Seen {
  bool response = false, approximation = false;
};

void readLine(Requirement& r, Seen& seen, std::string_view key, std::string_view value,
              int line) {
  if (key == "response") {
    r.response = named(responseNamed(value), key, value, line);
    seen.response = true;
  } else if (key == "approximation") {
    r.approximation = named(approximationNamed(value), key, value, line);
    seen.approximation = true;
  } else if (key == "bessel-norm") {
    r.besselNorm = named(besselNormNamed(value), key, value, line);
  } else if (key == "order") {
    const double order = numberFrom(value, line);
    if (order != std::floor(order) || order < 1 || order > kMaxOrder) {
      throw RequirementError(line, "the order must be a whole number from 1 to 99");
    }
    r.order = static_cast<int>(order);
  } else if (key == "passband") {
    r.passband = numbersFrom(value, line);
  } else if (key == "stopband") {
    r.stopband = numbersFrom(value, line);
  } else if (key == "ripple") {
    r.ripple = numberFrom(value, line);
  } else if (key == "attenuation") {
    r.attenuation = numberFrom(value, line);
  } else {
    throw RequirementError(line, "unknown key \"" + std::string(key) + "\"");
  }
}

}  // namespace

std::string_view nameOf(Response response) { return nameIn(kResponseNames, response); }
std::string_view nameOf(Approximation approximation) {
  return nameIn(kApproximationNames, approximation);
}
std::string_view nameOf(BesselNorm norm) { return nameIn(kBesselNormNames, norm); }
std::optional<Response> responseNamed(std::string_view name) {
  return entryIn(kResponseNames, name);
}
std::optional<Approximation> approximationNamed(std::string_view name) {
  return entryIn(kApproximationNames, name);
}
std::optional<BesselNorm> besselNormNamed(std::string_view name) {
  return entryIn(kBesselNormNames, name);
}

std::string requirementProblem(const Requirement& r) {
  const std::size_t edges = isBand(r.response) ? 2 : 1;
  const std::string count = edges == 2 ? "two edges" : "one edge";
  if (r.passband.size() != edges) return "the passband needs " + count;
  if (!r.stopband.empty() && r.stopband.size() != edges) return "the stopband needs " + count;
  if (!allPositiveAndFinite(r.passband) || !allPositiveAndFinite(r.stopband)) {
    return "frequencies must be positive";
  }
  if (r.order && (*r.order < 1 || *r.order > kMaxOrder)) return "the order must be 1 to 99";
  if (r.ripple && !(std::isfinite(*r.ripple) && *r.ripple > 0)) {
    return "the ripple must be more than 0 dB";
  }
  if (r.attenuation && !(std::isfinite(*r.attenuation) && *r.attenuation > 0)) {
    return "the attenuation must be more than 0 dB";
  }
  for (const auto& [decibels, name] : {std::pair{r.ripple, "ripple"}, {r.attenuation, "attenuation"}}) {
    if (decibels && *decibels > kLargestDecibels) {
      return "the " + std::string(name) + " must be at most 3000 dB";
    }
  }
  if (r.hasStopband() && !r.attenuation) return "a stopband edge needs its attenuation";
  if (r.attenuation && !r.hasStopband() && !r.order) {
    return "an attenuation needs its stopband edge, or the order";
  }
  if (r.ripple && r.attenuation && *r.attenuation <= *r.ripple) {
    return "the attenuation must be more than the ripple";
  }
  return edgeOrderProblem(r);
}

std::string requirementText(const Requirement& r) {
  std::string text = "# filter requirement: frequencies in Hz, attenuations in dB\n";
  text += "response " + std::string(nameOf(r.response)) + "\n";
  text += "approximation " + std::string(nameOf(r.approximation)) + "\n";
  if (r.approximation == Approximation::Bessel) {
    text += "bessel-norm " + std::string(nameOf(r.besselNorm)) + "\n";
  }
  if (r.order) text += "order " + std::to_string(*r.order) + "\n";
  text += "passband " + edgesText(r.passband) + "\n";
  if (r.ripple) text += "ripple " + number(*r.ripple) + "\n";
  if (r.hasStopband()) text += "stopband " + edgesText(r.stopband) + "\n";
  if (r.attenuation) text += "attenuation " + number(*r.attenuation) + "\n";
  return text;
}

RequirementError::RequirementError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
      line(line) {}

Requirement parseRequirement(std::string_view text) {
  Requirement r;
  Seen seen;
  int line = 0;
  while (!text.empty()) {
    ++line;
    const auto end = text.find('\n');
    std::string_view content = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    content = trimmed(content.substr(0, content.find('#')));
    if (content.empty()) continue;
    const auto blank = content.find_first_of(" \t");
    if (blank == std::string_view::npos) {
      throw RequirementError(line, "\"" + std::string(content) + "\" has no value");
    }
    readLine(r, seen, content.substr(0, blank), trimmed(content.substr(blank)), line);
  }
  if (!seen.response) throw RequirementError(0, "no response");
  if (!seen.approximation) throw RequirementError(0, "no approximation");
  if (!r.order) throw RequirementError(0, "no order");
  if (!r.ripple) throw RequirementError(0, "no ripple");
  if (const std::string problem = requirementProblem(r); !problem.empty()) {
    throw RequirementError(0, problem);
  }
  return r;
}

}  // namespace synthesis
