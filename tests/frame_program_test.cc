// Whole-program tests of the frame through pipes: the screen transcript, prompts, the break,
// the error report, exit statuses, the printer and its faults, and chaining.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/frame_session.h"
#include "tests/harness/program_run.h"

namespace {

const std::string kProbe = FRAMEPROBE_PROGRAM;

RunResult probe(const ScratchDir& dir, const std::vector<std::string>& steps,
                const std::string& input = "", RunOptions options = {}) {
  options.input = input;
  return runProgram(kProbe, steps, dir, options);
}

RunOptions withEnv(const std::string& name, const std::string& value) {
  RunOptions options;
  options.env = {{name, value}};
  return options;
}

std::string x(int count) { return std::string(static_cast<std::size_t>(count), 'x'); }

std::string report(const std::string& message) {
  return "\n" + message + " at address HHHH:HHHH\n";
}

// The golden is the reference for these steps run together through the real screen; each rule
// it shows (items, tabs, line ends, prompts, Redo, the clear) is checked on its own, with the
// text written by hand, in console_test.
TEST(FrameScreen, TranscriptOfItemsTabsPromptsAndClear) {
  ScratchDir dir;
  const RunResult run = probe(
      dir,
      {"line:" + x(80), "line:after a full line", "text:" + x(70), "single:12345678", "end",
       "text:" + x(66), "single:12345678", "text:y", "end", "text:" + x(42), "tab:65",
       "line:Q= ", "text:" + x(70), "tab:65", "line:Q", "single:0.05", "double:0.1", "int:-7",
       "single:-2.5E10", "end", "prompt:PRESS <RET> TO CONTINUE ", "prompt:NAME",
       "text:" + x(75), "prompt:LONG", "clear", "line:" + x(170)},
      "a,b\r\n\r\n" "ab\tc\x1b[A\x1b[D\x1b[DX\r" + x(10) + "\r");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, golden("frame_screen.txt", run.out)) << visible(run.out);
}

