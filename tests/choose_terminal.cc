// choose's dialogue on a real terminal (tmux panes of 80x24 and 40x24), installed beside
// design1: a requirement typed with one mistake, the files written, design1 started and run to
// QR.EXE.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/program_run.h"
#include "tests/terminal_tmux.h"

namespace {

const std::string kStandIn = "QR would start here";

// The suite installed side by side in a folder of its own.
void install(const ScratchDir& bin, const std::vector<std::string>& programs) {
  for (const std::string& program : programs) {
    const std::filesystem::path target = bin.pathOf(std::filesystem::path(program).filename());
    std::filesystem::copy_file(program, target);
    std::filesystem::permissions(target, std::filesystem::perms::owner_all);
  }
}

bool lastRowIs(TmuxTerminal& terminal, const std::string& row) {
  return lastRow(terminal.screen()) == row;
}

// The row above the last one that holds anything.
std::string rowAboveLast(const std::vector<std::string>& screen) {
  std::size_t last = screen.size();
  while (last > 0 && screen[last - 1].empty()) --last;
  return last >= 2 ? screen[last - 2] : "";
}

class ChooseTerminal : public testing::TestWithParam<int> {};

TEST_P(ChooseTerminal, ARequirementWithOneMistakeToDesign1AndQr) {
  ScratchDir bin, dir;
  install(bin, {CHOOSE_PROGRAM, DESIGN1_PROGRAM});
  dir.writeStandIn("QR.EXE", kStandIn);
  TmuxTerminal terminal(dir, GetParam(), 24);
  terminal.start(bin.pathOf("choose"));
  // Prompt, then the answer typed; the passband edge first with the letter O for a zero.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"RESPONSE [1] ?", "1\r"},
      {"APPROXIMATION [1] ?", "2\r"},
      {"ORDER, 0 FROM THE STOPBAND [0] ?", "3\r"},
      {"PASSBAND EDGE HZ [1000] ?", "1O00\r"},
      {"PASSBAND EDGE HZ [1000] ?", "2000\r"},
      {"RIPPLE DB [.5] ?", "1\r"},
      {"PRINTER 1 NO 2 YES [1] ?", "\r"},
      {"NEXT [1] ?", "1\r"},
  };
  for (const auto& step : steps) {
    const std::string& prompt = step.first;
    const std::string& keys = step.second;
    ASSERT_TRUE(terminal.waitFor([&] { return lastRowIs(terminal, prompt); }))
        << prompt << "\n"
        << TmuxTerminal::rows(terminal.screen());
    if (keys == "1O00\r") {
      terminal.type(keys);
      ASSERT_TRUE(terminal.waitFor([&] {
        return rowAboveLast(terminal.screen()) == "NOT A NUMBER: 1O00";
      })) << TmuxTerminal::rows(terminal.screen());
      continue;
    }
    if (prompt == "NEXT [1] ?") {
      const std::string shown = TmuxTerminal::rows(terminal.screen());
      EXPECT_NE(shown.find("CHEBYSHEV LOWPASS, ORDER 3"), std::string::npos) << shown;
      EXPECT_NE(shown.find("TFILE AND TFILE.REQ WRITTEN"), std::string::npos) << shown;
      EXPECT_NE(shown.find("LINKED CHOOSE.EXE TO INSTALLED CHOOSE"), std::string::npos) << shown;
    }
    terminal.type(keys);
  }
  // design1: two sections, a pause after each, then QR.EXE.
  const std::string pause = "PRESS <RET> TO CONTINUE ? ";
  for (int section = 1; section <= 2; ++section) {
    ASSERT_TRUE(terminal.waitFor([&] { return occurrences(terminal.output(), pause) == section; }))
        << TmuxTerminal::rows(terminal.screen());
    EXPECT_EQ(occurrences(terminal.output(), "THE  QUADRATIC FUNCTION IS"), section);
    terminal.type("\r");
  }
  ASSERT_TRUE(terminal.waitForEnd());
  ASSERT_TRUE(
      terminal.waitFor([&] { return terminal.output().find(kStandIn) != std::string::npos; }));
  EXPECT_EQ(terminal.status(), 0);
  EXPECT_NE(dir.read("TFILE.REQ").find("passband 2000\n"), std::string::npos);
  EXPECT_EQ(std::filesystem::read_symlink(dir.pathOf("CHOOSE.EXE")), bin.pathOf("choose"));
}

INSTANTIATE_TEST_SUITE_P(Columns, ChooseTerminal, testing::Values(80, 40),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "x24";
                         });

}  // namespace
