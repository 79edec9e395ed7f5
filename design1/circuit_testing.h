// Test support for the circuits: screen and printer captured as text, fatal errors thrown.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/console_testing.h"
#include "common/tfile.h"
#include "driver/driver.h"

namespace suite {

// A schematic line as written down for the circuit, with the length stated beside it.
struct QuotedLine {
  std::string_view text;
  size_t length;
};

// The lines joined, each followed by a line end.
inline std::string joinLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text.append(line).append("\n");
  return text;
}

template <size_t N>
std::string joinLines(const QuotedLine (&lines)[N]) {
  std::string text;
  for (const QuotedLine& line : lines) text.append(line.text).append("\n");
  return text;
}

// Guards the expected drawings against lost blanks: every line has its stated length. The
// drawings the program writes are compared with these copies byte for byte by each circuit's
// transcript test, so a blank lost from the program's drawing and from its copy alike still
// shows here, where the lengths were counted apart from both.
template <size_t N>
void expectStatedLengths(const QuotedLine (&lines)[N]) {
  for (size_t i = 0; i < N; ++i) {
    EXPECT_EQ(lines[i].text.size(), lines[i].length) << "schematic line " << i + 1;
  }
}

// A section's coefficients by name, those not named 0.
struct Coefficients {
  double N2 = 0, N1 = 0, N0 = 0, D1 = 0, D0 = 0, K = 0;
};

// D2 = 1.
inline SectionState quadraticSection(const Coefficients& c) {
  SectionState section;
  section.N2 = c.N2;
  section.N1 = c.N1;
  section.N0 = c.N0;
  section.D2 = 1;
  section.D1 = c.D1;
  section.D0 = c.D0;
  section.K = c.K;
  return section;
}

// D2 = 0 and D1 = 1: the coefficients given for the others are N1, N0, D0 and K.
inline SectionState firstOrderSection(const Coefficients& c) {
  SectionState section;
  section.N1 = c.N1;
  section.N0 = c.N0;
  section.D1 = 1;
  section.D0 = c.D0;
  section.K = c.K;
  return section;
}

inline TransferFunction filterWith(double freqScale, double printerFlag = 0) {
  TransferFunction filter;
  filter.freqScale = freqScale;
  filter.printerFlag = printerFlag;
  return filter;
}

// The screen and printer as text, both at the start of a line, for each test.
class CircuitTest : public ChannelsAsText {
 protected:
  void SetUp() override {
    ChannelsAsText::SetUp();
    clearOutput();
  }

  // Forgets what the devices received; both channels back at the start of a line.
  void clearOutput() {
    screenOut.text.clear();
    printerOut.bytes.clear();
    screen().resetColumn();
    printer().resetColumn();
  }
};

}  // namespace suite
