// Tests of the printer's rules: the answer time on a fake clock, and on a real FIFO.
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fakes.h"
#include "platform/posix_devices.h"
#include "tests/harness/scratch_dir.h"

namespace platform {
namespace {

TEST(LinePrinter, APrinterThatStopsTakingCharactersTimesOutAfterTheAnswerTime) {
  FakeClock clock;
  StalledPrinterPort port(clock, 3);
  LinePrinter printer(port, clock);
  EXPECT_EQ(printer.write("hello\r\n"), PrinterStatus::Ready);
  EXPECT_EQ(printer.flush(), PrinterStatus::Timeout);
  EXPECT_EQ(clock.elapsed(), kPrinterAnswerTime);
  EXPECT_EQ(port.taken, "hel");
  // The failed line is dropped, and closing sends nothing after it.
  EXPECT_EQ(printer.write("more"), PrinterStatus::Ready);
  printer.close();
  EXPECT_EQ(port.taken, "hel");
}

TEST(LinePrinter, EachLineHasTheWholeAnswerTime) {
  FakeClock clock;
  StalledPrinterPort port(clock, 100);
  LinePrinter printer(port, clock);
  for (const char* line : {"one\r\n", "two\r\n"}) {
    EXPECT_EQ(printer.write(line), PrinterStatus::Ready);
    clock.advance(kPrinterAnswerTime);
    EXPECT_EQ(printer.flush(), PrinterStatus::Ready);
  }
  EXPECT_EQ(port.taken, "one\r\ntwo\r\n");
}

// A port that takes `step` bytes each time it is ready, and is ready again `pause` later.
class SlowPrinterPort : public PrinterPort {
 public:
  SlowPrinterPort(FakeClock& clock, std::size_t step, Milliseconds pause)
      : clock_(clock), step_(step), pause_(pause) {}
  bool open() override { return true; }
  Sent send(std::string_view bytes) override {
    ++sends;
    if (!ready_) return {Answer::Busy};
    ready_ = false;
    const std::size_t count = std::min(step_, bytes.size());
    taken.append(bytes.substr(0, count));
    return {Answer::Taken, count};
  }
  void awaitReady(Milliseconds limit) override {
    clock_.advance(std::min(limit, pause_));
    ready_ = limit >= pause_;
  }
  void close() override {}

  std::string taken;
  int sends = 0;

 private:
  FakeClock& clock_;
  std::size_t step_;
  Milliseconds pause_;
  bool ready_ = true;
};

TEST(LinePrinter, EndedLinesGoOutTogetherAndTheOpenLineStays) {
  FakeClock clock;
  StalledPrinterPort port(clock, 100);
  LinePrinter printer(port, clock);
  for (const char* line : {"one\r\n", "two\r\n"}) {
    EXPECT_EQ(printer.write(line), PrinterStatus::Ready);
    printer.endLine();
  }
  EXPECT_EQ(printer.write("open"), PrinterStatus::Ready);
  std::size_t linesTaken = 0;
  EXPECT_EQ(printer.sendEndedLines(linesTaken), PrinterStatus::Ready);
  EXPECT_EQ(port.taken, "one\r\ntwo\r\n");
  EXPECT_EQ(linesTaken, 2u);
  EXPECT_EQ(printer.sendEndedLines(linesTaken), PrinterStatus::Ready);
  EXPECT_EQ(port.taken, "one\r\ntwo\r\n");
  EXPECT_EQ(printer.flush(), PrinterStatus::Ready);
  EXPECT_EQ(port.taken, "one\r\ntwo\r\nopen");
}

// Lines sent together keep the rule of lines sent one by one: each has the whole answer time
// from the moment the printer took the line before it.
TEST(LinePrinter, EachOfTheLinesSentTogetherHasTheWholeAnswerTime) {
  struct Case {
    std::size_t step;  // bytes the printer takes each time it is ready
    PrinterStatus status;
    std::string taken;
    std::size_t linesTaken;
  };
  const Milliseconds pause = kPrinterAnswerTime * 3 / 5;
  const std::vector<Case> cases{
      {5, PrinterStatus::Ready, "one\r\ntwo\r\nsix\r\n", 3},  // a line each pause
      {3, PrinterStatus::Timeout, "one\r\n", 1},              // a line takes two pauses
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    FakeClock clock;
    SlowPrinterPort port(clock, c.step, pause);
    LinePrinter printer(port, clock);
    for (const char* line : {"one\r\n", "two\r\n", "six\r\n"}) {
      EXPECT_EQ(printer.write(line), PrinterStatus::Ready);
      printer.endLine();
    }
    std::size_t linesTaken = 0;
    EXPECT_EQ(printer.sendEndedLines(linesTaken), c.status);
    EXPECT_EQ(port.taken.substr(0, c.taken.size()), c.taken);
    EXPECT_EQ(linesTaken, c.linesTaken);
  }
}

// The real port on a FIFO whose reader is held open and never reads: the poll of the port
// times the wait. The answer time is shortened; the rule is the one above.
TEST(LinePrinter, AFifoThatIsNeverReadTimesOut) {
  ScratchDir dir;
  const std::string fifo = dir.pathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  setenv("LPT1", fifo.c_str(), 1);
  SystemClock clock;
  PosixPrinterPort port;
  const Milliseconds answerTime(100);
  LinePrinter printer(port, clock, answerTime);
  const std::string row(79, 'X');
  PrinterStatus status = PrinterStatus::Ready;
  const TimePoint start = clock.now();
  for (int line = 0; line < 3000 && status == PrinterStatus::Ready; ++line) {
    status = printer.write(row + "\r\n");
    if (status == PrinterStatus::Ready) status = printer.flush();
  }
  EXPECT_EQ(status, PrinterStatus::Timeout);
  EXPECT_GE(clock.now() - start, answerTime);
  printer.close();
  close(reader);
  unsetenv("LPT1");
}

}  // namespace
}  // namespace platform
