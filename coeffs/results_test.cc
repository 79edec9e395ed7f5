// Tests of the results file: its layout, and saving it through the file system.
#include "coeffs/results.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console_testing.h"
#include "tests/harness/filter_file.h"

namespace suite {

namespace {

using platform::FileError;
using platform::FakeFileSystem;

// Poles -1 + j and -1 - j, gain 1.
const FilterFile kWorkedExample = {.poles = {"-1", "1", "-1", "-1"}, .tail = tailWithGain("1")};

TransferFunction filterOf(const FilterFile& file) {
  return parseTransferFunction(filterFileText(file), true);
}

std::string resultsOf(const TransferFunction& filter) {
  return resultsFileText(filter, buildNumerator(filter), buildDenominator(filter));
}

TEST(ResultsFile, WorkedExampleByteForByte) {
  const TransferFunction filter = filterOf(kWorkedExample);
  EXPECT_EQ(resultsOf(filter),
            " 0 \r\n 1 \r\n 0 \r\n 2 \r\n"
            " 1 \r\n"
            " 2 \r\n 2 \r\n 1 \r\n"
            "NOTEOF\r\n 1 \r\n"
            "-1 \r\n 1 \r\n-1 \r\n-1 \r\n"
            "\x1a");
}

TEST(ResultsFile, ZerosAsReadAndNoPoles) {
  const TransferFunction filter = filterOf({.printerFlag = "1",
                                               .domainCode = "2",
                                               .zeros = {"2", "0"},
                                               .freqScale = "6.5",
                                               .tail = tailWithGain("3")});
  EXPECT_EQ(resultsOf(filter),
            " 1 \r\n 3 \r\n 1 \r\n 0 \r\n"
            "-6 \r\n 3 \r\n"
            " 1 \r\n"
            "NOTEOF\r\n 6.5 \r\n"
            " 2 \r\n 0 \r\n"
            "\x1a");
}

TEST(ResultsFile, FormFlagByDomainCode) {
  for (const auto& [domainCode, flag] : {std::pair{"0", " 0 "}, {"1", " 0 "}, {"1.5", " 1 "},
                                         {"2", " 1 "}, {"3", " 1 "}, {"-2", " 0 "}}) {
    SCOPED_TRACE(domainCode);
    const std::string text =
        resultsOf(filterOf({.domainCode = domainCode, .tail = tailWithGain("1")}));
    EXPECT_EQ(text.substr(0, text.find("\r\n")), flag);
  }
}

TEST(ResultsFile, NumbersInDoublePrecision) {
  // Gain 1/3 and a pole at 1E-17: sixteen digits, and the "D" exponent form.
  const TransferFunction filter =
      filterOf({.poles = {"-1E-17", "0"},
                .freqScale = "12345678901234567",
                .tail = tailWithGain(".3333333333333333333")});
  EXPECT_EQ(resultsOf(filter),
            " 0 \r\n .3333333333333333 \r\n 0 \r\n 1 \r\n"
            " .3333333333333333 \r\n"
            " 1D-17 \r\n 1 \r\n"
            "NOTEOF\r\n 1.234567890123457D+16 \r\n"
            "-1D-17 \r\n 0 \r\n"
            "\x1a");
}

const std::string kSavePrompt =
    "IF YOU WISH TO SAVE THE RESULTS IN A FILE, TYPE FILENAME OR HIT RETURN ? ";

using SaveResults = ChannelsAsText;

TEST_F(SaveResults, TheFileHoldsTheResultsAndAnEmptyAnswerSavesNothing) {
  const TransferFunction filter = filterOf(kWorkedExample);
  typeKeys("\rR\r");
  saveResults(filter, buildNumerator(filter), buildDenominator(filter));
  EXPECT_TRUE(fakes.files.files.empty());
  saveResults(filter, buildNumerator(filter), buildDenominator(filter));
  EXPECT_EQ(fakes.files.files["R"], resultsOf(filter));
  EXPECT_EQ(screenOut.text, kSavePrompt + "\n" + kSavePrompt + "R\n\n");
}

// What the disk answers at each step is the report; a failure found when the file is opened
// comes before the empty line, one in writing or closing after it. No file is left.
TEST_F(SaveResults, EachDiskFailureIsReportedAndLeavesNoFile) {
  struct Case {
    FileError FakeFileSystem::*step;
    FileError error;
    const char* report;
    const char* screenAfterAnswer;
  };
  const Case cases[] = {
      {&FakeFileSystem::failOpen, FileError::BadFileName, "Bad file name", "\n"},
      {&FakeFileSystem::failOpen, FileError::WriteProtect, "Disk Write Protect", "\n"},
      {&FakeFileSystem::failOpen, FileError::NotReady, "Disk not Ready", "\n"},
      {&FakeFileSystem::failOpen, FileError::TooManyFiles, "Too many files", "\n"},
      {&FakeFileSystem::failWrite, FileError::DiskFull, "Disk full", "\n\n"},
      {&FakeFileSystem::failClose, FileError::DiskFull, "Disk full", "\n\n"},
      {&FakeFileSystem::failClose, FileError::MediaError, "Disk Media Error", "\n\n"},
  };
  const TransferFunction filter = filterOf(kWorkedExample);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    fakes.files = FakeFileSystem{};
    fakes.files.*c.step = c.error;
    screenOut.text.clear();
    typeKeys("R\r");
    EXPECT_EQ(fatalMessageOf([&] {
                saveResults(filter, buildNumerator(filter), buildDenominator(filter));
              }),
              c.report);
    EXPECT_TRUE(fakes.files.files.empty());
    EXPECT_EQ(screenOut.text, kSavePrompt + "R" + c.screenAfterAnswer);
  }
}

}  // namespace

}  // namespace suite
