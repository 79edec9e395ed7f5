// The yield of an evaluated filter built from toleranced parts: the share of builds that meet
// its mask, by Monte Carlo runs about the standard (or printed) values, and its report page.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/montecarlo.h"
#include "qr/evaluation.h"

namespace qr {

// A tolerance for one part name ("R3": in every section), or for one section's part ("S2.R3").
struct PartTolerance {
  int section = 0;  // 1 for the first; 0 for every section
  std::string part;
  double relative = 0;
};

struct YieldSettings {
  double resistors = 0.01;
  double capacitors = 0.05;
  std::vector<PartTolerance> parts;  // later entries win
  int runs = 10000;
  std::uint64_t seed = 1;
  analysis::Distribution distribution = analysis::Distribution::Uniform;
  // About the values the design programs print instead of the standard ones.
  bool printed = false;
  int threads = 0;  // 0: every core
  // The ranking of the parts and the envelope, which a reference of many runs can leave out.
  bool rankParts = true;
  bool envelope = true;
};

struct YieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "R=1%,C=5%,R3=0.1%,S2.C1=2%,S3.CI1=1%" into the settings, blanks about the items and their
// parts left aside and part names in either case; the message says what is wrong.
std::optional<std::string> readTolerances(std::string_view text, YieldSettings& settings);

// The tolerances as text, the way readTolerances reads them.
std::string toleranceText(const YieldSettings& settings);

// Each part's relative tolerance, [section][part]; 0 for opens and shorts. Throws YieldError
// when a part tolerance names no part of the cascade.
std::vector<std::vector<double>> partTolerances(const Evaluation& evaluation,
                                                const YieldSettings& settings);

// The Monte Carlo runs at the evaluation's frequencies against its mask.
analysis::MonteCarloResult estimateYield(const Evaluation& evaluation,
                                         const YieldSettings& settings);

// "S2.C1": a part by its section and name.
std::string partLabel(const Evaluation& evaluation, analysis::PartIndex part);

// The report page of the yield, lines no wider than `width`.
std::vector<std::string> yieldLines(const Evaluation& evaluation, const YieldSettings& settings,
                                    const analysis::MonteCarloResult& result, int width);

}  // namespace qr
