// Tests of the printer's rules: the answer time on a fake clock, and on a real FIFO.
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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
