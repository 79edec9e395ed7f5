// Tests of the design steps: the order at its boundary, what each approximation needs, the
// sections' order and their zeros, the response at the edges, the filter file's text.
#include "synthesis/design.h"

#include <gtest/gtest.h>

#include <cmath>

#include "synthesis/filterfile.h"
#include "synthesis/order.h"

namespace synthesis {
namespace {

Requirement lowPass(Approximation a, std::optional<int> order) {
  Requirement r{.approximation = a, .order = order, .passband = {1000}, .ripple = 0.5};
  if (a == Approximation::InverseChebyshev || a == Approximation::Elliptic) r.attenuation = 40;
  return r;
}

TEST(Order, AWholeNumberMetToTheMarginTakesTheSmallerOrder) {
  EXPECT_EQ(wholeOrder(4), 4);
  EXPECT_EQ(wholeOrder(4 * (1 + 0.9e-9)), 4);
  EXPECT_EQ(wholeOrder(4 * (1 + 1.1e-9)), 5);
  EXPECT_EQ(wholeOrder(0.2), 1);
  // A Butterworth requirement on the boundary: (10^(As/10) − 1)/(10^(Ap/10) − 1) = 2^8 at
  // ws/wp = 2 needs exactly order 4; a hair more attenuation needs 5.
  Requirement r{.order = std::nullopt,
                .passband = {1000},
                .stopband = {2000},
                .ripple = 10 * std::log10(2.0),
                .attenuation = 10 * std::log10(257.0)};
  EXPECT_EQ(designFilter(r).achieved.order, 4);
  r.attenuation = *r.attenuation + 1e-6;
  EXPECT_EQ(designFilter(r).achieved.order, 5);
}

TEST(DesignProblem, EachApproximationNamesWhatItLacks) {
  const struct {
    Requirement requirement;
    std::string problem;
  } cases[] = {
      {{.approximation = Approximation::Bessel, .passband = {1000}},
       "a bessel filter needs the order"},
      {{.approximation = Approximation::Bessel,
        .order = 3,
        .passband = {1000},
        .stopband = {3000},
        .attenuation = 20},
       "a bessel filter is set by its order, not a stopband"},
      {{.approximation = Approximation::Bessel,
        .order = 3,
        .passband = {1000},
        .ripple = 1,
        .besselNorm = BesselNorm::Delay},
       "the ripple sets only a magnitude-normalised bessel filter"},
      {{.approximation = Approximation::Chebyshev, .order = 3, .passband = {1000}},
       "the ripple is needed"},
      {{.approximation = Approximation::Elliptic, .order = 3, .passband = {1000}, .ripple = 1},
       "the attenuation is needed"},
      {{.passband = {1000}, .ripple = 1},
       "without the order, the stopband edge and its attenuation are needed"},
      {{.order = 3, .passband = {1000}, .attenuation = 30},
       "an attenuation without a stopband edge sets only inverse-chebyshev and elliptic filters"},
      {{.response = Response::BandPass, .order = 50, .passband = {900, 1100}},
       "the largest order of butterworth bandpass filters is 49 (its filter file holds 99 poles)"},
      {{.response = Response::BandPass, .order = 49, .passband = {900, 1100}}, ""},
      {{.order = 99, .passband = {1000}}, ""},
      {{.order = 3, .passband = {1000}}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(designProblem(c.requirement), c.problem) << c.problem;
  }
}

TEST(Design, RefusesOrdersTheRequirementCannotTake) {
  Requirement r{.order = 3, .passband = {1000}, .stopband = {1050}, .ripple = 1, .attenuation = 60};
  EXPECT_THROW(
      {
        try {
          designFilter(r);
        } catch (const DesignError& e) {
          EXPECT_STREQ(e.what(),
                       "the requirement needs order 156; the largest order of "
                       "butterworth lowpass filters is 99");
          throw;
        }
      },
      DesignError);
  r.stopband = {3000};
  r.order = 4;
  try {
    designFilter(r);
    ADD_FAILURE() << "order 4 was taken";
  } catch (const DesignError& e) {
    EXPECT_STREQ(e.what(),
                 "order 4 does not reach the attenuation at the stopband edge; it needs order 7");
  }
}

// The sections as the driver reads them: the real pole first, then increasing Q, each quadratic
// section with its own zero pair from the file's zero list.
TEST(Sections, OddLowPassRealPoleFirstThenIncreasingQ) {
  const Filter f = designFilter(lowPass(Approximation::Elliptic, 7)).filter;
  ASSERT_EQ(f.sections.size(), 4u);
  EXPECT_TRUE(f.sections[0].firstOrder);
  EXPECT_FALSE(f.sections[0].zero);
  for (std::size_t i = 1; i < f.sections.size(); ++i) {
    EXPECT_TRUE(f.sections[i].zero);
    if (i > 1) {
      EXPECT_LT(f.sections[i - 1].quality(), f.sections[i].quality());
    }
  }
  // The highest-Q pair sits nearest the passband edge, and so does its zero.
  EXPECT_EQ(*f.sections.back().zero,
            *std::min_element(f.sections.begin() + 1, f.sections.end(),
                              [](const Section& a, const Section& b) { return *a.zero < *b.zero; })
                 ->zero);
  EXPECT_EQ(f.zeroCount(), 6);
  EXPECT_EQ(f.poleCount(), 7);
}

TEST(Sections, OddBandPassEllipticEndsWithTheRealPoleSectionAtPoleIndexZeroCount) {
  Requirement r = lowPass(Approximation::Elliptic, 5);
  r.response = Response::BandPass;
  r.passband = {900, 1100};
  const Filter f = designFilter(r).filter;
  ASSERT_EQ(f.sections.size(), 5u);
  for (std::size_t i = 0; i + 1 < f.sections.size(); ++i) EXPECT_TRUE(f.sections[i].zero);
  EXPECT_TRUE(f.sections.back().fromRealPole);
  EXPECT_FALSE(f.sections.back().zero);
  EXPECT_EQ(f.originZeros, 1);
  // The last section's first pole is number 2·5 − 1 = 9, the zero count: numerator s.
  EXPECT_EQ(f.zeroCount(), 9);
  EXPECT_EQ(f.poleCount(), 10);
}

TEST(Sections, BandRejectCarriesAZeroPairInEverySection) {
  for (Approximation a : {Approximation::Butterworth, Approximation::Elliptic}) {
    Requirement r = lowPass(a, 5);
    r.response = Response::BandReject;
    r.passband = {700, 1400};
    const Filter f = designFilter(r).filter;
    ASSERT_EQ(f.sections.size(), 5u);
    for (const Section& s : f.sections) EXPECT_TRUE(s.zero);
    EXPECT_EQ(f.zeroCount(), 10);
    for (const Section& s : f.sections) {
      if (s.fromRealPole) {
        EXPECT_EQ(*s.zero, 1);
      }
    }
  }
}

TEST(Sections, AllPoleHighPassAndBandPassListTheirZerosAtTheOrigin) {
  Requirement high = lowPass(Approximation::Chebyshev, 5);
  high.response = Response::HighPass;
  const Filter h = designFilter(high).filter;
  EXPECT_EQ(h.originZeros, 5);
  EXPECT_TRUE(h.sections[0].firstOrder);
  EXPECT_EQ(h.sweepScale, 2);
  Requirement band = lowPass(Approximation::Butterworth, 3);
  band.response = Response::BandPass;
  band.passband = {500, 2000};
  const Filter b = designFilter(band).filter;
  EXPECT_EQ(b.originZeros, 3);
  EXPECT_EQ(b.zeroCount(), 3);
  for (std::size_t i = 1; i < b.sections.size(); ++i) {
    EXPECT_LE(b.sections[i - 1].quality(), b.sections[i].quality() * (1 + 1e-9));
  }
}

// Every approximation and response, with its order estimated: the attenuation is the ripple at
// the passband edges and at least the required one at the stopband edges.
TEST(Design, MeetsTheRequirementAtItsEdges) {
  const struct {
    Response response;
    std::vector<double> passband, stopband;
  } bands[] = {
      {Response::LowPass, {1000}, {1600}},
      {Response::HighPass, {1000}, {600}},
      {Response::BandPass, {900, 1100}, {800, 1300}},
      {Response::BandReject, {700, 1400}, {900, 1050}},
  };
  for (const auto& band : bands) {
    for (Approximation a : {Approximation::Butterworth, Approximation::Chebyshev,
                            Approximation::InverseChebyshev, Approximation::Elliptic}) {
      const Requirement r{.response = band.response,
                          .approximation = a,
                          .passband = band.passband,
                          .stopband = band.stopband,
                          .ripple = 0.5,
                          .attenuation = 45};
      const Design d = designFilter(r);
      const double hertz = d.filter.freqScale / (2 * M_PI);
      SCOPED_TRACE(std::string(nameOf(band.response)) + " " + std::string(nameOf(a)));
      for (double f : band.passband) EXPECT_NEAR(filterAttenuation(d.filter, f / hertz), 0.5, 1e-9);
      for (double f : band.stopband) EXPECT_GE(filterAttenuation(d.filter, f / hertz), 45 - 1e-9);
    }
  }
}

TEST(Design, TheRequirementFileGetsTheRippleAndTheStopbandReached) {
  const Design butterworth = designFilter({.order = 4, .passband = {1000}});
  EXPECT_EQ(butterworth.achieved.ripple, 10 * std::log10(2.0));
  EXPECT_FALSE(butterworth.achieved.hasStopband());
  const Design elliptic = designFilter(lowPass(Approximation::Elliptic, 4));
  ASSERT_EQ(elliptic.achieved.stopband.size(), 1u);
  const double hertz = elliptic.filter.freqScale / (2 * M_PI);
  EXPECT_NEAR(filterAttenuation(elliptic.filter, elliptic.achieved.stopband[0] / hertz), 40, 1e-8);
  EXPECT_EQ(requirementProblem(elliptic.achieved), "");
  // So high an order reaches 40 dB at the passband edge itself: nothing to write.
  Requirement degenerate{.approximation = Approximation::Elliptic,
                         .order = 30,
                         .passband = {1000},
                         .ripple = 3,
                         .attenuation = 10};
  EXPECT_THROW(designFilter(degenerate), DesignError);
}

TEST(FilterFile, TheSuitesLayout) {
  const Design d = designFilter({.order = 1, .passband = {1000}});
  EXPECT_EQ(filterFileText(d.filter, true),
            " 1 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n-1 \r\n 0 \r\n 1 \r\n 6283.185307179586 \r\n"
            " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n\x1a");
}

}  // namespace
}  // namespace synthesis
