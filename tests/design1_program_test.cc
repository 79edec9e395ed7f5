// design1 run whole in a scratch folder: every circuit through real filter files, on the screen
// and on the printer, and the failures with the output up to the failing operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/program_run.h"

namespace {

using Lines = std::vector<std::string>;

// Lines joined, each ended by a line feed.
std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

struct Filter {
  std::string responseType, approxCode;
  Lines zeros, poles;  // real and imaginary parts, entry by entry
  std::string freqScale;
};

std::string tfile(const Filter& filter, const std::string& printerFlag) {
  return filterFileText({.printerFlag = printerFlag,
                         .responseType = filter.responseType,
                         .approxCode = filter.approxCode,
                         .zeros = filter.zeros,
                         .poles = filter.poles,
                         .freqScale = filter.freqScale});
}

RunResult runDesign1(const ScratchDir& dir, const Filter& filter, const std::string& printerFlag,
                     const std::string& keys) {
  dir.write("TFILE", tfile(filter, printerFlag));
  dir.writeStandIn("QR.EXE", "QR STARTED");
  RunOptions options;
  options.input = keys;
  return runProgram(DESIGN1_PROGRAM, dir, options);
}

// The screen output of each section, from its header on.
Lines sectionsOf(const std::string& out) {
  Lines sections;
  const std::string header = "THE  QUADRATIC FUNCTION IS ";
  for (size_t at = out.find(header); at != std::string::npos;) {
    const size_t next = out.find(header, at + 1);
    sections.push_back(out.substr(at, next - at));
    at = next;
  }
  return sections;
}

std::string withoutPauses(std::string out) {
  const std::string pause = "PRESS <RET> TO CONTINUE ? \n";
  for (size_t at = out.find(pause); at != std::string::npos; at = out.find(pause, at)) {
    out.erase(at, pause.size());
  }
  return out;
}

struct WholeFilter {
  const char* name;
  Filter filter;
  std::vector<Lines> values;  // each section's value lines on the screen
  Lines printed;              // each section's printer value block, CR LF line ends included
};

// Pole pairs with D0 = 1: -0.25 +- j0.968 (D1 = 0.5), -0.6 +- j0.8 (D1 = 1.2),
// -0.625 +- j0.781 (D1 = 1.25), -0.75 +- j0.661 (D1 = 1.5); zero pairs +-j*sqrt(ZP).
const WholeFilter kFilters[] = {
    {"lowpass3",
     {"0", "0", {}, {"-1", "0", "-.7071067811865476", ".7071067811865476", "-.7071067811865476",
                     "-.7071067811865476"}, "1"},
     {{"R1=  10000 ", "R2=  10000 ", "C=  .0001 "},
      {"R1= 70710.68 ", "R2= 70710.68 ", "R3= 35355.34 ", "C1= .00004 ", "C2= .00001 "}},
     {"R1=  10000 \r\nR2=  10000 \r\nC=  .0001 \r\n",
      "\r\nR1= 70710.68 \r\nR2= 70710.68 \r\nR3= 35355.34 \r\nC1= .00004 \r\nC2= .00001 \r\n"}},
    {"highpass3",
     {"3", "0", {}, {"-1", "0", "-.25", ".9682458365518543", "-.25", "-.9682458365518543"}, "1"},
     {{"C1=  .00001 ", "R1=  100000 "},
      {"R1=  14199.08 ", "R2=  462923.4 ", "C1=  .00001 ", "C2=  1.521356E-05 ",
       "C3=  .00001 "}},
     {"R1=  100000 \r\n",
      "\r\nR1=  14199.08 \r\nR2=  462923.4 \r\nC1=  .00001 \r\nC2=  1.521356E-05 \r\n"
      "C3=  .00001 \r\n"}},
    {"bandpass",
     {"1", "0", {}, {"-.05", ".9987492177719089", "-.05", "-.9987492177719089", "-.2", "1.5",
                     "-.2", "-1.5"}, "1"},
     {{"R1=  1000000 ", "R2=  5025.126 ", "R3=  2000000 ", "C1=  .00001 ", "C2=  .00001 "},
      {"R1=  74043.31 ", "R2=  9901.54 ", "R3=  500000 ", "C1=  .00001 ", "C2=  .00001 "}},
     {"\r\nR1=  1000000 \r\nR2=  5025.126 \r\nR3=  2000000 \r\nC1=  .00001 \r\nC2=  .00001 \r\n",
      "\r\nR1=  74043.31 \r\nR2=  9901.54 \r\nR3=  500000 \r\nC1=  .00001 \r\nC2=  .00001 \r\n"}},
    // Twin-T: input divider with k > 1, output amplifier with k > 1, k < 1 and k = 1.
    {"bandreject",
     {"2", "0",
      {"0", ".7071067811865476", "0", "-.7071067811865476", "0", "2", "0", "-2", "0", "3", "0",
       "-3", "0", "1.4142135623730951", "0", "-1.4142135623730951"},
      {"-.25", ".9682458365518543", "-.25", "-.9682458365518543", "-.6", ".8", "-.6", "-.8",
       "-.625", ".7806247497997998", "-.625", "-.7806247497997998", "-.75", ".6614378277661477",
       "-.75", "-.6614378277661477"},
      "1000"},
     {{"R1=  5000               R2=  10000               R3=  1666.667 ",
       "R4=  7500               R5=  5000                R6=  15000 ",
       "R7=  0                  C1=  .0000003            C2=  6.666667E-08 ",
       "C3=  .0000004           C4=  .0000002            RA= 4700", "RB=  1980.651 "},
      {"R1=  2083.333           R2=  4166.667            R3=  5555.556 ",
       "R4=  25000              R5=  5000                R6=  416.6669 ",
       "R7=  0                  C1=  7.2E-07             C2=  1.6E-07 ",
       "C3=  1.2E-07            C4=  6E-08               RA= 4700", "RB=  3719.543 "},
      {"R1=  1851.852           R2=  3703.704            R3=  11111.11 ",
       "R4=  46296.3            R5= INFINITY             R6=  0 ",
       "R7=  3703.705           C1=  8.1E-07             C2=  1.8E-07 ",
       "C3=  6E-08              C4=  3E-08               RA= 4700", "RB=  8586.06 "},
      {"R1=  2500               R2=  5000                R3=  3333.333 ",
       "R4=  15000              R5= INFINITY             R6=  0 ",
       "R7=  0                  C1=  .0000006            C2=  1.333333E-07 ",
       "C3=  .0000002           C4=  .0000001            RA= 4700", "RB=  9400 "}},
     // Each open line is ended by the empty first line of the next header.
     {"R4=  7500               R5=  5000                \r\nTHE QUADRATIC FUCTION IS ",
      "R5=  5000                                        \r\nTHE QUADRATIC FUCTION IS ",
      "R5= INFINITY                                     \r\nTHE QUADRATIC FUCTION IS ",
      "R5= INFINITY                                     "}},
    // A low-pass with finite zeros: a first-order section, then twin-Ts in both variants.
    {"lowpass_zeros",
     {"0", "2", {"0", "2", "0", "-2", "0", "3", "0", "-3"},
      {"-1", "0", "-.6", ".8", "-.6", "-.8", "-.25", ".9682458365518543", "-.25",
       "-.9682458365518543"},
      "1000"},
     {{"R1=  10000 ", "R2=  10000 ", "C=  .0000001 "},
      {"R1=  2083.333           R2=  4166.667            R3=  5555.556 ",
       "R4=  25000              R5=  5000                R6=  416.6669 ",
       "R7=  0                  C1=  7.2E-07             C2=  1.6E-07 ",
       "C3=  1.2E-07            C4=  6E-08               RA= 4700", "RB=  30550.01 "},
      {"R1=  1851.852           R2=  3703.704            R3=  11111.11 ",
       "R4=  50000              R5=  5000                R6=  2407.407 ",
       "R7=  0                  C1=  8.1E-07             C2=  1.8E-07 ",
       "C3=  6E-08              C4=  3E-08               RA= 4700", "RB=  9546.991 "}},
     {"R1=  10000 \r\nR2=  10000 \r\nC=  .0000001 \r\n",
      "R5=  5000                                        \r\nTHE QUADRATIC FUCTION IS ",
      "R4=  50000              R5=  5000                "}},
};

TEST(Design1Program, WholeFiltersOnTheScreen) {
  for (const WholeFilter& row : kFilters) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    const RunResult run =
        runDesign1(dir, row.filter, "0", std::string(row.values.size(), '\n'));
    EXPECT_EQ(run.status, 0) << visible(run.out);
    const std::string name = std::string("design1_") + row.name + ".txt";
    EXPECT_EQ(visible(run.out), visible(golden(name, run.out)));
    const Lines sections = sectionsOf(run.out);
    ASSERT_EQ(sections.size(), row.values.size()) << visible(run.out);
    for (size_t i = 0; i < sections.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_NE(sections[i].find(joined(row.values[i]) + "PRESS <RET> TO CONTINUE ? \n"),
                std::string::npos)
          << visible(sections[i]);
    }
    EXPECT_FALSE(dir.exists("LPT1.TXT"));
  }
}

