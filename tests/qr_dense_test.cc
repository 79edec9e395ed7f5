// qr's verdict against the requirement's mask checked on ngspice's response of qr's own netlist
// at 20,000 points a decade: band-passes from 0.3 to 0.0001 of their centre wide, low-passes,
// high-passes and band-rejects, both circuit families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "synthesis/design.h"
#include "synthesis/filterfile.h"
#include "synthesis/requirement.h"
#include "tests/harness/program_run.h"
#include "tests/qr/qr_run.h"

namespace {

constexpr int kPointsADecade = 20000;
// The round-off qr(1) allows at the mask's limits.
constexpr double kRoundOffDb = 1e-9;

// A Chebyshev band-pass of order 3 (6 poles), 0.5 dB, about 1 kHz, `width` times 1 kHz wide,
// as a requirement file's text.
std::string bandPass(double width) {
  const double low = 1000 * (std::sqrt(1 + width * width / 4) - width / 2);
  char edges[80];
  std::snprintf(edges, sizeof edges, "%.12g,%.12g", low, low + 1000 * width);
  return std::string("response bandpass\napproximation chebyshev\norder 3\nripple 0.5\n") +
         "passband " + edges + "\n";
}

// The band-pass's filter and requirement files as the synthesis designs them. choose refuses the
// narrow ones, whose peaks the design programs' gain sweep cannot find; qr judges their circuits
// all the same.
void writeBandPass(const ScratchDir& dir, double width) {
  const synthesis::Design design =
      synthesis::designFilter(synthesis::parseRequirement(bandPass(width)));
  dir.write("TFILE", synthesis::filterFileText(design.filter, false));
  dir.write("TFILE.REQ", synthesis::requirementText(design.achieved));
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> result;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) result.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return result;
}

// The netlist's analysis at kPointsADecade over the same span.
std::string denseNetlist(const std::string& netlist) {
  const size_t at = netlist.find("\n.ac dec ") + 1;
  const size_t end = netlist.find('\n', at);
  const std::vector<std::string> fields = words(netlist.substr(at, end - at));
  return netlist.substr(0, at) + ".ac dec " + std::to_string(kPointsADecade) + " " + fields[3] +
         " " + fields[4] + netlist.substr(end);
}

bool inPassband(const synthesis::Requirement& r, double f) {
  const auto& p = r.passband;
  switch (r.response) {
    case synthesis::Response::LowPass: return f <= p[0];
    case synthesis::Response::HighPass: return f >= p[0];
    case synthesis::Response::BandPass: return f >= p[0] && f <= p[1];
    case synthesis::Response::BandReject: return f <= p[0] || f >= p[1];
  }
  return false;
}

bool inStopband(const synthesis::Requirement& r, double f) {
  if (!r.hasStopband()) return false;
  const auto& s = r.stopband;
  switch (r.response) {
    case synthesis::Response::LowPass: return f >= s[0];
    case synthesis::Response::HighPass: return f <= s[0];
    case synthesis::Response::BandPass: return f <= s[0] || f >= s[1];
    case synthesis::Response::BandReject: return f >= s[0] && f <= s[1];
  }
  return false;
}

// Whether the response meets the requirement: the passband within the ripple of the peak, the
// stopband at least the attenuation below it.
bool meets(const synthesis::Requirement& r, const SpiceRun& spice) {
  double peak = -1e300, weakest = 1e300, strongest = -1e300;
  for (const auto& [f, v] : spice.response) {
    const double db = decibels(v);
    peak = std::max(peak, db);
    if (inPassband(r, f)) weakest = std::min(weakest, db);
    if (inStopband(r, f)) strongest = std::max(strongest, db);
  }
  const bool passband = peak - weakest <= r.ripple.value_or(0) + kRoundOffDb;
  return passband && (!r.attenuation || strongest == -1e300 ||
                      peak - strongest >= *r.attenuation - kRoundOffDb);
}

TEST(SlowDenseVerdicts, AgreeWithNgspice) {
  const double widths[] = {0.3, 0.1, 0.03, 0.01, 0.003, 0.001, 0.0003, 0.0001};
  const char* others[] = {
      "--response lowpass --approx butterworth --passband 1000 --ripple 1 --stopband 2500 "
      "--attenuation 40",
      "--response lowpass --approx elliptic --passband 1000 --ripple 0.5 --stopband 1600 "
      "--attenuation 50",
      "--response lowpass --approx chebyshev --order 5 --passband 1000 --ripple 0.5 "
      "--stopband 2000 --attenuation 40",
      "--response lowpass --approx inverse-chebyshev --order 5 --passband 1000 --ripple 1 "
      "--stopband 2000 --attenuation 40",
      "--response lowpass --approx bessel --order 4 --passband 1000",
      "--response highpass --approx butterworth --order 4 --passband 1000",
      "--response highpass --approx chebyshev --order 4 --passband 1000 --ripple 0.5",
      "--response highpass --approx elliptic --order 4 --passband 1000 --ripple 0.5 "
      "--stopband 600 --attenuation 40",
      "--response bandreject --approx butterworth --order 2 --passband 700,1400",
      "--response bandreject --approx chebyshev --order 2 --passband 700,1400 --ripple 0.5",
      "--response bandreject --approx elliptic --order 2 --passband 800,1250 --ripple 0.5 "
      "--attenuation 30",
  };
  std::vector<std::string> requirements;
  for (double width : widths) requirements.push_back(bandPass(width));
  requirements.insert(requirements.end(), std::begin(others), std::end(others));
  int checks = 0, fails = 0;
  for (size_t k = 0; k < requirements.size(); ++k) {
    const std::string& options = requirements[k];
    ScratchDir dir;
    if (k < std::size(widths)) {
      writeBandPass(dir, widths[k]);
    } else {
      const RunResult chosen = runProgram(CHOOSE_PROGRAM, words(options), dir);
      ASSERT_EQ(chosen.status, 0) << options << ": " << chosen.err << chosen.out;
    }
    const synthesis::Requirement requirement = synthesis::parseRequirement(dir.read("TFILE.REQ"));
    for (const char* circuits : {"design1", "design2"}) {
      SCOPED_TRACE(options + ", " + circuits);
      const RunResult run = runProgram(QR_PROGRAM, {"--circuits", circuits}, dir);
      ASSERT_LE(run.status, 1) << run.err;
      const SpiceRun spice = runNgspice(dir, denseNetlist(dir.read("qr.cir")));
      ASSERT_EQ(spice.status, 0) << spice.output;
      ASSERT_GT(spice.response.size(), size_t(2 * kPointsADecade));
      EXPECT_EQ(run.status == 0, meets(requirement, spice)) << run.out;
      ++checks;
      if (run.status == 1) ++fails;
    }
  }
  // Both verdicts among them.
  EXPECT_GT(fails, 0);
  EXPECT_LT(fails, checks);
}

}  // namespace
