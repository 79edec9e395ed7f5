// Tests of the requirement file: consistency, the text both ways, and the reader's reports.
#include "synthesis/requirement.h"

#include <gtest/gtest.h>

namespace synthesis {
namespace {

Requirement ellipticLowPass() {
  return {.response = Response::LowPass,
          .approximation = Approximation::Elliptic,
          .order = 5,
          .passband = {1000},
          .stopband = {1485},
          .ripple = 0.5,
          .attenuation = 50};
}

TEST(RequirementFile, WrittenTextReadsBackToTheSameRequirement) {
  Requirement bandPass{.response = Response::BandPass,
                       .approximation = Approximation::Bessel,
                       .order = 4,
                       .passband = {883.0 + 1.0 / 3, 1133.0},
                       .ripple = 3.0102999566398121,
                       .besselNorm = BesselNorm::Delay};
  for (const Requirement& written : {ellipticLowPass(), bandPass}) {
    const std::string text = requirementText(written);
    SCOPED_TRACE(text);
    const Requirement read = parseRequirement(text);
    EXPECT_EQ(read.response, written.response);
    EXPECT_EQ(read.approximation, written.approximation);
    EXPECT_EQ(read.order, written.order);
    EXPECT_EQ(read.passband, written.passband);
    EXPECT_EQ(read.stopband, written.stopband);
    EXPECT_EQ(read.ripple, written.ripple);
    EXPECT_EQ(read.attenuation, written.attenuation);
    EXPECT_EQ(read.besselNorm, written.besselNorm);
  }
}

TEST(RequirementFile, TextIsOneKeyALine) {
  EXPECT_EQ(requirementText(ellipticLowPass()),
            "# filter requirement: frequencies in Hz, attenuations in dB\n"
            "response lowpass\n"
            "approximation elliptic\n"
            "order 5\n"
            "passband 1000\n"
            "ripple 0.5\n"
            "stopband 1485\n"
            "attenuation 50\n");
}

TEST(RequirementFile, CommentsBlanksAndCrLfAreAccepted) {
  const Requirement r = parseRequirement(
      "# made by hand\r\n\r\n  response   bandreject \r\napproximation chebyshev # 1 dB\r\n"
      "order 6\r\npassband 500, 2000\r\nripple 1\r\nstopband 900,1100\r\nattenuation 40\r\n");
  EXPECT_EQ(r.response, Response::BandReject);
  EXPECT_EQ(r.approximation, Approximation::Chebyshev);
  EXPECT_EQ(r.passband, (std::vector<double>{500, 2000}));
  EXPECT_EQ(r.stopband, (std::vector<double>{900, 1100}));
}

TEST(RequirementFile, ReaderNamesWhatIsWrong) {
  const std::string good = requirementText(ellipticLowPass());
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"response lowpass\nfilter elliptic\n", "line 2: unknown key \"filter\""},
      {"response allpass\n", "line 1: unknown response \"allpass\""},
      {"approximation cauer\n", "line 1: unknown approximation \"cauer\""},
      {"order 2.5\n", "line 1: the order must be a whole number from 1 to 99"},
      {"order 100\n", "line 1: the order must be a whole number from 1 to 99"},
      {"passband 1O00\n", "line 1: not a number: \"1O00\""},
      {"passband 1000,\n", "line 1: not a number: \"\""},
      {"ripple\n", "line 1: \"ripple\" has no value"},
      {"response lowpass\n", "no approximation"},
      {"response lowpass\napproximation bessel\npassband 1000\nripple 3\n", "no order"},
      {good + "passband 1000,2000\n", "the passband needs one edge"},
      {good + "stopband 900\n", "the stopband edge must lie above the passband edge"},
      {good + "attenuation 0.25\n", "the attenuation must be more than the ripple"},
      {good + "ripple -1\n", "the ripple must be more than 0 dB"},
      {good + "passband 0\n", "frequencies must be positive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseRequirement(c.text);
      ADD_FAILURE() << "read without a report";
    } catch (const RequirementError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

TEST(RequirementProblem, EdgesOfEveryResponseInTheirOrder) {
  const struct {
    Response response;
    std::vector<double> passband, stopband;
    std::string problem;
  } cases[] = {
      {Response::LowPass, {1000}, {2000}, ""},
      {Response::LowPass, {1000}, {1000}, "the stopband edge must lie above the passband edge"},
      {Response::HighPass, {1000}, {500}, ""},
      {Response::HighPass, {1000}, {1500}, "the stopband edge must lie below the passband edge"},
      {Response::BandPass, {900, 1100}, {800, 1200}, ""},
      {Response::BandPass, {900, 1100}, {950, 1200}, "the stopband edges must lie outside the passband"},
      {Response::BandPass, {1100, 900}, {}, "the passband edges must be given low, high"},
      {Response::BandReject, {800, 1200}, {900, 1100}, ""},
      {Response::BandReject, {800, 1200}, {1100, 900}, "the stopband edges must be given low, high"},
      {Response::BandReject, {800, 1200}, {700, 1100}, "the stopband edges must lie inside the passband"},
      {Response::BandReject, {800}, {}, "the passband needs two edges"},
  };
  for (const auto& c : cases) {
    Requirement r{.response = c.response, .passband = c.passband, .stopband = c.stopband};
    if (!c.stopband.empty()) r.attenuation = 40;
    SCOPED_TRACE(std::string(nameOf(c.response)) + ": " + c.problem);
    EXPECT_EQ(requirementProblem(r), c.problem);
  }
  Requirement noAttenuation{.passband = {1000}, .stopband = {2000}};
  EXPECT_EQ(requirementProblem(noAttenuation), "a stopband edge needs its attenuation");
  // An order-given filter may take the attenuation alone: it then reaches it where it can.
  Requirement attenuationAlone{.passband = {1000}, .attenuation = 40};
  EXPECT_EQ(requirementProblem(attenuationAlone),
            "an attenuation needs its stopband edge, or the order");
  attenuationAlone.order = 5;
  EXPECT_EQ(requirementProblem(attenuationAlone), "");
}

TEST(RequirementNames, EveryNameReadsBack) {
  for (Response r : {Response::LowPass, Response::HighPass, Response::BandPass,
                     Response::BandReject}) {
    EXPECT_EQ(responseNamed(nameOf(r)), r);
  }
  for (Approximation a : {Approximation::Butterworth, Approximation::Chebyshev,
                          Approximation::InverseChebyshev, Approximation::Elliptic,
                          Approximation::Bessel}) {
    EXPECT_EQ(approximationNamed(nameOf(a)), a);
  }
  for (BesselNorm n : {BesselNorm::Magnitude, BesselNorm::Delay, BesselNorm::Phase}) {
    EXPECT_EQ(besselNormNamed(nameOf(n)), n);
  }
  EXPECT_EQ(responseNamed("LowPass"), std::nullopt);
}

}  // namespace
}  // namespace synthesis