TEST(Design1Program, WholeFiltersOnThePrinter) {
  for (const WholeFilter& row : kFilters) {
    SCOPED_TRACE(row.name);
    ScratchDir screenOnly;
    const RunResult alone =
        runDesign1(screenOnly, row.filter, "0", std::string(row.values.size(), '\n'));
    ScratchDir dir;
    const RunResult run = runDesign1(dir, row.filter, "1", "");
    EXPECT_EQ(run.status, 0) << visible(run.out);
    // The screen gets everything it gets without the printer, with no pauses.
    EXPECT_EQ(visible(run.out), visible(withoutPauses(alone.out)));
    const std::string printed = dir.read("LPT1.TXT");
    const std::string name = std::string("design1_") + row.name + "_lpt1.txt";
    EXPECT_EQ(visible(printed), visible(golden(name, printed)));
    EXPECT_EQ(printed.find("---"), std::string::npos) << "a schematic line on the printer";
    size_t at = 0;
    for (const std::string& block : row.printed) {
      SCOPED_TRACE(visible(block));
      const size_t found = printed.find(block, at);
      ASSERT_NE(found, std::string::npos) << visible(printed);
      // Each block follows its section's function line.
      const size_t lineStart = printed.rfind("\r\n", found - 3) + 2;
      EXPECT_NE(printed.substr(lineStart, found - lineStart).find(")/("), std::string::npos);
      at = found + block.size();
    }
    EXPECT_TRUE(printed.ends_with(row.printed.back()));
  }
}

