// The dialogue of choose, in the suite's console style: prompts with a default, a one-line
// reason and the question again after an answer that cannot be used; every line fits 40
// columns.
#include "choose/dialogue.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "choose/numbers.h"
#include "choose/output.h"
#include "choose/suite_design.h"
#include "common/console.h"
#include "common/fatal.h"
#include "common/progctl.h"
#include "common/reports.h"
#include "synthesis/design.h"

namespace suite {

namespace {

using synthesis::Approximation;
using synthesis::Response;

void say(std::string_view text) { printItem(screen(), text, Then::LineEnd); }

std::string upperCase(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

// A default as the screen shows numbers, without the blank of the sign position.
std::string defaultText(double value) {
  const std::string text = formatNumber(value, NumberKind::Single);
  return text[0] == ' ' ? text.substr(1) : text;
}

int askChoice(std::string_view prompt, int count, int defaultChoice) {
  for (;;) {
    const std::string answer =
        promptLine(std::string(prompt) + " [" + std::to_string(defaultChoice) + "] ",
                   AtInputEnd::Break);
    if (answer.empty()) return defaultChoice;
    const std::optional<double> choice = answerNumber(answer);
    if (choice && *choice == std::floor(*choice) && *choice >= 1 && *choice <= count) {
      return static_cast<int>(*choice);
    }
    say("ANSWER 1 TO " + std::to_string(count));
  }
}

// Asks until the answer is a number that `problem` finds nothing wrong with ("" is fine).
double askNumber(std::string_view prompt, double defaultValue,
                 const std::function<std::string(double)>& problem) {
  for (;;) {
    const std::string answer =
        promptLine(std::string(prompt) + " [" + defaultText(defaultValue) + "] ",
                   AtInputEnd::Break);
    const std::optional<double> value = answer.empty() ? defaultValue : answerNumber(answer);
    if (!value) {
      say("NOT A NUMBER: " + answer);
      continue;
    }
    const std::string wrong = problem(*value);
    if (wrong.empty()) return *value;
    say(upperCase(wrong));
  }
}

std::string positive(double value) { return value > 0 ? "" : "the frequency must be positive"; }

bool isBand(Response response) {
  return response == Response::BandPass || response == Response::BandReject;
}

void askPassband(synthesis::Requirement& r) {
  if (!isBand(r.response)) {
    r.passband = {askNumber("PASSBAND EDGE HZ", 1000, positive)};
    return;
  }
  const double lower = askNumber("LOWER PASSBAND EDGE HZ", 900, positive);
  const double upper = askNumber("UPPER PASSBAND EDGE HZ", lower * 11 / 9, [&](double f) {
    return f > lower ? "" : "the upper edge must lie above the lower one";
  });
  r.passband = {lower, upper};
}

// Stopband defaults that fit the passband: an octave out, or a quarter of the band in.
std::vector<double> defaultStopband(const synthesis::Requirement& r) {
  const double f1 = r.passband[0];
  switch (r.response) {
    case Response::LowPass:
      return {2 * f1};
    case Response::HighPass:
      return {f1 / 2};
    case Response::BandPass:
      return {f1 / 2, 2 * r.passband[1]};
    case Response::BandReject: {
      const double f2 = r.passband[1];
      return {std::pow(f1, 0.75) * std::pow(f2, 0.25), std::pow(f1, 0.25) * std::pow(f2, 0.75)};
    }
  }
  return {};
}

void askStopband(synthesis::Requirement& r) {
  const std::vector<double> defaults = defaultStopband(r);
  for (;;) {
    if (isBand(r.response)) {
      r.stopband = {askNumber("LOWER STOPBAND EDGE HZ", defaults[0], positive),
                    askNumber("UPPER STOPBAND EDGE HZ", defaults[1], positive)};
    } else {
      r.stopband = {askNumber("STOPBAND EDGE HZ", defaults[0], positive)};
    }
    // The edges alone: the attenuation is asked for next.
    synthesis::Requirement edges = r;
    edges.attenuation = edges.ripple.value_or(1) + 1;
    const std::string wrong = synthesis::requirementProblem(edges);
    if (wrong.empty()) return;
    say(upperCase(wrong));
  }
}

void askAttenuation(synthesis::Requirement& r) {
  const double ripple = r.ripple.value_or(10 * std::log10(2.0));
  r.attenuation = askNumber("ATTENUATION DB", std::fmax(40, std::ceil(2 * ripple)), [&](double dB) {
    return dB > ripple ? "" : "the attenuation must be more than the ripple";
  });
}

// The questions after the response and the approximation.
synthesis::Requirement askRequirement(Response response, Approximation approximation) {
  synthesis::Requirement r{.response = response, .approximation = approximation};
  const bool bessel = approximation == Approximation::Bessel;
  if (bessel) {
    say("NORMALISATION: 1 MAGNITUDE");
    say("  2 DELAY  3 PHASE");
    r.besselNorm = static_cast<synthesis::BesselNorm>(askChoice("NORMALISATION", 3, 1) - 1);
  }
  const int largest = synthesis::largestOrder(response, approximation);
  const int order = static_cast<int>(
      askNumber(bessel ? "ORDER" : "ORDER, 0 FROM THE STOPBAND", bessel ? 4 : 0, [&](double n) {
        if (n == std::floor(n) && n >= (bessel ? 1 : 0) && n <= largest) return std::string();
        return "the order must be a whole number from " + std::string(bessel ? "1" : "0") + " to " +
               std::to_string(largest);
      }));
  if (order > 0) r.order = order;
  askPassband(r);
  const bool zerosAtStopband =
      approximation == Approximation::InverseChebyshev || approximation == Approximation::Elliptic;
  const bool rippleSetsEdge = approximation == Approximation::Butterworth ||
                              (bessel && r.besselNorm == synthesis::BesselNorm::Magnitude);
  if (rippleSetsEdge && r.order) {
    const double ripple =
        askNumber("ATTENUATION AT THE EDGE DB", 10 * std::log10(2.0),
                  [](double dB) { return dB > 0 ? "" : "the ripple must be more than 0 dB"; });
    if (ripple != 10 * std::log10(2.0)) r.ripple = ripple;
  } else if (!bessel) {
    r.ripple = askNumber("RIPPLE DB", 0.5, [](double dB) {
      return dB > 0 ? "" : "the ripple must be more than 0 dB";
    });
  }
  if (!r.order) askStopband(r);
  if (!r.order || zerosAtStopband) askAttenuation(r);
  return r;
}

void showDesign(const synthesis::Design& design) {
  clearScreen();
  const synthesis::Requirement& r = design.achieved;
  say(upperCase(std::string(synthesis::nameOf(r.approximation)) + " " +
                std::string(synthesis::nameOf(r.response))) +
      ", ORDER " + std::to_string(*r.order));
  printLineEnd(screen());
  say("SECTION   F0 HZ          Q");
  int number = 0;
  for (const SectionLine& line : sectionLines(design.filter)) {
    printItem(screen(), integer(++number));
    printTab(screen(), 11);
    printItem(screen(), single(line.frequency));
    if (line.quality != 0) {
      printTab(screen(), 26);
      printItem(screen(), single(line.quality));
    }
    printLineEnd(screen());
  }
  printLineEnd(screen());
  say("ATTENUATION AT THE EDGES");
  for (const EdgeAttenuation& edge : edgeAttenuations(design)) {
    printItem(screen(), single(edge.frequency));
    printItem(screen(), "HZ ");
    printTab(screen(), 16);
    if (std::isfinite(edge.attenuation)) {
      printItem(screen(), single(std::round(edge.attenuation * 1e6) / 1e6));
      printItem(screen(), "DB ");
    } else {
      printItem(screen(), "NO OUTPUT ");
    }
    printItem(screen(), edge.passband ? "PASSBAND" : "STOPBAND", Then::LineEnd);
  }
}

}  // namespace

std::optional<double> answerNumber(std::string_view answer) {
  if (!isCleanNumber(answer)) return std::nullopt;
  std::string text(answer);
  for (char& c : text) c = (c == 'D' || c == 'd') ? 'E' : c;
  if (text[0] == '+') text.erase(0, 1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      std::fabs(value) >= kOverflowLimit) {
    return std::nullopt;
  }
  return value;
}

void runChooseDialogue() {
  say("CHOOSE: A FILTER REQUIREMENT TO TFILE");
  printLineEnd(screen());
  say("RESPONSE: 1 LOW-PASS  2 HIGH-PASS");
  say("          3 BAND-PASS 4 BAND-REJECT");
  constexpr Response kResponses[] = {Response::LowPass, Response::HighPass, Response::BandPass,
                                     Response::BandReject};
  const Response response = kResponses[askChoice("RESPONSE", 4, 1) - 1];
  say("APPROXIMATION: 1 BUTTERWORTH");
  say("  2 CHEBYSHEV  3 INVERSE CHEBYSHEV");
  say("  4 ELLIPTIC   5 BESSEL");
  constexpr Approximation kApproximations[] = {Approximation::Butterworth, Approximation::Chebyshev,
                                               Approximation::InverseChebyshev,
                                               Approximation::Elliptic, Approximation::Bessel};
  const Approximation approximation = kApproximations[askChoice("APPROXIMATION", 5, 1) - 1];
  synthesis::Design design;
  for (;;) {
    try {
      design = designForSuite(askRequirement(response, approximation));
      break;
    } catch (const synthesis::DesignError& error) {
      say(upperCase(error.what()));
    }
  }
  const bool printing = askChoice("PRINTER 1 NO 2 YES", 2, 1) == 2;
  showDesign(design);
  if (const DesignFilesAnswer answer = writeDesignFiles(devices().files, design, printing, "TFILE");
      answer.error != platform::FileError::None) {
    fatalError(fileReport(answer.error));
  }
  say("TFILE AND TFILE.REQ WRITTEN");
  for (const std::string& link : linkSuitePrograms({"qr", "choose"})) {
    say("LINKED " + link + " TO INSTALLED " + link.substr(0, link.find('.')));
  }
  say("NEXT: 1 DESIGN1  2 DESIGN2");
  say("      3 COEFFS   4 END");
  switch (askChoice("NEXT", 4, 1)) {
    case 1:
      startSuiteProgram("design1");
    case 2:
      startSuiteProgram("design2");
    case 3:
      startSuiteProgram("coeffs");
    default:
      endProgram();
  }
}

}  // namespace suite
