// The printer on POSIX: LPT1 from the environment, else LPT1.TXT, written a line at a time.
//
// It is opened at its first use; the failing write tells its faults apart.
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

constexpr auto kAnswerTime = std::chrono::seconds(5);

int printerFd = -1;
bool printerFailed = false;
std::string line;

const char* printerName() {
  const char* name = std::getenv("LPT1");
  return name && *name ? name : "LPT1.TXT";
}

PrinterStatus openPrinter() {
  // Non-blocking, so a device that stops taking characters shows as a wait that poll can time.
  printerFd = ::open(printerName(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  return printerFd >= 0 ? PrinterStatus::Ready : PrinterStatus::Timeout;
}

PrinterStatus writeFailure(int error) {
  if (error == ENOSPC || error == EDQUOT) return PrinterStatus::OutOfPaper;
  return PrinterStatus::Fault;
}

// Waits until the printer takes characters again, or the deadline passes.
bool awaitPrinter(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd device{printerFd, POLLOUT, 0};
    const int ready = poll(&device, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return true;  // the next write tells what is wrong
  }
}

PrinterStatus send(std::string_view bytes) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
  while (!bytes.empty()) {
    const ssize_t n = ::write(printerFd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      if (!awaitPrinter(deadline)) return PrinterStatus::Timeout;
    } else if (!(n < 0 && errno == EINTR)) {
      return writeFailure(n < 0 ? errno : EIO);
    }
  }
  return PrinterStatus::Ready;
}

// A failure drops the line and is remembered, so that closing the printer sends nothing more.
PrinterStatus recordFailure(PrinterStatus status) {
  if (status != PrinterStatus::Ready) {
    printerFailed = true;
    line.clear();
  }
  return status;
}

}  // namespace

PrinterStatus writePrinter(std::string_view bytes) {
  if (printerFd < 0 && recordFailure(openPrinter()) != PrinterStatus::Ready) {
    return PrinterStatus::Timeout;
  }
  line.append(bytes);
  return PrinterStatus::Ready;
}

PrinterStatus flushPrinter() {
  if (printerFd < 0 || line.empty()) return PrinterStatus::Ready;
  const PrinterStatus status = recordFailure(send(line));
  line.clear();
  return status;
}

void closePrinter() {
  if (printerFd < 0) return;
  if (!printerFailed) flushPrinter();
  ::close(printerFd);
  printerFd = -1;
}

}  // namespace platform
