// Whole-program tests of the frame on a pseudo-terminal: the raw key mode and its restoring,
// live editing, the timed Esc, the width rule, Ctrl-C and Ctrl-Z.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frame_session.h"
#include "tests/harness/program_run.h"

namespace {

const std::string kProbe = FRAMEPROBE_PROGRAM;
const std::string kClear = "\x1b[H\x1b[2J";

SessionOptions onTerminal(unsigned short columns = 80) {
  SessionOptions options;
  options.terminal = true;
  options.columns = columns;
  return options;
}

bool raw(const termios& modes) {
  const bool off = !(modes.c_lflag & (ICANON | ECHO | ECHONL | IEXTEN)) && !(modes.c_iflag & ICRNL);
  return off && (modes.c_lflag & ISIG) && modes.c_cc[VMIN] == 1 && modes.c_cc[VTIME] == 0;
}

bool cooked(const termios& modes) {
  return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO) && (modes.c_iflag & ICRNL);
}

TEST(FrameTerminal, RawModeWhileRunningAndRestoredAtTheEnd) {
  ScratchDir dir;
  Session session(kProbe, {"prompt:X"}, dir, onTerminal());
  ASSERT_TRUE(session.waitFor("X? "));
  const termios running = session.modes();
  EXPECT_TRUE(raw(running));
  EXPECT_TRUE(running.c_oflag & OPOST);  // output processing as found
  EXPECT_FALSE(running.c_iflag & (IXON | IXOFF));
  // Ctrl-S neither stops the output nor reaches the text.
  session.type("o\x13k\r");
  EXPECT_TRUE(session.waitFor("[ok]")) << visible(session.output());
  EXPECT_EQ(session.finish(), 0);
  EXPECT_TRUE(cooked(session.modes()));
  EXPECT_TRUE(session.modes().c_iflag & IXON);
  // The clear, the live echo, and "\n" sent as CR LF by the terminal's output processing.
  EXPECT_EQ(session.output().substr(0, kClear.size() + 3), kClear + "X? ");
  EXPECT_NE(session.output().find("[ok]\r\n"), std::string::npos) << visible(session.output());
}

