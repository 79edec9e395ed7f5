// Tests of start-up, the ends and the hand-over on stand-in devices: the fatal report, the
// break, a refused screen, the next program.
#include "common/progctl.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/console_testing.h"
#include "common/fatal.h"
#include "common/reports.h"

namespace suite {

namespace {

using platform::ExecFailure;
using platform::ProgramEnded;
using platform::ProgramReplaced;

class ProgramControl : public ChannelsAsText {
 protected:
  void SetUp() override { startUp(fakes.devices()); }
  void TearDown() override { setFatalErrorHandler(throwFatalError); }

  // The status the program ends with; the devices must be closed by then.
  int statusOf(const std::function<void()>& step) {
    try {
      step();
    } catch (const ProgramEnded& end) {
      EXPECT_TRUE(fakes.printer.closed);
      EXPECT_TRUE(fakes.files.discarded);
      EXPECT_TRUE(fakes.keyPort.restored);
      return end.status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }

  // The screen with the report's address written as HHHH:HHHH.
  std::string screenWithoutAddress() const {
    std::string text = screenOut.text;
    const std::string marker = " at address ";
    const auto at = text.find(marker);
    if (at != std::string::npos) text.replace(at + marker.size(), 9, "HHHH:HHHH");
    return text;
  }
};

TEST_F(ProgramControl, StartUpClearsTheScreenAndTakesItsWidth) {
  fakes.screen.columns = 40;
  screenOut.text.clear();
  startUp(fakes.devices());
  EXPECT_EQ(screenOut.text, "<CLS>");
  EXPECT_EQ(screen().width(), 40);
  EXPECT_EQ(printer().width(), 80);
}

TEST_F(ProgramControl, AFatalErrorIsReportedWithItsAddressAndEndsWithStatusOne) {
  printItem(screen(), "text");
  EXPECT_EQ(statusOf([] { fatalError("Overflow"); }), 1);
  EXPECT_EQ(screenWithoutAddress(), "<CLS>text\nOverflow at address HHHH:HHHH\n");
}

TEST_F(ProgramControl, TheNormalEndSendsTheOpenPrinterLine) {
  printItem(printer(), "open");
  EXPECT_EQ(statusOf([] { endProgram(); }), 0);
  EXPECT_EQ(printerOut.text(), "open");
  EXPECT_GE(fakes.printer.flushes, 1);
  EXPECT_EQ(screenOut.text, "<CLS>\n");
}

TEST_F(ProgramControl, ABreakAtAPromptEndsWithItsStatus) {
  fakes.keyPort.type("ab");
  fakes.keyPort.pressBreak(std::chrono::milliseconds(5));
  EXPECT_EQ(statusOf([] { promptLine("X"); }), kBreakStatus);
  EXPECT_EQ(screenOut.text, "<CLS>X? \n*Break*\n");  // from a pipe the text is not echoed
}

TEST_F(ProgramControl, AScreenThatRefusesOutputEndsWithStatusOneAndNoReport) {
  fakes.screen.refuse = true;
  EXPECT_EQ(statusOf([] { printItem(screen(), "lost", Then::LineEnd); }), 1);
  EXPECT_EQ(screenOut.text, "<CLS>");
}

TEST_F(ProgramControl, APrinterFaultIsReported) {
  fakes.printer.failWith = platform::PrinterStatus::OutOfPaper;
  EXPECT_EQ(statusOf([] { printItem(printer(), "x", Then::LineEnd); }), 1);
  EXPECT_EQ(screenWithoutAddress(), "<CLS>\nOut of Paper at address HHHH:HHHH\n");
}

TEST_F(ProgramControl, TheNextProgramStartsWithEverythingClosed) {
  fakes.files.files["QR.EXE"] = "";
  printItem(printer(), "open");
  try {
    startProgram("qr");
    ADD_FAILURE() << "the next program did not start";
  } catch (const ProgramReplaced& next) {
    EXPECT_EQ(next.fileName, "QR.EXE");
  }
  EXPECT_EQ(printerOut.text(), "open");
  EXPECT_TRUE(fakes.printer.closed);
  EXPECT_TRUE(fakes.keyPort.restored);
  EXPECT_GE(fakes.screen.flushes, 1);
  EXPECT_EQ(screenOut.text, "<CLS>\n");
}

// A suite program starts from this program's own folder when it is installed there, else as
// NAME.EXE from the current folder, with everything closed either way.
TEST_F(ProgramControl, ASuiteProgramStartsFromBesideThisOneElseFromTheFolder) {
  const struct {
    const char* what;
    bool installed;
    const char* started;
  } cases[] = {
      {"installed beside", true, "/opt/suite/bin/design1"},
      {"from the folder", false, "DESIGN1.EXE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes.loader.installed.clear();
    if (c.installed) fakes.loader.installed["design1"] = "/opt/suite/bin/design1";
    fakes.files.files["DESIGN1.EXE"] = "";
    try {
      startSuiteProgram("design1");
      ADD_FAILURE() << "the next program did not start";
    } catch (const ProgramReplaced& next) {
      EXPECT_EQ(next.fileName, c.started);
    }
    EXPECT_TRUE(fakes.printer.closed);
    EXPECT_TRUE(fakes.keyPort.restored);
  }
}

TEST_F(ProgramControl, MissingSuiteNamesBecomeLinksToTheInstalledPrograms) {
  fakes.loader.installed["choose"] = "/opt/suite/bin/choose";
  fakes.loader.installed["qr"] = "/opt/suite/bin/qr";
  fakes.files.files["QR.EXE"] = "the folder's own";
  EXPECT_EQ(linkSuitePrograms({"qr", "choose", "design9"}), std::vector<std::string>{"CHOOSE.EXE"});
  EXPECT_EQ(fakes.files.links, (std::map<std::string, std::string>{
                                   {"CHOOSE.EXE", "/opt/suite/bin/choose"}}));
  EXPECT_EQ(fakes.files.files["QR.EXE"], "the folder's own");
  // Once there, a link is not made again.
  EXPECT_TRUE(linkSuitePrograms({"choose"}).empty());
}

TEST_F(ProgramControl, ANextProgramThatCannotStart) {
  struct Case {
    const char* name;
    bool present;
    std::optional<ExecFailure> failure;
    const char* screen;
  };
  const Case cases[] = {
      {"missing", false, std::nullopt, "<CLS>\nFile not found at address HHHH:HHHH\n"},
      {"no memory", true, ExecFailure::OutOfMemory,
       "<CLS>\n\nOut of memory at address HHHH:HHHH\n"},
      {"not a program", true, ExecFailure::NotExecutable, "<CLS>\n\nError in EXE file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes.files = platform::FakeFileSystem{};
    if (c.present) fakes.files.files["QR.EXE"] = "";
    fakes.loader.failWith = c.failure;
    screenOut.text.clear();
    startUp(fakes.devices());
    EXPECT_EQ(statusOf([] { startProgram("QR"); }), 1);
    EXPECT_EQ(screenWithoutAddress(), c.screen);
  }
}

// Printer lines go out later than they end, together; one that fails ends the program as if it
// had failed at its end: what the screen got after it never shows, the report comes there.
TEST_F(ProgramControl, APrinterLineThatFailsLaterEndsTheProgramWhereItEnded) {
  struct Case {
    std::size_t room;  // bytes the printer takes
    int status;
    std::string screen;
    std::string printed;
  };
  const std::string report = "\nDevice Timeout at address HHHH:HHHH\n";
  const std::vector<Case> cases{
      {100, 0, "<CLS>A\nB\nC\n\n", "first\r\nsecond\r\n"},
      {9, 1, "<CLS>A\nB\n" + report, "first\r\nse"},
      {3, 1, "<CLS>A\n" + report, "fir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    platform::StalledPrinterPort port(fakes.clock, c.room);
    platform::LinePrinter linePrinter(port, fakes.clock);
    screenOut.text.clear();
    startUp({fakes.screen, fakes.keyboard, linePrinter, fakes.files, fakes.loader});
    int status = -1;
    try {
      printItem(screen(), "A", Then::LineEnd);
      printItem(printer(), "first", Then::LineEnd);
      printItem(screen(), "B", Then::LineEnd);
      printItem(printer(), "second", Then::LineEnd);
      printItem(screen(), "C", Then::LineEnd);
      endProgram();
    } catch (const ProgramEnded& end) {
      status = end.status;
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(screenWithoutAddress(), c.screen);
    EXPECT_EQ(port.taken, c.printed);
  }
}

}  // namespace

}  // namespace suite
