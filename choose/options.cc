// The command line of choose.
#include "choose/options.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace suite {

namespace {

using synthesis::Requirement;

std::optional<double> numberIn(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::vector<double>> edgesIn(std::string_view text) {
  std::vector<double> edges;
  for (;;) {
    const auto comma = text.find(',');
    const std::optional<double> edge = numberIn(text.substr(0, comma));
    if (!edge) return std::nullopt;
    edges.push_back(*edge);
    if (comma == std::string_view::npos) return edges;
    text.remove_prefix(comma + 1);
  }
}

// One option with its value applied to the request; the problem's line, or "".
std::string applyOption(ChooseRequest& request, std::string_view option, std::string_view value) {
  Requirement& r = request.requirement;
  const std::string quoted = std::string(option) + ": \"" + std::string(value) + "\"";
  if (option == "--response") {
    const auto response = synthesis::responseNamed(value);
    if (!response)
      return "unknown response " + quoted + " (lowpass, highpass, bandpass, bandreject)";
    r.response = *response;
  } else if (option == "--approx") {
    const auto approximation = synthesis::approximationNamed(value);
    if (!approximation) {
      return "unknown approximation " + quoted +
             " (butterworth, chebyshev, inverse-chebyshev, elliptic, bessel)";
    }
    r.approximation = *approximation;
  } else if (option == "--bessel-norm") {
    const auto norm = synthesis::besselNormNamed(value);
    if (!norm) return "unknown normalisation " + quoted + " (magnitude, delay, phase)";
    r.besselNorm = *norm;
  } else if (option == "--order") {
    const std::optional<double> order = numberIn(value);
    if (!order || *order != std::floor(*order) || *order < 1 || *order > synthesis::kMaxOrder) {
      return "the order must be a whole number from 1 to 99, not " + quoted;
    }
    r.order = static_cast<int>(*order);
  } else if (option == "--passband" || option == "--stopband") {
    const auto edges = edgesIn(value);
    if (!edges) return "not a frequency or two " + quoted;
    (option == "--passband" ? r.passband : r.stopband) = *edges;
  } else if (option == "--ripple" || option == "--attenuation") {
    const std::optional<double> dB = numberIn(value);
    if (!dB) return "not a number of dB " + quoted;
    (option == "--ripple" ? r.ripple : r.attenuation) = *dB;
  } else if (option == "--output") {
    if (value.empty()) return "--output needs a file name";
    request.output = value;
  } else {
    return "unknown option \"" + std::string(option) + "\"";
  }
  return "";
}

ChooseRequest refused(std::string problem) {
  ChooseRequest request;
  request.mode = ChooseMode::Refuse;
  request.problem = std::move(problem);
  return request;
}

}  // namespace

ChooseRequest readChooseArguments(const std::vector<std::string_view>& arguments) {
  ChooseRequest request;
  if (arguments.empty()) return request;
  if (arguments.size() == 1 && arguments[0] == "--help") return {.mode = ChooseMode::Help};
  if (arguments.size() == 1 && arguments[0] == "--version") return {.mode = ChooseMode::Version};
  if (arguments[0] == "--check") {
    if (arguments.size() != 2) return refused("--check takes one file name");
    return {.mode = ChooseMode::Check, .checkFile = std::string(arguments[1])};
  }
  request.mode = ChooseMode::Design;
  bool response = false, approximation = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view option = arguments[i], value;
    if (option == "--printer") {
      request.printer = true;
      continue;
    }
    if (const auto equals = option.find('='); equals != std::string_view::npos) {
      value = option.substr(equals + 1);
      option = option.substr(0, equals);
    } else {
      if (!option.starts_with("--")) return refused("unexpected \"" + std::string(option) + "\"");
      if (option == "--help" || option == "--version" || option == "--check") {
        return refused(std::string(option) + " stands alone");
      }
      if (i + 1 == arguments.size()) return refused(std::string(option) + " needs a value");
      value = arguments[++i];
    }
    if (std::string problem = applyOption(request, option, value); !problem.empty()) {
      return refused(problem);
    }
    response |= option == "--response";
    approximation |= option == "--approx";
  }
  if (!response) return refused("--response is needed");
  if (!approximation) return refused("--approx is needed");
  return request;
}

std::string chooseUsageText() {
  return "Usage: choose\n"
         "       choose --response lowpass|highpass|bandpass|bandreject\n"
         "              --approx butterworth|chebyshev|inverse-chebyshev|elliptic|bessel\n"
         "              [--order N] [--passband F[,F2]] [--stopband F[,F2]]\n"
         "              [--ripple DB] [--attenuation DB] [--bessel-norm magnitude|delay|phase]\n"
         "              [--printer] [--output FILE]\n"
         "       choose --check FILE\n"
         "       choose --help | --version\n"
         "Designs a filter from its requirement and writes it as TFILE with its requirement in\n"
         "TFILE.REQ; without arguments it asks for the requirement and starts the next program.\n"
         "Frequencies in Hz, attenuations in dB. See choose(1).\n";
}

}  // namespace suite
