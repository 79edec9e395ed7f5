// design2 run whole in a scratch folder: biquads and first-order circuits of real filter files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/program_run.h"

namespace {

// A filter file of design2's tests, no printer unless asked.
std::string filterFile(const std::string& responseType, const std::string& approxCode,
                       const std::vector<std::string>& zeros,
                       const std::vector<std::string>& poles, const std::string& freqScale,
                       const std::string& printerFlag = "0") {
  return filterFileText({.printerFlag = printerFlag,
                         .responseType = responseType,
                         .approxCode = approxCode,
                         .zeros = zeros,
                         .poles = poles,
                         .freqScale = freqScale});
}

// Poles -1/4 +- j..., chosen so that D1 = 0.5 and D0 = 1 come out exactly (Q = 2).
const std::vector<std::string> kQ2Poles = {"-.25", ".9375", "-.25", "-1"};

RunResult runDesign2(const ScratchDir& dir, const std::string& filter, const std::string& keys) {
  dir.write("TFILE", filter);
  dir.writeStandIn("QR.EXE", "QR STARTED");
  RunOptions options;
  options.input = keys;
  return runProgram(DESIGN2_PROGRAM, dir, options);
}

// The text on the line after the first occurrence of `label`, up to the line's end.
std::string valueAfter(const std::string& out, const std::string& label) {
  const size_t at = out.find(label);
  if (at == std::string::npos) return "(no " + label + ")";
  const size_t start = at + label.size();
  return out.substr(start, out.find('\n', start) - start);
}

TEST(Design2Program, WorkedSectionToSevenDigits) {
  const struct {
    const char* name;
    std::string responseType, approxCode;
    std::vector<std::string> zeros;
    const char* numerator;  // the header's numerator, scaled by K
    std::vector<std::string> values;  // R1 to R8
  } cases[] = {
      {"low-pass", "0", "0", {}, "( 484199.6 )",
       {" 20646.03 ", " 96870.92 ", " 103263.2 ", " 41298.67 ", " 9996.8 ", "INFINITY",
        "INFINITY", " 10000 "}},
      {"band-pass", "1", "0", {}, "( 500 S)",
       {" 20646.03 ", " 96870.92 ", " 103263.2 ", " 41298.67 ", " 9996.8 ", "INFINITY",
        " 10000 ", "INFINITY"}},
      {"high-pass", "3", "0", {}, "( .4843546 S^2)",
       {" 20646.03 ", " 96870.92 ", " 103263.2 ", " 41298.67 ", " 9996.8 ", " 10000 ",
        "INFINITY", "INFINITY"}},
      // The zero pair's real parts give ZP = 1.5: N2 = 1, N0 = 1.5.
      {"notch", "2", "0", {"1.5", "0", "1", "0"}, "( .6124224 S^2+ 918633.5 )",
       {" 20646.03 ", " 96870.92 ", " 103263.2 ", " 41298.67 ", " 9996.8 ", " 7908.834 ",
        "INFINITY", " 5270.869 "}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    const RunResult run = runDesign2(
        dir, filterFile(row.responseType, row.approxCode, row.zeros, kQ2Poles, "1000"),
        "\n");
    EXPECT_EQ(run.status, 0) << visible(run.out);
    EXPECT_NE(run.out.find(std::string(row.numerator) + "/( 1 S^2+ 500 S+ 1000000 )"),
              std::string::npos)
        << visible(run.out);
    for (int k = 0; k < 8; ++k) {
      const std::string label = "R" + std::to_string(k + 1) + "= ";
      EXPECT_EQ(valueAfter(run.out, label), row.values[k]) << label;
    }
    EXPECT_NE(run.out.find("QR STARTED"), std::string::npos);
  }
}

TEST(Design2Program, LowPassTranscript) {
  ScratchDir dir;
  const RunResult run = runDesign2(dir, filterFile("0", "0", {}, kQ2Poles, "1000"), "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(visible(run.out), visible(golden("design2_lowpass.txt", run.out)));
  EXPECT_FALSE(dir.exists("LPT1.TXT"));
}

TEST(Design2Program, ValueTooLongForItsLineStartsTheNext) {
  // At freqScale 1 R2 and R3 need the exponent form: 14 characters where 13 are left.
  ScratchDir dir;
  const RunResult run = runDesign2(dir, filterFile("0", "0", {}, kQ2Poles, "1"), "\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("     R1=  20646.03 \n"), std::string::npos) << visible(run.out);
  EXPECT_NE(run.out.find("     R2= \n 9.687092E+07 \n"), std::string::npos);
  EXPECT_NE(run.out.find("     R3= \n 1.032632E+08 \n"), std::string::npos);
}

// A fifth-order low-pass: a first-order section, then two biquads that are sized from the
// cascade before them.
const std::vector<std::string> kFifthOrderPoles = {
    "-1", "0", "-.809017", ".587785", "-.809017", "-.587785", "-.309017", ".951057",
    "-.309017", "-.951057"};

TEST(Design2Program, CascadeSizesEachBiquadFromTheSectionsBeforeIt) {
  ScratchDir dir;
  const RunResult run =
      runDesign2(dir, filterFile("0", "0", {}, kFifthOrderPoles, "1000"), "\n\n\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(visible(run.out), visible(golden("design2_cascade.txt", run.out)));
  std::vector<std::string> sections;
  const std::string header = "THE  QUADRATIC FUNCTION IS ";
  for (size_t at = run.out.find(header); at != std::string::npos;) {
    const size_t next = run.out.find(header, at + 1);
    sections.push_back(run.out.substr(at, next - at));
    at = next;
  }
  ASSERT_EQ(sections.size(), 3u) << visible(run.out);
  EXPECT_EQ(valueAfter(sections[0], "R1= "), " 10000 ");
  EXPECT_EQ(valueAfter(sections[0], "C= "), " .0000001 ");
  const struct {
    int section;
    std::vector<std::string> values;
  } biquads[] = {
      {1, {" 4654.648 ", " 99992.7 ", " 214854.8 ", " 22738.29 ", " 4654.648 ", "INFINITY",
           "INFINITY", " 10000 "}},
      {2, {" 7142.61 ", " 108961.8 ", " 128489.7 ", " 46429.72 ", " 7142.61 ", "INFINITY",
           "INFINITY", " 10000 "}},
  };
  for (const auto& biquad : biquads) {
    SCOPED_TRACE(biquad.section);
    for (int k = 0; k < 8; ++k) {
      const std::string label = "     R" + std::to_string(k + 1) + "= ";
      EXPECT_EQ(valueAfter(sections[biquad.section], label), biquad.values[k]) << label;
    }
  }
}

// The golden is the reference for the printer's copy as a whole; the headers it holds are
// checked line by line in driver_test.
TEST(Design2Program, PrinterGetsTheHeadersOnly) {
  // A third-order high-pass: a first-order high-pass section, then a biquad.
  ScratchDir dir;
  const RunResult run = runDesign2(
      dir,
      filterFile("3", "0", {}, {"-1", "0", "-.5", ".866025", "-.5", "-.866025"}, "1000",
                        "1"),
      "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find("PRESS <RET>"), std::string::npos) << visible(run.out);
  EXPECT_NE(run.out.find("C1= "), std::string::npos);
  EXPECT_NE(run.out.find("     R8= INFINITY"), std::string::npos);
  EXPECT_EQ(run.out.substr(run.out.size() - 11), "QR STARTED\n");
  const std::string printed = dir.read("LPT1.TXT");
  EXPECT_EQ(visible(printed), visible(golden("design2_printer_lpt1.txt", printed)));
}

TEST(Design2Program, FailuresStopAfterTheHeaderBeforeTheBlock) {
  const struct {
    const char* name;
    std::string filter;
    const char* message;
  } cases[] = {
      // Poles -1 + j and 0: D1 = 1, D0 = 0.
      {"D0 = 0", filterFile("0", "0", {}, {"-1", "1", "0", "0"}, "1000"),
       "Division by zero"},
      // A zero pair with ZP = 1E-35: R8 lies beyond the number range.
      {"R8 beyond the range", filterFile("0", "2", {"1E-17", "0", "1E-18", "0"}, kQ2Poles,
                                                "1000"),
       "Overflow"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    const RunResult run = runDesign2(dir, row.filter, "\n");
    EXPECT_EQ(run.status, 1);
    const size_t q = run.out.find("Q= ");
    ASSERT_NE(q, std::string::npos) << visible(run.out);
    const std::string afterHeader = run.out.substr(run.out.find('\n', q) + 1);
    EXPECT_EQ(afterHeader.substr(0, afterHeader.find(" at address ")),
              std::string("\n") + row.message)
        << visible(run.out);
    EXPECT_EQ(run.out.find("QR STARTED"), std::string::npos);
  }
}

}  // namespace
