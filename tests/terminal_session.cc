// design1 on a real terminal (a tmux pane, 80x24 and 40x24): the clears, live editing at the
// prompt, the beep, Esc, the break, the 40-column layout, and the terminal modes on every end.
#include <signal.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/harness/program_run.h"
#include "tests/terminal_design1.h"
#include "tests/terminal_tmux.h"

namespace {

// kButterworth3 with the ten numbers that coeffs reads after it.
const std::string kPrintingOffFilter = [] {
  FilterFile filter = kButterworth3Filter;
  filter.tail = tailWithGain("1");
  return filterFileText(filter);
}();

struct Size {
  int columns;
  int rows;
};

void PrintTo(const Size& size, std::ostream* out) { *out << size.columns << "x" << size.rows; }

std::string sizeName(const testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
}

// True when the pane waits at the pause prompt with `typed` on the prompt's row and the cursor
// `cursor` characters into it.
bool atPrompt(TmuxTerminal& terminal, const std::string& typed, int cursor) {
  const std::vector<std::string> screen = terminal.screen();
  std::string expected = kPrompt + typed;
  while (!expected.empty() && expected.back() == ' ') expected.pop_back();
  return lastRow(screen) == expected &&
         terminal.cursorColumn() == static_cast<int>(kPrompt.size()) + cursor;
}

void waitForPrompt(TmuxTerminal& terminal) {
  ASSERT_TRUE(terminal.waitFor([&] { return atPrompt(terminal, "", 0); }))
      << TmuxTerminal::rows(terminal.screen());
}

class TerminalSession : public testing::TestWithParam<Size> {
 protected:
  TerminalSession() : terminal(dir, GetParam().columns, GetParam().rows) {
    dir.write("TFILE", kButterworth3);
    dir.writeStandIn("QR.EXE", kStandIn);
  }

  void startDesign1() { terminal.start(DESIGN1_PROGRAM); }

  ScratchDir dir;
  TmuxTerminal terminal;
};

TEST_P(TerminalSession, ClearsTheScreenAtStartAndBeforeEverySection) {
  startDesign1();
  for (int section = 0; section < 2; ++section) {
    waitForPrompt(terminal);
    terminal.type("\r");
  }
  ASSERT_TRUE(terminal.waitForEnd());
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.output().find(kStandIn) != std::string::npos; }));
  const std::string output = terminal.output();
  EXPECT_EQ(output.rfind(kClear, 0), 0u) << visible(output.substr(0, 40));
  EXPECT_EQ(occurrences(output, kClear), 3);
  for (auto at = output.find(kClear, 1); at != std::string::npos; at = output.find(kClear, at + 1)) {
    EXPECT_EQ(output.substr(at + kClear.size(), 29), "\r\nTHE  QUADRATIC FUNCTION IS ");
  }
  EXPECT_EQ(output.find('\f'), std::string::npos);
  EXPECT_EQ(terminal.status(), 0);
}

// Each step types its keys in one write and then expects the typed text and the cursor.
struct EditStep {
  const char* what;
  std::string keys;
  std::string typed;
  int cursor;
  int beeps;  // beeps written by this step
};

TEST_P(TerminalSession, EditsTheLineInPlace) {
  const std::vector<EditStep> steps = {
      {"characters", "hello", "hello", 5, 0},
      {"left arrows", kLeft + kLeft, "hello", 3, 0},
      {"overwrite mode at start", "X", "helXo", 4, 0},
      {"Ins switches to insert mode", kIns + "YZ", "helXYZo", 6, 0},
      {"right arrow", kRight, "helXYZo", 7, 0},
      {"right arrow at the end", kRight, "helXYZo", 7, 0},
      {"Backspace", kBackspace, "helXYZ", 6, 0},
      {"Del", kLeft + kLeft + kLeft + kDel, "helYZ", 3, 0},
      {"Ctrl-End", kCtrlEnd, "hel", 3, 0},
      {"End", kLeft + kLeft + kEnd, "hel", 3, 0},
      {"Home beeps", kHome, "hel", 3, 1},
      {"up arrow beeps", "\x1b[A", "hel", 3, 1},
      {"Tab to the next multiple of 8", "\t", "hel  ", 5, 0},
      {"a lone Esc erases the line", kEsc, "", 0, 0},
      {"typing after Esc", "ok", "ok", 2, 0},
  };
  startDesign1();
  waitForPrompt(terminal);
  int beeps = 0;
  for (const EditStep& step : steps) {
    SCOPED_TRACE(step.what);
    terminal.type(step.keys);
    beeps += step.beeps;
    EXPECT_TRUE(terminal.waitFor([&] {
      return atPrompt(terminal, step.typed, step.cursor) &&
             occurrences(terminal.output(), "\a") == beeps;
    })) << TmuxTerminal::rows(terminal.screen()) << "cursor " << terminal.cursorColumn()
        << ", beeps " << occurrences(terminal.output(), "\a");
  }
}

TEST_P(TerminalSession, CtrlCAtAPromptBreaks) {
  startDesign1();
  waitForPrompt(terminal);
  // The terminal drops unread input at Ctrl-C, so the text is shown before it is pressed.
  terminal.type("abc");
  ASSERT_TRUE(terminal.waitFor([&] { return atPrompt(terminal, "abc", 3); }));
  terminal.type(kCtrlC);
  ASSERT_TRUE(terminal.waitForEnd());
  std::vector<std::string> rows = terminal.screen();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], kPrompt + "abc");
  EXPECT_EQ(rows.back(), "*Break*");
  EXPECT_EQ(terminal.status(), 130);
}

