// coeffs run whole in a scratch folder: listings, the results file, the printer copy, the
// closing question and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/program_run.h"

namespace {

using Items = std::vector<std::string>;

// Poles -1 + j and -1 - j: the denominator 2, 2, 1.
const FilterFile kWorkedExample = {.poles = {"-1", "1", "-1", "-1"}, .tail = tailWithGain("1")};
const std::string kWorkedResults =
    " 0 \r\n 1 \r\n 0 \r\n 2 \r\n 1 \r\n 2 \r\n 2 \r\n 1 \r\nNOTEOF\r\n 1 \r\n"
    "-1 \r\n 1 \r\n-1 \r\n-1 \r\n\x1a";

std::string repeat(const std::string& text, int times) {
  std::string repeated;
  for (int k = 0; k < times; ++k) repeated += text;
  return repeated;
}

RunResult runCoeffs(const ScratchDir& dir, const std::string& filterText, const std::string& keys) {
  dir.write("TFILE", filterText);
  RunOptions options;
  options.input = keys;
  return runProgram(COEFFS_PROGRAM, dir, options);
}

const std::string kSavePrompt =
    "IF YOU WISH TO SAVE THE RESULTS IN A FILE, TYPE FILENAME OR HIT RETURN ";
const std::string kAnotherPrompt = "ANOTHER PROBLEM? Y/N  ";

TEST(CoeffsProgram, WorkedExampleOnScreenAndInTheFile) {
  ScratchDir dir;
  const RunResult run = runCoeffs(dir, filterFileText(kWorkedExample), "WORKED\nn\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(visible(run.out), visible(golden("coeffs_worked_screen.txt", run.out)));
  EXPECT_EQ(visible(dir.read("WORKED")), visible(kWorkedResults));
  EXPECT_FALSE(dir.exists("LPT1.TXT"));
}

TEST(CoeffsProgram, FormsByDomainCode) {
  const struct {
    const char* domainCode;
    const char* listing;  // both blocks, from the first line after the clear
    const char* formFlag;
  } cases[] = {
      {"0",
       "\nTHE NORMALIZED NUMERATOR COEFFICIENTS ARE\n-6    S** 0 \n 3    S** 1 \n"
       "\nTHE NORMALIZED DENOMINATOR COEFFICIENTS ARE\n 2    S** 0 \n 2    S** 1 \n 1    S** 2 \n",
       " 0 "},
      {"1",
       "\nTHE NORMALIZED NUMERATOR COEFFICIENTS ARE\n-6    S** 0 \n 3    S** 1 \n"
       "\nTHE NORMALIZED DENOMINATOR COEFFICIENTS ARE\n 2    S** 0 \n 2    S** 1 \n 1    S** 2 \n",
       " 0 "},
      {"1.5",
       "\nTHE NORMALIZED NUMERATOR COEFFICIENTS ARE\n-6    Z^(- 0 )\n 3    Z^(- 1 )\n"
       "\nTHE NORMALIZED DENOMINATOR COEFFICIENTS ARE\n 2    Z^(- 0 )\n 2    Z^(- 1 )\n"
       " 1    Z^(- 2 )\n",
       " 1 "},
      {"2",
       "\nTHE NUMERATOR COEFFICIENTS ARE\n-6    Z^(- 0 )\n 3    Z^(- 1 )\n"
       "\nTHE DENOMINATOR COEFFICIENTS ARE\n 2    Z^(- 0 )\n 2    Z^(- 1 )\n 1    Z^(- 2 )\n",
       " 1 "},
      {"3",
       "\n-6    Z^(- 0 )\n 3    Z^(- 1 )\n"
       "\n 2    Z^(- 0 )\n 2    Z^(- 1 )\n 1    Z^(- 2 )\n",
       " 1 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.domainCode);
    ScratchDir dir;
    FilterFile filter = kWorkedExample;
    filter.domainCode = c.domainCode;
    filter.zeros = {"2", "0"};
    filter.tail = tailWithGain("3");
    const RunResult run = runCoeffs(dir, filterFileText(filter), "R\n\n");
    EXPECT_EQ(run.status, 0);
    const std::string expected = std::string("\f\f") + c.listing + kSavePrompt + "? R\n\n" +
                                 kAnotherPrompt + "? \n\n";
    EXPECT_EQ(visible(run.out), visible(expected));
    const std::string saved = dir.read("R");
    EXPECT_EQ(saved.substr(0, saved.find("\r\n")), c.formFlag);
  }
}

TEST(CoeffsProgram, NumberTextOnScreenAndInTheFile) {
  // Zeros 1/3 and 0 with a gain of 12345678.9; a pole at -1E-20.
  ScratchDir dir;
  FilterFile filter = kWorkedExample;
  filter.zeros = {".33333333333333333", "0", "0", "0"};
  filter.poles = {"-1E-20", "0"};
  filter.tail = tailWithGain("12345678.9");
  const RunResult run = runCoeffs(dir, filterFileText(filter), "NUMBERS.TXT\n\n");
  EXPECT_EQ(run.status, 0);
  const std::string listing =
      "\nTHE NORMALIZED NUMERATOR COEFFICIENTS ARE\n"
      " 0    S** 0 \n-4115226    S** 1 \n 1.234568E+07    S** 2 \n"
      "\nTHE NORMALIZED DENOMINATOR COEFFICIENTS ARE\n 1E-20    S** 0 \n 1    S** 1 \n";
  EXPECT_NE(run.out.find(listing), std::string::npos) << visible(run.out);
  EXPECT_EQ(visible(dir.read("NUMBERS.TXT")),
            visible(" 0 \r\n 12345678.9 \r\n 2 \r\n 1 \r\n"
                    " 0 \r\n-4115226.3 \r\n 12345678.9 \r\n"
                    " 1D-20 \r\n 1 \r\n"
                    "NOTEOF\r\n 1 \r\n"
                    " .3333333333333333 \r\n 0 \r\n 0 \r\n 0 \r\n"
                    "-1D-20 \r\n 0 \r\n\x1a"));
}

// The golden is the reference for the printer's copy as a whole; its lines are the screen's
// listing (checked by hand in listing_test) and the answered prompts (dialogue, checked below).
TEST(CoeffsProgram, PrinterCopyLineForLine) {
  ScratchDir dir;
  FilterFile filter = kWorkedExample;
  filter.printerFlag = "1";
  filter.domainCode = "2";
  filter.zeros = {"0", "1", "0", "-1"};
  // An answer of ten characters no longer fits behind the prompt on the printer's line.
  const RunResult run = runCoeffs(dir, filterFileText(filter), "RESULT.DAT\nno\n");
  EXPECT_EQ(run.status, 0);
  const std::string printed = dir.read("LPT1.TXT");
  EXPECT_EQ(visible(printed), visible(golden("coeffs_printer_lpt1.txt", printed)));
  EXPECT_TRUE(dir.exists("RESULT.DAT"));
}

TEST(CoeffsProgram, PrinterCopyOfShortAndEmptyAnswers) {
  const struct {
    const char* keys;
    std::string promptLines;  // the printer's last lines
  } cases[] = {
      {"RES.DAT1\nY\n", kSavePrompt + "RES.DAT1\r\n" + kAnotherPrompt + "Y\r\n"},
      // Nine characters fill the line: it ends at the 80th column, and the line end follows.
      {"RES.DAT12\nn\n", kSavePrompt + "RES.DAT12\r\n\r\n" + kAnotherPrompt + "n\r\n"},
      {"\n\n", kSavePrompt + "\r\n" + kAnotherPrompt + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ScratchDir dir;
    dir.writeStandIn("CHOOSE.EXE", "CHOOSE STARTED");
    FilterFile filter = kWorkedExample;
    filter.printerFlag = "1";
    runCoeffs(dir, filterFileText(filter), c.keys);
    const std::string printed = dir.read("LPT1.TXT");
    ASSERT_GE(printed.size(), c.promptLines.size());
    EXPECT_EQ(visible(printed.substr(printed.size() - c.promptLines.size())),
              visible(c.promptLines));
  }
}

TEST(CoeffsProgram, NoPrinterUnlessTheFlagIsOne) {
  for (const char* flag : {"0", "2", "1.5"}) {
    SCOPED_TRACE(flag);
    ScratchDir dir;
    FilterFile filter = kWorkedExample;
    filter.printerFlag = flag;
    EXPECT_EQ(runCoeffs(dir, filterFileText(filter), "\n\n").status, 0);
    EXPECT_FALSE(dir.exists("LPT1.TXT"));
  }
}

TEST(CoeffsProgram, AnotherProblemStartsChooseOnlyForY) {
  const struct {
    const char* answer;
    bool starts;
  } cases[] = {
      {"Y", true}, {"y", true}, {" y ", true}, {"YES", false}, {"n", false}, {"N", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.answer + "\"");
    ScratchDir dir;
    dir.writeStandIn("CHOOSE.EXE", "CHOOSE STARTED");
    const RunResult run = runCoeffs(dir, filterFileText(kWorkedExample),
                                    std::string("\n") + c.answer + "\n");
    EXPECT_EQ(run.status, 0);
    const std::string ending = kAnotherPrompt + "? " + c.answer + "\n\n";
    EXPECT_EQ(visible(run.out.substr(run.out.rfind(kAnotherPrompt))),
              visible(c.starts ? ending + "CHOOSE STARTED\n" : ending));
  }
}

TEST(CoeffsProgram, MissingChooseIsReportedAtTheEnd) {
  ScratchDir dir;
  const RunResult run = runCoeffs(dir, filterFileText(kWorkedExample), "\ny\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(visible(withoutAddress(run.out.substr(run.out.rfind(kAnotherPrompt)))),
            visible(kAnotherPrompt + "? y\n\nFile not found at address HHHH:HHHH\n"));
}

TEST(CoeffsProgram, BadFilterFilesStopBeforeTheListing) {
  const std::string designLength = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n";
  const struct {
    const char* name;
    std::string filterText;  // none: no TFILE
    const char* report;
  } cases[] = {
      {"missing", "", "File not found"},
      {"design-length", designLength, "Input past end"},
      {"one number short", designLength + "0 0 0 0 0 0 0 0 0", "Input past end"},
      {"overflowing number", filterFileText(FilterFile{.tail = tailWithGain("1E39")}),
       "Overflow"},
      {"101 zeros", "0 0 0 0 0 101\r\n", "Subscript out of range"},
      {"102 poles", "0 0 0 0 102 0\r\n", "Subscript out of range"},
      {"100 zeros", "0 0 0 0 0 100\r\n" + repeat("0\r\n", 212), "Subscript out of range"},
      {"negative poles", "0 0 0 0 -1 0\r\n" + designLength + designLength, "Illegal function call"},
      {"fractional zeros", "0 0 0 0 0 0.5\r\n" + designLength + designLength,
       "Illegal function call"},
      {"100.5 zeros", "0 0 0 0 0 100.5\r\n" + repeat("0\r\n", 212), "Illegal function call"},
      {"zeros checked before poles", "0 0 0 0 100 2.5\r\n" + repeat("0\r\n", 216),
       "Illegal function call"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("RESULTS", "kept");
    RunOptions options;
    options.input = "RESULTS\nn\n";
    if (!c.filterText.empty()) dir.write("TFILE", c.filterText);
    const RunResult run = runProgram(COEFFS_PROGRAM, dir, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(visible(withoutAddress(run.out)),
              visible(std::string("\f\n") + c.report + " at address HHHH:HHHH\n"));
    EXPECT_EQ(dir.read("RESULTS"), "kept");
  }
}

TEST(CoeffsProgram, OverflowInTheExpansionAfterTheNumerator) {
  ScratchDir dir;
  FilterFile filter = kWorkedExample;
  filter.poles = {"1E20", "0", "1E20", "0"};
  const RunResult run = runCoeffs(dir, filterFileText(filter), "\n\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(visible(withoutAddress(run.out)),
            visible("\f\f\nTHE NORMALIZED NUMERATOR COEFFICIENTS ARE\n 1    S** 0 \n"
                    "\nOverflow at address HHHH:HHHH\n"));
}

TEST(CoeffsProgram, UnusableResultsFileNamesLeaveEverythingAsItWas) {
  const struct {
    const char* name;
    const char* report;
  } cases[] = {
      // Short names, so that the answer's echo stays on the prompt's row.
      {"no/R", "Bad file name"},
      {"folder", "Bad file name"},
      {"R/", "Bad file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("R", "kept");
    std::filesystem::create_directory(dir.pathOf("folder"));
    const RunResult run = runCoeffs(dir, filterFileText(kWorkedExample), std::string(c.name) + "\nn\n");
    EXPECT_EQ(run.status, 1);
    // The report follows the answer directly: the empty line of a written file never came.
    EXPECT_EQ(visible(withoutAddress(run.out.substr(run.out.rfind(kSavePrompt)))),
              visible(kSavePrompt + "? " + c.name + "\n\n" + c.report +
                      " at address HHHH:HHHH\n"));
    EXPECT_EQ(dir.read("R"), "kept");
    EXPECT_EQ(dir.read("TFILE"), filterFileText(kWorkedExample));
  }
}

TEST(CoeffsProgram, ExistingResultsFileIsReplacedWhole) {
  ScratchDir dir;
  dir.write("RESULTS", std::string(1000, 'x'), 0640);
  const RunResult run = runCoeffs(dir, filterFileText(kWorkedExample), "RESULTS\nn\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(visible(dir.read("RESULTS")), visible(kWorkedResults));
  EXPECT_EQ(std::filesystem::status(dir.pathOf("RESULTS")).permissions(),
            std::filesystem::perms(0640));
}

}  // namespace
