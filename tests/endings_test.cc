// How qr and choose end: at the end of input, at a break or an ending signal, and when their
// files cannot be written; what they leave in the folder then.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/program_run.h"
#include "tests/qr/qr_run.h"

namespace {

const std::string kLowPass = "butterworth5_lowpass.tfile";

// Each prompt of qr and choose ends the program at the end of input: the last question as its
// "no", the others as a break, with nothing written.
TEST(EndOfInput, EndsEveryDialogue) {
  const struct {
    const char* name;
    std::string program;
    bool filter;
    std::string keys;
    int status;
    std::string ending;
  } cases[] = {
      {"qr's first question", QR_PROGRAM, true, "", 130,
       "CIRCUITS OF DESIGN 1 OR 2 (RET: 1)? \n*Break*\n"},
      {"qr's pages", QR_PROGRAM, true, "2\n", 130, "PRESS <RET> TO CONTINUE ? \n*Break*\n"},
      {"qr without a filter file", QR_PROGRAM, false, "1\n", 0,
       "TFILE: File not found\nANOTHER PROBLEM (Y/N)? \n\n"},
      {"qr's last question, neither Y nor N", QR_PROGRAM, false, "1\nmaybe\n", 0,
       "TFILE: File not found\nANOTHER PROBLEM (Y/N)? maybe\n\n"},
      {"choose's first question", CHOOSE_PROGRAM, false, "", 130, "RESPONSE [1] ? \n*Break*\n"},
      {"choose's numbers", CHOOSE_PROGRAM, false, "1\n1\n", 130,
       "ORDER, 0 FROM THE STOPBAND [0] ? \n*Break*\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.filter) dir.write("TFILE", exampleText(kLowPass));
    const RunResult run = runProgram(c.program, dir, {.input = c.keys, .timeoutSeconds = 10});
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, c.status);
    ASSERT_GE(run.out.size(), c.ending.size());
    EXPECT_EQ(run.out.substr(run.out.size() - c.ending.size()), c.ending) << visible(run.out);
    EXPECT_EQ(listing(dir.path()), c.filter ? "TFILE" : "");
  }
}

// design1 at the end of input goes through its pauses and starts qr, which ends at its first
// question: the chain ends.
TEST(EndOfInput, EndsTheChainFromDesign1) {
  ScratchDir dir;
  dir.write("TFILE", exampleText(kLowPass));
  std::filesystem::create_symlink(QR_PROGRAM, dir.pathOf("QR.EXE"));
  const RunResult run = runProgram(DESIGN1_PROGRAM, dir, {.timeoutSeconds = 10});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 130);
  EXPECT_TRUE(run.out.ends_with("CIRCUITS OF DESIGN 1 OR 2 (RET: 1)? \n*Break*\n"))
      << visible(run.out.substr(run.out.size() > 400 ? run.out.size() - 400 : 0));
}

}  // namespace