// How a run ends, and what it leaves on the terminal.
struct Ending {
  const char* name;
  std::string program;
  std::vector<std::string> arguments;
  std::string nextProgram;  // the stand-in written for the next program; empty: none
  std::vector<std::string> answers;  // typed at the prompts in turn
  int signal;                        // sent at the first prompt instead, when not 0
  int status;
  std::string outputStart;   // the first bytes written to the terminal
  std::string lastRowStart;  // the start of the last row shown; empty: not checked
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

// Waits until the pane's output has grown past `seen` bytes and ends with a prompt's "? ".
void waitForNextPrompt(TmuxTerminal& terminal, size_t& seen) {
  ASSERT_TRUE(terminal.waitFor([&] {
    const std::string output = terminal.output();
    return output.size() > seen && output.size() >= 2 && output.substr(output.size() - 2) == "? ";
  })) << TmuxTerminal::rows(terminal.screen());
  seen = terminal.output().size();
}

class TerminalEnding : public testing::TestWithParam<std::tuple<Size, Ending>> {};

TEST_P(TerminalEnding, RestoresTheTerminalModes) {
  const auto& [size, ending] = GetParam();
  ScratchDir dir;
  dir.write("TFILE", kPrintingOffFilter);
  if (!ending.nextProgram.empty()) dir.writeStandIn(ending.nextProgram, kStandIn);
  TmuxTerminal terminal(dir, size.columns, size.rows);
  terminal.start(ending.program, ending.arguments);
  size_t seen = 0;
  if (ending.signal != 0 || !ending.answers.empty()) {
    waitForNextPrompt(terminal, seen);
    EXPECT_NE(terminal.modesNow(), terminal.modesBefore()) << "no raw mode at the prompt";
  }
  if (ending.signal != 0) {
    const std::vector<std::string> screen = terminal.screen();
    const std::string output = terminal.output();
    ASSERT_EQ(kill(terminal.processId(), ending.signal), 0);
    ASSERT_TRUE(terminal.waitForEnd());
    EXPECT_EQ(terminal.screen(), screen) << "written after the signal";
    EXPECT_EQ(terminal.output(), output);
  }
  for (size_t k = 0; k < ending.answers.size(); ++k) {
    if (k > 0) waitForNextPrompt(terminal, seen);
    terminal.type(ending.answers[k]);
  }
  ASSERT_TRUE(terminal.waitForEnd());
  EXPECT_EQ(terminal.status(), ending.status);
  EXPECT_EQ(terminal.modesAfter(), terminal.modesBefore());
  EXPECT_EQ(terminal.output().rfind(ending.outputStart, 0), 0u) << visible(terminal.output());
  if (!ending.lastRowStart.empty()) {
    EXPECT_EQ(lastRow(terminal.screen()).rfind(ending.lastRowStart, 0), 0u)
        << TmuxTerminal::rows(terminal.screen());
  }
}

const std::string kPromptShown = kPrompt.substr(0, kPrompt.size() - 1);

const Ending kEndings[] = {
    {"NextProgram", DESIGN1_PROGRAM, {}, "QR.EXE", {"\r", "\r"}, 0, 0, kClear, kStandIn},
    {"FatalError", DESIGN1_PROGRAM, {}, "", {"\r", "\r"}, 0, 1, kClear, "File not found at "},
    {"Break", DESIGN1_PROGRAM, {}, "QR.EXE", {kCtrlC}, 0, 130, kClear, "*Break*"},
    {"SIGTERM", DESIGN1_PROGRAM, {}, "QR.EXE", {}, SIGTERM, 128 + SIGTERM, kClear, kPromptShown},
    {"SIGHUP", DESIGN1_PROGRAM, {}, "QR.EXE", {}, SIGHUP, 128 + SIGHUP, kClear, kPromptShown},
    {"SIGQUIT", DESIGN1_PROGRAM, {}, "QR.EXE", {}, SIGQUIT, 128 + SIGQUIT, kClear, kPromptShown},
    {"BadArgument", DESIGN1_PROGRAM, {"-x"}, "QR.EXE", {}, 0, 2, "Usage: design1\r\n", ""},
    {"Help", DESIGN1_PROGRAM, {"--help"}, "QR.EXE", {}, 0, 0, "Usage: design1\r\n", ""},
    {"CoeffsNormalEnd", COEFFS_PROGRAM, {}, "", {"\r", "n\r"}, 0, 0, kClear,
     "ANOTHER PROBLEM? Y/N  ? n"},
    {"CoeffsNextProgram", COEFFS_PROGRAM, {}, "CHOOSE.EXE", {"\r", "y\r"}, 0, 0, kClear,
     kStandIn},
    {"CoeffsSIGTERM", COEFFS_PROGRAM, {}, "", {}, SIGTERM, 128 + SIGTERM, kClear, ""},
};

const Size kSizes[] = {{80, 24}, {40, 24}};

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalSession, testing::ValuesIn(kSizes), sizeName);
std::string endingName(const testing::TestParamInfo<std::tuple<Size, Ending>>& info) {
  const Size& size = std::get<0>(info.param);
  return std::string(std::get<1>(info.param).name) + "_" + std::to_string(size.columns) + "x" +
         std::to_string(size.rows);
}

INSTANTIATE_TEST_SUITE_P(Endings, TerminalEnding,
                         testing::Combine(testing::ValuesIn(kSizes), testing::ValuesIn(kEndings)),
                         endingName);

}  // namespace
