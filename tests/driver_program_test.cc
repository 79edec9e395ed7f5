// design1 and design2 run whole: the section loop, its pauses and printer path, the start of
// the next program, and the failures that leave it unstarted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/program_run.h"

namespace {

const char kStandInLine[] = "THE NEXT PROGRAM STARTS HERE";

RunResult runWith(const char* program, const ScratchDir& dir, const std::string& filter,
                  const std::string& keys) {
  dir.write("TFILE", filter);
  RunOptions options;
  options.input = keys;
  return runProgram(program, dir, options);
}

// The output ends in the error report: a line end, the message, " at address ", HHHH:HHHH and
// a line end.
bool endsWithReport(const std::string& out, const std::string& message) {
  const std::string head = "\n" + message + " at address ";
  if (out.size() < head.size() + 10) return false;
  const size_t at = out.size() - head.size() - 10;
  return out.compare(at, head.size(), head) == 0 && isAddress(out, at + head.size()) &&
         out.back() == '\n';
}

// The function line of the last section header.
std::string lastFunctionLine(const std::string& out) {
  const std::string heading = "THE  QUADRATIC FUNCTION IS \n\n";
  const size_t at = out.rfind(heading);
  if (at == std::string::npos) return "(no header)";
  const size_t start = at + heading.size();
  return out.substr(start, out.find('\n', start) - start);
}

// The all-pole third-order low-pass, real pole first, on the screen path.
const std::vector<std::string> kThirdOrderLowPass = {
    "0", "0", "0", "0", "3", "0", "-1", "0", "-.5", ".8660254037844386", "-.5",
    "-.8660254037844386", "1", "1000"};

// The golden is the reference for the road as a whole: the order of headers, drawings, values
// and pauses, which no other source states. Its parts are checked apart: the first-order
// values by hand below (R = 10000, C = 1/(1000 R)), the circuits of this filter by simulation
// in simulation_test (Design1OddLowPass: the same poles, capacitors 1000 times these), and
// the header and pause layout in driver_test.
TEST(DriverProgram, RoadOfOneFilterThroughDesign1) {
  ScratchDir dir;
  dir.writeStandIn("QR.EXE", kStandInLine);
  const RunResult run = runWith(DESIGN1_PROGRAM, dir, tfileLines(kThirdOrderLowPass), "\n\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, golden("driver_road_design1.txt", run.out)) << visible(run.out);
  EXPECT_NE(run.out.find("R1=  10000 \nR2=  10000 \nC=  .0000001 \nPRESS <RET>"),
            std::string::npos);
  EXPECT_FALSE(dir.exists("LPT1.TXT"));
}

TEST(DriverProgram, MissingNextProgramIsReportedAfterTheLastPause) {
  ScratchDir dir;
  const RunResult run = runWith(DESIGN1_PROGRAM, dir, tfileLines(kThirdOrderLowPass), "\n\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(occurrences(run.out, "PRESS <RET> TO CONTINUE ? "), 2);
  EXPECT_TRUE(endsWithReport(run.out, "File not found")) << visible(run.out);
}

// Band-pass with finite zeros, approxCode 3, domainCode 2, on the printer: the section from
// pole 5 (= zeroCount) gets the numerator s, the others s^2 + ZP.
const std::vector<std::string> kPrintedBandPass = {
    "1", "2", "1", "3", "6", "5",
    "0", ".5", "0", "-.5", "0", "2", "0", "-2", "0", "0",
    "-.1", ".9", "-.1", "-.9", "-.1", "1.1", "-.1", "-1.1", "-.2", "1", "-.2", "-1",
    "0", "1000"};

// The golden is the reference for the printer's copy as a whole; the section headers it holds
// are checked line by line in driver_test.
TEST(DriverProgram, PrinterPathOfDesign2) {
  ScratchDir dir;
  dir.writeStandIn("QR.EXE", kStandInLine);
  const RunResult run = runWith(DESIGN2_PROGRAM, dir, tfileLines(kPrintedBandPass), "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(occurrences(run.out, "THE  QUADRATIC FUNCTION IS \n"), 3);
  EXPECT_EQ(occurrences(run.out, "PRESS <RET>"), 0);
  EXPECT_TRUE(run.out.ends_with(std::string("\n") + kStandInLine + "\n")) << visible(run.out);
  const std::string printed = dir.read("LPT1.TXT");
  EXPECT_EQ(printed, golden("driver_printer_design2.txt", printed)) << visible(printed);
}

TEST(DriverProgram, PrinterFlagTwoNeitherPrintsNorPauses) {
  ScratchDir dir;
  dir.writeStandIn("QR.EXE", kStandInLine);
  std::vector<std::string> filter = kThirdOrderLowPass;
  filter[0] = "2";
  const RunResult run = runWith(DESIGN1_PROGRAM, dir, tfileLines(filter), "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(occurrences(run.out, "THE  QUADRATIC FUNCTION IS \n"), 2);
  EXPECT_EQ(occurrences(run.out, "PRESS <RET>"), 0);
  EXPECT_TRUE(run.out.ends_with(std::string("\n") + kStandInLine + "\n")) << visible(run.out);
  EXPECT_FALSE(dir.exists("LPT1.TXT"));
}

TEST(DriverProgram, FailuresReportAndStartNothing) {
  const struct {
    const char* what;
    std::vector<std::string> filter;
    const char* message;
    int headers;  // section headers written before the failure
  } cases[] = {
      {"poles with zero real parts: D1 = 0",
       {"0", "0", "0", "0", "2", "0", "0", "1", "0", "-1", "1", "1000"}, "Division by zero", 0},
      {"band-pass without poles", {"0", "0", "1", "0", "0", "0", "1", "1000"},
       "Division by zero", 0},
      {"low-pass without poles: the first-order circuit divides by D0 = 0",
       {"0", "0", "0", "0", "0", "0", "1", "1000"}, "Division by zero", 1},
      {"real poles of opposite signs: D0 < 0",
       {"0", "0", "1", "0", "2", "0", "2", "0", "-1", "0", "1", "1000"},
       "Illegal function call", 0},
      {"response type outside the table: numerator 0",
       {"0", "0", "4", "0", "2", "0", "-1", "1", "-1", "-1", "1", "1000"},
       "Illegal function call", 0},
      {"zero product beyond the range",
       {"0", "0", "2", "0", "2", "2", "0", "1E20", "0", "-1E20", "-1", "1", "-1", "-1", "1",
        "1000"},
       "Overflow", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.writeStandIn("QR.EXE", kStandInLine);
    const RunResult run = runWith(DESIGN1_PROGRAM, dir, tfileLines(c.filter), "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(endsWithReport(run.out, c.message)) << visible(run.out);
    EXPECT_EQ(occurrences(run.out, "THE  QUADRATIC FUNCTION IS \n"), c.headers);
    EXPECT_EQ(occurrences(run.out, kStandInLine), 0);
  }
}

// 101 poles (50 pairs and a real one) and 100 zeros: the last section reads pole 102 and
// zeros 101 and 102 past the tables, so it has D0 = 0 and the numerator s^2 alone, which the
// multiple-feedback high-pass cannot realise. Run under the sanitizers in their build.
TEST(DriverProgram, BandRejectOf101PolesStaysInsideItsTables) {
  std::vector<std::string> filter = {"0", "0", "2", "0", "101", "100"};
  for (int k = 1; k <= 50; ++k) {
    filter.insert(filter.end(), {"0", std::to_string(k), "0", std::to_string(-k)});
  }
  for (int k = 1; k <= 50; ++k) {
    const std::string re = std::to_string(-.1 * k);
    filter.insert(filter.end(), {re, std::to_string(k), re, std::to_string(-k)});
  }
  filter.insert(filter.end(), {"-3", "0", "1", "1000"});
  ScratchDir dir;
  dir.writeStandIn("QR.EXE", kStandInLine);
  const RunResult run = runWith(DESIGN1_PROGRAM, dir, tfileLines(filter), std::string(51, '\n'));
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
  EXPECT_EQ(occurrences(run.out, "THE  QUADRATIC FUNCTION IS \n"), 51);
  // The numerator s^2 with its K, the denominator without D0, and Q = 0 at column 65.
  const std::string line = lastFunctionLine(run.out);
  EXPECT_TRUE(line.starts_with("( ")) << line;
  EXPECT_NE(line.find(" S^2)/( 1 S^2+ 3000 S+ "), std::string::npos) << line;
  EXPECT_EQ(line.find("Q= "), 64u) << line;
  EXPECT_TRUE(line.ends_with("Q=  0 ")) << line;
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(endsWithReport(run.out, "Division by zero"));
}

}  // namespace

namespace {

// The README's first command, with standard input from a pipe: choose writes the filter,
// design1 draws it, qr reports it as built, each prompt answered, and the run ends with qr's
// verdict, its files kept in a folder of their own.
TEST(DriverProgram, DemoWalksTheRoadToQrsVerdict) {
  ScratchDir dir;
  RunOptions options;
  options.env = {{"TMPDIR", dir.path()}};
  const RunResult run = runProgram(std::string(TOOLS_DIR) + "/demo", {BUILD_DIR}, dir, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("choose: order 4, 2 sections: TFILE and TFILE.REQ written\n"),
            std::string::npos);
  EXPECT_EQ(occurrences(run.out, "THE  QUADRATIC FUNCTION IS \n"), 2);
  EXPECT_NE(run.out.find("ANOTHER PROBLEM (Y/N)? N\n"), std::string::npos) << visible(run.out);
  const std::string verdict =
      "qr on the circuits as built:\n  PASS: the built filter meets its mask\n  meets its mask: ";
  EXPECT_NE(run.out.find(verdict, run.out.rfind("rm -r removes the folder")), std::string::npos)
      << visible(run.out);
  std::vector<std::filesystem::path> folders;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("activefilters-demo.")) {
      folders.push_back(entry.path());
    }
  }
  ASSERT_EQ(folders.size(), 1u);
  for (const char* name : {"TFILE", "TFILE.REQ", "qr.cir", "qr.csv", "qr.svg"}) {
    EXPECT_TRUE(std::filesystem::exists(folders[0] / name)) << name;
  }
}

}  // namespace