TEST(FrameTerminal, EveryEndRestoresTheTerminal) {
  struct Case {
    std::string name;
    std::vector<std::string> steps;
    std::string keys;
    int signal;
    int status;
  };
  const std::vector<Case> cases{
      {"Ctrl-C breaks at once", {"prompt:X", "line:never"}, "ab\x03", 0, 130},
      {"fatal error", {"prompt:X", "fatal:Overflow"}, "\r", 0, 1},
      {"terminated at a prompt", {"prompt:X"}, "ab", SIGTERM, 128 + SIGTERM},
      {"hung up at a prompt", {"prompt:X"}, "ab", SIGHUP, 128 + SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    Session session(kProbe, c.steps, dir, onTerminal());
    ASSERT_TRUE(session.waitFor("X? "));
    session.type(c.keys);
    if (c.signal) {
      ASSERT_TRUE(session.waitFor("ab", kClear.size()));
      kill(session.pid(), c.signal);
    }
    EXPECT_EQ(session.finish(), c.status);
    EXPECT_TRUE(cooked(session.modes()));
    if (c.status == 130) {
      EXPECT_NE(session.output().find("\r\n*Break*\r\n"), std::string::npos)
          << visible(session.output());
    }
  }
}

struct KeysCase {
  std::string name;
  std::vector<std::string> bursts;  // written apart, 200 ms between them
  std::string item;
};

TEST(FrameTerminal, LiveEditingAndTheTimedEsc) {
  const std::vector<KeysCase> cases{
      {"arrows arrive in one burst", {"abc\x1b[D\x1b[DX\r"}, "aXc"},
      {"a lone Esc erases the line", {"abc\x1b", "x\r"}, "x"},
      {"an Esc followed at once by a key", {"abc\x1bx\r"}, "x"},
      {"insert mode and Del", {"abcd\x1b[D\x1b[D\x1b[2~XY\x1b[3~\r"}, "abXYd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    Session session(kProbe, {"prompt:X"}, dir, onTerminal());
    ASSERT_TRUE(session.waitFor("X? "));
    for (const auto& burst : c.bursts) {
      session.type(burst);
      usleep(200000);
    }
    EXPECT_EQ(session.finish(), 0);
    EXPECT_NE(session.output().find("[" + c.item + "]"), std::string::npos)
        << visible(session.output());
  }
}

TEST(FrameTerminal, TheEchoRedrawsTheTextInPlace) {
  ScratchDir dir;
  Session session(kProbe, {"prompt:X"}, dir, onTerminal());
  ASSERT_TRUE(session.waitFor("X? "));
  session.type("ab\x1b[DX\r");
  EXPECT_EQ(session.finish(), 0);
  const std::string expected = kClear + "X? " +
                               "\r\x1b[3Ca\x1b[J\r\x1b[4C" +   // a
                               "\r\x1b[3Cab\x1b[J\r\x1b[5C" +  // b
                               "\r\x1b[3Cab\x1b[J\r\x1b[4C" +  // left
                               "\r\x1b[3CaX\x1b[J\r\x1b[5C" +  // X over b
                               "\r\x1b[3CaX\x1b[J\r\x1b[5C" +  // Enter: the cursor to the end
                               "\r\n[aX]\r\n\r\n";
  EXPECT_EQ(session.output(), expected) << visible(session.output());
}

// With the cursor inside the typed text, the line end of "*Break*" would land on the text's
// next row and write over it: the cursor goes to the end of the text first, as for Enter.
TEST(FrameTerminal, ABreakEndsTheLineAfterTheTypedText) {
  ScratchDir dir;
  Session session(kProbe, {"prompt:X"}, dir, onTerminal());
  ASSERT_TRUE(session.waitFor("X? "));
  session.type("abc\x1b[D\x1b[D");
  ASSERT_TRUE(session.waitFor("abc\x1b[J\r\x1b[4C", kClear.size())) << visible(session.output());
  session.type("\x03");
  EXPECT_EQ(session.finish(), 130);
  const std::string tail = "abc\x1b[J\r\x1b[4C\r\x1b[3Cabc\x1b[J\r\x1b[6C\r\n*Break*\r\n";
  EXPECT_TRUE(session.output().ends_with(tail)) << visible(session.output());
}

// Enter and at once Ctrl-C: the wait may wake for the Enter byte that the break's flush then
// takes away before it is read. The read must come back to the wait then, where the break gets
// in, and not wait for a byte that is gone. Repeated, as only some runs meet that moment.
TEST(FrameTerminal, CtrlCRightAfterEnterBreaks) {
  for (int run = 0; run < 50; ++run) {
    SCOPED_TRACE(run);
    ScratchDir dir;
    Session session(kProbe, {"prompt:A", "prompt:B", "line:never"}, dir, onTerminal());
    ASSERT_TRUE(session.waitFor("A? "));
    session.type("\r");
    session.type("\x03");
    ASSERT_TRUE(session.waitFor("*Break*\r\n", 0, std::chrono::seconds(2)))
        << visible(session.output());
    EXPECT_EQ(session.finish(), 130);
  }
}

TEST(FrameTerminal, WidthRule) {
  struct Case {
    unsigned short columns;
    int width;
  };
  for (const Case c : std::vector<Case>{{0, 80}, {30, 40}, {40, 40}, {79, 40}, {80, 80}, {132, 80}}) {
    SCOPED_TRACE(c.columns);
    ScratchDir dir;
    Session session(kProbe, {"text:" + std::string(100, 'x')}, dir, onTerminal(c.columns));
    EXPECT_EQ(session.finish(), 0);
    const std::string row(static_cast<std::size_t>(c.width), 'x');
    const std::string rest(static_cast<std::size_t>(100 - (100 / c.width) * c.width), 'x');
    std::string expected = kClear;
    for (int r = 0; r < 100 / c.width; ++r) expected += row + "\r\n";
    expected += rest + "\r\n";
    EXPECT_EQ(session.output(), expected) << visible(session.output());
  }
}

TEST(FrameTerminal, CtrlZStopsWithTheTerminalRestoredAndContinueRedrawsThePrompt) {
  ScratchDir dir;
  Session session(kProbe, {"prompt:NAME"}, dir, onTerminal());
  ASSERT_TRUE(session.waitFor("NAME? "));
  session.type("ab");
  ASSERT_TRUE(session.waitFor("ab", kClear.size()));
  session.type("\x1a");  // the terminal sends SIGTSTP
  for (int wait = 0; wait < 100 && session.state() != 'T'; ++wait) usleep(20000);
  ASSERT_EQ(session.state(), 'T');
  EXPECT_TRUE(cooked(session.modes()));
  const std::size_t before = session.output().size();
  kill(session.pid(), SIGCONT);
  ASSERT_TRUE(session.waitFor("NAME? ", before)) << visible(session.output());
  EXPECT_TRUE(session.waitFor("ab", before + 6));
  EXPECT_TRUE(raw(session.modes()));
  session.type("c\r");
  EXPECT_EQ(session.finish(), 0);
  EXPECT_NE(session.output().find("[abc]"), std::string::npos) << visible(session.output());
}

}  // namespace