TEST(FrameScreen, NothingButTheClearAndTheLastLineEnd) {
  ScratchDir dir;
  const RunResult run = probe(dir, {}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\f\n");
  EXPECT_FALSE(dir.exists("LPT1.TXT"));
}

struct EndCase {
  std::string name;
  std::vector<std::string> steps;
  std::string input;
  std::string out;
  int status;
};

TEST(FrameEnds, ReportsAndStatuses) {
  const std::vector<EndCase> cases{
      {"normal end", {"text:abc", "stop", "line:never"}, "", "\fabc\n", 0},
      {"fatal error", {"text:abc", "fatal:Overflow", "line:never"}, "",
       "\fabc" + report("Overflow"), 1},
      {"Ctrl-C at a prompt", {"prompt:X", "line:never"}, "ab\x03" "cd\r", "\fX? \n*Break*\n", 130},
      {"a break while computing acts at the next prompt",
       {"break", "line:computed", "prompt:X", "line:never"}, "abc\r",
       "\fcomputed\nX? \n*Break*\n", 130},
      {"a break at a later prompt", {"prompt:A", "prompt:B"}, "a\r\x03",
       "\fA? a\n[a]\nB? \n*Break*\n", 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const RunResult run = probe(dir, c.steps, c.input);
    EXPECT_EQ(withoutAddress(run.out), c.out) << visible(run.out);
    EXPECT_EQ(run.status, c.status);
  }
}

TEST(FrameEnds, TheReportWrapsAtTheWidthWithoutTheItemRule) {
  ScratchDir dir;
  const std::string message = "M" + x(74);
  const RunResult run = probe(dir, {"text:" + x(70), "fatal:" + message});
  // 80 characters of the report, then the rest of it on the next row.
  const std::string lead = "\f" + x(70) + "\n" + message + " at a\nddress ";
  ASSERT_EQ(run.out.substr(0, lead.size()), lead) << visible(run.out);
  EXPECT_TRUE(isAddress(run.out, lead.size())) << visible(run.out);
  EXPECT_EQ(run.out.substr(lead.size() + 9), "\n");
  EXPECT_EQ(run.status, 1);
}

TEST(FrameEnds, TheSameFailureShowsTheSameAddress) {
  ScratchDir dir;
  const RunResult first = probe(dir, {"fatal:Division by zero"});
  const RunResult second = probe(dir, {"fatal:Division by zero"});
  EXPECT_NE(withoutAddress(first.out), first.out);
  EXPECT_EQ(first.out, second.out);
}

TEST(FrameEnds, SignalsThatEndTheProgramWriteNothing) {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    ScratchDir dir;
    Session session(kProbe, {"text:before", "prompt:X"}, dir);
    ASSERT_TRUE(session.waitFor("X? "));
    kill(session.pid(), signal);
    EXPECT_EQ(session.finish(), 128 + signal);
    EXPECT_EQ(session.output(), "\fbeforeX? ");
  }
}

// Runs the probe with its standard output on `fd` and the given descriptors closed.
int runWithOutput(const ScratchDir& dir, int fd, const std::vector<std::string>& steps,
                  bool closeStandard = false) {
  const auto env = programEnvironment({});
  const pid_t child = fork();
  if (child == 0) {
    if (closeStandard) {
      for (int standard = 0; standard <= 2; ++standard) close(standard);
    } else {
      dup2(fd, 1);
      const int none = open("/dev/null", O_RDONLY);
      dup2(none, 0);
    }
    execInFolder(kProbe, steps, dir, env);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  return exitStatusOf(raw);
}

TEST(FrameEnds, AFailedScreenWriteEndsWithStatusOneAndNoNextProgram) {
  ScratchDir dir;
  dir.write("QR.EXE", "#!/bin/sh\ntouch started\n", 0755);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  close(pipeFds[0]);
  EXPECT_EQ(runWithOutput(dir, pipeFds[1], {"line:x", "chain:qr"}), 1);
  close(pipeFds[1]);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(runWithOutput(dir, full, {"line:x", "chain:qr"}), 1);
  close(full);
  EXPECT_FALSE(dir.exists("started"));
}

TEST(FrameEnds, ClosedStandardDescriptorsAreNotTakenByFiles) {
  ScratchDir dir;
  EXPECT_EQ(runWithOutput(dir, -1, {"pline:first", "prompt:X", "line:screen"}, true), 0);
  EXPECT_EQ(dir.read("LPT1.TXT"), "first\r\n");
}

TEST(FramePrinter, LinesEndInCarriageReturnLineFeedAndAreAppended) {
  ScratchDir dir;
  dir.write("LPT1.TXT", "old\r\n");
  const RunResult run = probe(dir, {"pline:hello", "ptext:" + x(85), "pend", "ptext:ab",
                                    "ptab:10", "psingle:2", "line:screen"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\fscreen\n\n");
  EXPECT_EQ(dir.read("LPT1.TXT"),
            "old\r\nhello\r\n" + x(80) + "\r\n" + x(5) + "\r\nab        2 ");
}

TEST(FramePrinter, LptOneNamesTheDevice) {
  ScratchDir dir;
  mkdir(dir.pathOf("spool").c_str(), 0755);
  const RunResult run = probe(dir, {"pline:hello"}, "", withEnv("LPT1", dir.pathOf("spool/out")));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("spool/out"), "hello\r\n");
  EXPECT_FALSE(dir.exists("LPT1.TXT"));
}

TEST(FramePrinter, OutputAlreadySentStaysPrintedAtEveryEnd) {
  struct Case {
    std::vector<std::string> steps;
    std::string input;
    int status;
  };
  const std::vector<Case> cases{
      {{"pline:a", "ptext:b", "fatal:Overflow"}, "", 1},
      {{"pline:a", "ptext:b", "prompt:X"}, "\x03", 130},
      {{"pline:a", "ptext:b", "stop"}, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    ScratchDir dir;
    const RunResult run = probe(dir, c.steps, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(dir.read("LPT1.TXT"), "a\r\nb");
  }
}

struct FaultCase {
  std::string name;
  std::string device;  // relative to the scratch folder unless absolute
  bool fifo;
  std::string message;
};

TEST(FramePrinter, FaultsEndTheProgram) {
  const std::vector<FaultCase> cases{
      {"a missing directory", "missing/LPT1", false, "Device Timeout"},
      {"a FIFO with no reader", "fifo", true, "Device Timeout"},
      {"no space left", "/dev/full", false, "Out of Paper"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string device = c.device[0] == '/' ? c.device : dir.pathOf(c.device);
    if (c.fifo) {
      ASSERT_EQ(mkfifo(device.c_str(), 0666), 0);
    }
    const RunResult run = probe(dir, {"text:on screen", "pline:hello", "line:never"}, "",
                                withEnv("LPT1", device));
    EXPECT_EQ(withoutAddress(run.out), "\fon screen" + report(c.message)) << visible(run.out);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(FramePrinter, AnOpenLineThatCannotBePrintedIsReportedBeforeTheEnd) {
  for (const std::string last : {"stop", "chain:QR"}) {
    SCOPED_TRACE(last);
    ScratchDir dir;
    dir.writeStandIn("QR.EXE", "QR STARTED");
    const RunResult run = probe(dir, {"ptext:left open", last}, "", withEnv("LPT1", "/dev/full"));
    EXPECT_EQ(withoutAddress(run.out), "\f" + report("Out of Paper")) << visible(run.out);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(FramePrinter, APrinterWhoseReaderGoesAwayIsAFault) {
  ScratchDir dir;
  const std::string fifo = dir.pathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Session session(kProbe, {"pline:first", "prompt:X", "pline:second"}, dir,
                  {.env = {{"LPT1", fifo}}});
  ASSERT_TRUE(session.waitFor("X? "));
  char received[16] = {};
  EXPECT_EQ(read(reader, received, sizeof received), 7);
  EXPECT_EQ(std::string(received), "first\r\n");
  close(reader);
  session.type("\r");
  EXPECT_EQ(session.finish(), 1);
  EXPECT_EQ(withoutAddress(session.output()), "\fX? \n[]\n" + report("Device Fault"))
      << visible(session.output());
}

// A stand-in for the next program that shows what it was given.
const char* kShowingStandIn =
    "#!/bin/sh\n"
    "echo \"QR RUNS with FRAMEVAR=$FRAMEVAR and $# arguments\"\n"
    "echo \"printer descriptors: $(ls -l /proc/$$/fd | grep -c LPT1)\"\n"
    "echo \"printer: $(cat LPT1.TXT)\"\n"
    "grep -E '^Sig(Blk|Ign)' /proc/self/status\n"
    "echo \"rest of input: $(cat)\"\n";

TEST(FrameChaining, TheNextProgramRunsInPlaceWithTheEnvironmentAndTheRestOfTheInput) {
  ScratchDir dir;
  dir.write("QR.EXE", kShowingStandIn, 0755);
  const RunResult run = probe(dir, {"ptext:unfinished", "prompt:X", "chain:qr", "line:never"},
                              "a\rrest\n", withEnv("FRAMEVAR", "kept"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "\fX? a\n[a]\n\n"
            "QR RUNS with FRAMEVAR=kept and 0 arguments\n"
            "printer descriptors: 0\n"
            "printer: unfinished\n"
            "SigBlk:\t0000000000000000\n"
            "SigIgn:\t0000000000000000\n"
            "rest of input: rest\n")
      << visible(run.out);
}

struct ChainCase {
  std::string name;
  std::string file;  // what lies in the folder ("" nothing, "dir:NAME" a directory)
  int mode;
  std::string program;
  std::string out;
  int status;
};

TEST(FrameChaining, NamesAndFailures) {
  const std::string ran = "\nstarted\n";
  const std::vector<ChainCase> cases{
      {"qr finds QR.EXE", "QR.EXE", 0755, "qr", ran, 0},
      {"QR finds QR.EXE", "QR.EXE", 0755, "QR", ran, 0},
      {"the name is looked up without regard to case", "qr.exe", 0755, "QR", ran, 0},
      {"an extension is kept", "X.COM", 0755, "x.com", ran, 0},
      {"a missing program", "", 0, "qr", report("File not found"), 1},
      {"a directory is not a program", "dir:QR.EXE", 0, "qr", report("File not found"), 1},
      {"without the extension it is another file", "QR", 0755, "qr", report("File not found"), 1},
      {"not executable, even for root", "QR.EXE", 0644, "qr", "\n\nError in EXE file\n", 1},
      {"not a program", "QR.EXE:garbage", 0755, "qr", "\n\nError in EXE file\n", 1},
      {"an empty name", "", 0, "", report("Bad file number"), 1},
      {"a wildcard *", "QR.EXE", 0755, "Q*", report("Bad file number"), 1},
      {"a wildcard ?", "QR.EXE", 0755, "Q?", report("Bad file number"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.file.rfind("dir:", 0) == 0) {
      mkdir(dir.pathOf(c.file.substr(4)).c_str(), 0755);
    } else if (c.file.find(":garbage") != std::string::npos) {
      dir.write(c.file.substr(0, c.file.find(':')), "garbage, not a program\n", c.mode);
    } else if (!c.file.empty()) {
      dir.write(c.file, "#!/bin/sh\necho started\n", c.mode);
    }
    const RunResult run = probe(dir, {"chain:" + c.program, "line:never"});
    EXPECT_EQ(withoutAddress(run.out), "\f" + c.out) << visible(run.out);
    EXPECT_EQ(run.status, c.status);
  }
}

// The next program is looked for in the current folder only, never along PATH.
TEST(FrameChaining, AProgramOnThePathIsNotFound) {
  ScratchDir dir, elsewhere;
  elsewhere.write("QR.EXE", "#!/bin/sh\necho started\n", 0755);
  const char* path = std::getenv("PATH");
  const RunResult run = probe(dir, {"chain:qr"}, "",
                              withEnv("PATH", elsewhere.path() + ":" + (path ? path : "")));
  EXPECT_EQ(withoutAddress(run.out), "\f" + report("File not found")) << visible(run.out);
  EXPECT_EQ(run.status, 1);
}

TEST(FrameChaining, ABreakWithoutAPromptHasNoEffect) {
  ScratchDir dir;
  dir.write("QR.EXE", "#!/bin/sh\necho started\n", 0755);
  const RunResult run = probe(dir, {"break", "line:printed", "chain:qr"});
  EXPECT_EQ(run.out, "\fprinted\n\nstarted\n") << visible(run.out);
  EXPECT_EQ(run.status, 0);
}

// Ctrl-C pressed over and over while the program hands over to one that cannot start: each
// break is taken by the program itself, which reports the failed start, and none ends it by
// the default action on the way. The probe starts with the break blocked, as the programs
// keep it outside key waits, so that only the hand-over is exposed.
TEST(FrameChaining, BreaksDuringTheHandOverNeverEndTheProgram) {
  sigset_t breakOnly, previous;
  sigemptyset(&breakOnly);
  sigaddset(&breakOnly, SIGINT);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &breakOnly, &previous), 0);
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    ScratchDir dir;
    dir.write("QR.EXE", "#!/bin/sh\necho started\n", 0644);
    Session session(kProbe, {"chain:qr"}, dir);
    const int process = static_cast<int>(syscall(SYS_pidfd_open, session.pid(), 0));
    ASSERT_GE(process, 0);
    std::atomic<bool> ended = false;
    std::thread presser([&] {
      while (!ended && syscall(SYS_pidfd_send_signal, process, SIGINT, nullptr, 0) == 0) {
      }
    });
    const int status = session.finish();
    ended = true;
    presser.join();
    close(process);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(session.output(), "\f\n\nError in EXE file\n") << visible(session.output());
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

TEST(FrameChaining, NotEnoughMemoryForTheNextProgram) {
  ScratchDir dir;
  dir.write("QR.EXE", "#!/bin/sh\necho started\n", 0755);
  const RunResult run = probe(dir, {"bigenv:200000", "chain:qr"});
  EXPECT_EQ(withoutAddress(run.out), "\f\n" + report("Out of memory")) << visible(run.out);
  EXPECT_EQ(run.status, 1);
}

}  // namespace