struct Failure {
  const char* what;
  Filter filter;
  std::string afterDrawing;  // the screen after the last schematic line, before " at address "
};

TEST(Design1Program, FailuresKeepTheOutputUpToTheFailingOperation) {
  const Lines pair = {"-.7071067811865476", ".7071067811865476", "-.7071067811865476",
                      "-.7071067811865476"};
  const Lines notch = {"0", ".7071067811865476", "0", "-.7071067811865476"};
  const Lines q2 = {"-.25", ".9682458365518543", "-.25", "-.9682458365518543"};
  const Failure cases[] = {
      {"first-order low-pass without poles: D0 = 0 at C", {"0", "0", {}, {}, "1"},
       "\nDivision by zero"},
      {"first-order high-pass without poles: D0 = 0 at R1", {"3", "0", {}, {}, "1"},
       "C1=  .00001 \nR1= \nDivision by zero"},
      {"first-order low-pass, freqScale 0 before any value", {"0", "0", {}, {"-1", "0"}, "0"},
       "\nDivision by zero"},
      {"first-order high-pass, freqScale 0 after C1", {"3", "0", {}, {"-1", "0"}, "0"},
       "C1= \nDivision by zero"},
      {"multiple-feedback low-pass, freqScale 0 after C1", {"0", "0", {}, pair, "0"},
       "R1= 70710.68 \nR2= 70710.68 \nR3= 35355.34 \nC1=\nDivision by zero"},
      {"multiple-feedback band-pass, freqScale 0 after C1",
       {"1", "0", {}, {"-.05", ".9987492177719089", "-.05", "-.9987492177719089"}, "0"},
       "R1=  1000000 \nR2=  5025.126 \nR3=  2000000 \nC1= \nDivision by zero"},
      {"multiple-feedback high-pass, freqScale 0 after C1", {"3", "0", {}, q2, "0"},
       "R1=  12301.32 \nR2=  393741.8 \nC1= \nDivision by zero"},
      {"twin-T, freqScale 0 after C1", {"2", "0", notch, q2, "0"},
       "R1=  5000               R2=  10000               R3=  1666.667 \n"
       "R4=  7500               R5=  5000                R6=  15000 \n"
       "R7=  0                  C1= \nDivision by zero"},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const RunResult run = runDesign1(dir, c.filter, "0", "\n");
    EXPECT_EQ(run.status, 1);
    const size_t drawingEnd = run.out.rfind("\\/");
    ASSERT_NE(drawingEnd, std::string::npos) << visible(run.out);
    const size_t from = run.out.find('\n', drawingEnd) + 1;
    EXPECT_EQ(visible(run.out.substr(from, run.out.find(" at address ") - from)),
              visible(c.afterDrawing));
    EXPECT_EQ(run.out.find("QR STARTED"), std::string::npos);
  }
}

}  // namespace
