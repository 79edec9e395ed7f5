// The filter requirement and its text file "TFILE.REQ", written beside "TFILE" and read back to
// check a built design against its mask.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace synthesis {

enum class Response { LowPass, HighPass, BandPass, BandReject };
enum class Approximation { Butterworth, Chebyshev, InverseChebyshev, Elliptic, Bessel };
enum class BesselNorm { Magnitude, Delay, Phase };

// The words of the file and of the programs' options: "lowpass", "inverse-chebyshev", "delay".
std::string_view nameOf(Response response);
std::string_view nameOf(Approximation approximation);
std::string_view nameOf(BesselNorm norm);
std::optional<Response> responseNamed(std::string_view name);
std::optional<Approximation> approximationNamed(std::string_view name);
std::optional<BesselNorm> besselNormNamed(std::string_view name);

// Frequencies in Hz, attenuations in dB. A band-pass or band-reject filter has two edges in each
// band, a low-pass or high-pass one. Passband: the response stays within `ripple` dB below its
// peak between the passband edges (up to the edge for low-pass, from it for high-pass, outside
// the two for band-reject). Stopband: at least `attenuation` dB below the peak beyond the
// stopband edges (inside them for band-reject).
struct Requirement {
  Response response = Response::LowPass;
  Approximation approximation = Approximation::Butterworth;
  std::optional<int> order;
  std::vector<double> passband;
  std::vector<double> stopband;
  std::optional<double> ripple;
  std::optional<double> attenuation;
  BesselNorm besselNorm = BesselNorm::Magnitude;

  bool hasStopband() const { return !stopband.empty(); }
};

inline constexpr int kMaxOrder = 99;

// The most dB a ripple or an attenuation may be: 10^300 in power, well inside what the design
// arithmetic holds.
inline constexpr double kLargestDecibels = 3000;

// The first thing that makes the requirement unusable, as one line ("the stopband edge must lie
// above the passband edge"), or "" when it is consistent. Order and ripple may be missing.
std::string requirementProblem(const Requirement& requirement);

// One "key value" line each, numbers with 17 significant digits, LF line ends.
std::string requirementText(const Requirement& requirement);

struct RequirementError : std::runtime_error {
  RequirementError(int line, const std::string& message);
  int line;  // 0 when the problem is not on one line
};

// The text entry point of the reader. The file needs response, approximation, order, passband
// and ripple; '#' starts a comment; blank lines and CR LF line ends are accepted.
Requirement parseRequirement(std::string_view text);

}  // namespace synthesis
