// Tests of design2's circuit choice, run on sections swept by the driver.
#include "design2/circuits.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console_testing.h"

namespace suite {

namespace {

// The circuits whose schematics appear in the text, by a line of each that no other draws.
std::string circuitsShown(const std::string& text) {
  const struct {
    const char* marker;
    const char* name;
  } circuits[] = {
      {"               -----------C-----------------\n", "first-order low-pass"},
      {"\n                              ------------- \n", "first-order high-pass"},
      {"           ---------------R5------------------------------     R1= ", "biquad"},
  };
  std::string shown;
  for (const auto& circuit : circuits) {
    for (size_t at = text.find(circuit.marker); at != std::string::npos;
         at = text.find(circuit.marker, at + 1)) {
      shown += shown.empty() ? circuit.name : std::string("+") + circuit.name;
    }
  }
  return shown;
}

using Design2Circuits = ChannelsAsText;

TEST_F(Design2Circuits, ChoiceByTheSectionsCoefficients) {
  const struct {
    const char* name;
    double N2, N1, N0, D2;
    const char* shown;
  } cases[] = {
      {.name = "first-order N0", .N2 = 0, .N1 = 0, .N0 = 1, .D2 = 0,
       .shown = "first-order low-pass"},
      {.name = "first-order N1", .N2 = 0, .N1 = 1, .N0 = 0, .D2 = 0,
       .shown = "first-order high-pass"},
      {.name = "first-order N1 and N0", .N2 = 0, .N1 = 1, .N0 = 1, .D2 = 0, .shown = ""},
      {.name = "first-order N2", .N2 = 1, .N1 = 0, .N0 = 0, .D2 = 0, .shown = ""},
      {.name = "first-order N2 and N0", .N2 = 1, .N1 = 0, .N0 = 1, .D2 = 0, .shown = ""},
      {.name = "quadratic low-pass", .N2 = 0, .N1 = 0, .N0 = 1, .D2 = 1, .shown = "biquad"},
      {.name = "quadratic band-pass", .N2 = 0, .N1 = 1, .N0 = 0, .D2 = 1, .shown = "biquad"},
      {.name = "quadratic high-pass", .N2 = 1, .N1 = 0, .N0 = 0, .D2 = 1, .shown = "biquad"},
      {.name = "quadratic notch", .N2 = 1, .N1 = 0, .N0 = 1.5, .D2 = 1, .shown = "biquad"},
      {.name = "quadratic, all three terms", .N2 = 1, .N1 = 1, .N0 = 1, .D2 = 1, .shown = "biquad"},
  };
  TransferFunction filter;
  filter.printerFlag = 1;
  filter.freqScale = 1000;
  CircuitSet& circuits = design2Circuits();
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SectionState section;
    section.N2 = row.N2;
    section.N1 = row.N1;
    section.N0 = row.N0;
    section.D2 = row.D2;
    section.D1 = row.D2 != 0 ? 0.5 : 1;
    section.D0 = 1;
    sweepGain(section, filter, circuits);
    screenOut.text.clear();
    circuits.designCircuits(section, filter);
    EXPECT_EQ(circuitsShown(screenOut.text), row.shown) << screenOut.text;
    EXPECT_EQ(printerOut.text(), "");
  }
}

TEST_F(Design2Circuits, FirstOrderSectionsFormNoNodeLevels) {
  // At this sweep scale the fourth power of sweepW lies beyond the number range, which the
  // node levels of a second-order section would meet.
  TransferFunction filter;
  filter.sweepScale = 1e12;
  filter.freqScale = 1;
  SectionState section;
  section.N0 = 1;
  section.D1 = 1;
  section.D0 = 1;
  sweepGain(section, filter, design2Circuits());
  design2Circuits().designCircuits(section, filter);
  EXPECT_EQ(circuitsShown(screenOut.text), "first-order low-pass");
}

}  // namespace

}  // namespace suite
