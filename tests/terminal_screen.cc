// Whole design1 sessions on a real terminal (a tmux pane), screen for screen: at 80x24 against
// the same run's pipe transcript rendered by the terminal, at 40x24 against golden screens.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/program_run.h"
#include "tests/terminal_design1.h"
#include "tests/terminal_tmux.h"

namespace {

// Second-order Butterworth low-pass, frequency factor 1000: one section.
const std::string kButterworth2 = filterFileText(
    {.poles = {"-.70710678118654752", ".70710678118654752", "-.70710678118654752",
               "-.70710678118654752"},
     .sweepScale = "1",
     .freqScale = "1000"});

// One pause of a session: the keys typed there (Enter not included) and the line they leave.
struct Pause {
  std::string keys;
  std::string typed;
};

// A terminal's rendering of `bytes`, each form feed shown as the terminal's clear.
std::vector<std::string> rendered(const std::string& bytes, int columns, int rows) {
  std::string screenBytes;
  for (char c : bytes) screenBytes += c == '\f' ? kClear : std::string(1, c);
  ScratchDir dir;
  dir.write("transcript", screenBytes);
  TmuxTerminal terminal(dir, columns, rows);
  terminal.show(dir.pathOf("transcript"));
  if (!terminal.waitForEnd()) ADD_FAILURE() << "the transcript was not shown";
  return terminal.screen();
}

bool atPrompt(TmuxTerminal& terminal, const std::string& typed) {
  std::string expected = kPrompt + typed;
  while (!expected.empty() && expected.back() == ' ') expected.pop_back();
  return lastRow(terminal.screen()) == expected;
}

class TerminalScreen : public testing::Test {
 protected:
  TerminalScreen() { dir.writeStandIn("QR.EXE", kStandIn); }

  // Runs design1 in a pane, typing each pause's keys and then Enter; `atPause` sees the screen
  // of every pause before Enter. Gives the final screen and the bytes the pane received.
  std::pair<std::vector<std::string>, std::string> liveSession(
      int columns, int rows, const std::vector<Pause>& pauses,
      const std::function<void(size_t, const std::vector<std::string>&)>& atPause) {
    TmuxTerminal terminal(dir, columns, rows);
    terminal.start(DESIGN1_PROGRAM);
    for (size_t k = 0; k < pauses.size(); ++k) {
      SCOPED_TRACE("pause " + std::to_string(k + 1));
      EXPECT_TRUE(terminal.waitFor([&] { return atPrompt(terminal, ""); }))
          << TmuxTerminal::rows(terminal.screen());
      terminal.type(pauses[k].keys);
      EXPECT_TRUE(terminal.waitFor([&] { return atPrompt(terminal, pauses[k].typed); }))
          << TmuxTerminal::rows(terminal.screen());
      atPause(k, terminal.screen());
      terminal.type("\r");
    }
    EXPECT_TRUE(terminal.waitForEnd());
    EXPECT_EQ(terminal.status(), 0);
    return {terminal.screen(), terminal.output()};
  }

  ScratchDir dir;
};

TEST_F(TerminalScreen, SessionAt80ColumnsShowsWhatItsPipeTranscriptShows) {
  dir.write("TFILE", kButterworth3);
  // The second line fills the row to the last column: the editor's cursor and the echo of a
  // pipe both move on to the next row there.
  const std::vector<Pause> pauses = {
      {"hello" + kLeft + kLeft + kIns + "XY" + kEnd + kBackspace, "helXYl"},
      {std::string(56, 'x') + kBackspace + kBackspace, std::string(54, 'x')},
  };
  std::string keys;
  for (const Pause& pause : pauses) keys += pause.keys + "\r";
  RunOptions options;
  options.input = keys;
  const RunResult pipe = runProgram(DESIGN1_PROGRAM, dir, options);
  ASSERT_EQ(pipe.status, 0) << visible(pipe.out);

  const auto [live, output] =
      liveSession(80, 24, pauses, [&](size_t k, const std::vector<std::string>& screen) {
        // The transcript up to the end of this pause's echo, which ends the row when it fills
        // it to the last column.
        size_t at = 0;
        for (size_t n = 0; n <= k; ++n) at = pipe.out.find(kPrompt, at) + kPrompt.size();
        const size_t echoed = kPrompt.size() + pauses[k].typed.size();
        const std::string upToEcho =
            pipe.out.substr(0, at + pauses[k].typed.size() + (echoed % 80 == 0 ? 1 : 0));
        EXPECT_EQ(TmuxTerminal::rows(screen), TmuxTerminal::rows(rendered(upToEcho, 80, 24)));
      });
  EXPECT_EQ(TmuxTerminal::rows(live), TmuxTerminal::rows(rendered(pipe.out, 80, 24)));
}

TEST_F(TerminalScreen, SessionAt40Columns) {
  dir.write("TFILE", kButterworth2);
  // 14 characters fill the row after the 26 of the prompt.
  const std::vector<Pause> pauses = {{"abcdefghijklmnopqrst" + std::string(6, '\x7f'),
                                      "abcdefghijklmn"}};
  std::string atPause;
  const auto [end, output] =
      liveSession(40, 24, pauses, [&](size_t, const std::vector<std::string>& screen) {
        atPause = TmuxTerminal::rows(screen);
      });
  // The header scrolls off before the pause: an item that does not fit starts a new row, and
  // the tab to column 65 stands at column 65 - 40.
  EXPECT_NE(output.find("\x1b[H\x1b[2J\r\nTHE  QUADRATIC FUNCTION IS \r\n\r\n"
                        "( 1000000 )/( 1 S^2+ 1414.214 S+\r\n"
                        " 1000000 )              Q=  .7071068 \r\n"),
            std::string::npos)
      << visible(output);
  EXPECT_EQ(atPause, golden("terminal_design1_40x24_pause", atPause));
  const std::string shown = TmuxTerminal::rows(end);
  EXPECT_EQ(shown, golden("terminal_design1_40x24_end", shown));
}

}  // namespace
