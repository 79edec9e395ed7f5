// The printer port on POSIX: LPT1 from the environment, else LPT1.TXT, written without blocking.
#include "platform/posix_devices.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

const char* printerName() {
  const char* name = std::getenv("LPT1");
  return name && *name ? name : "LPT1.TXT";
}

}  // namespace

bool PosixPrinterPort::open() {
  // Non-blocking, so a device that stops taking characters shows as a wait that poll can time.
  fd_ = ::open(printerName(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

PrinterPort::Sent PosixPrinterPort::send(std::string_view bytes) {
  const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
  if (n > 0) return {Answer::Taken, static_cast<std::size_t>(n)};
  if (n < 0 && errno == EINTR) return {Answer::Taken, 0};
  if (n < 0 && errno == EAGAIN) return {Answer::Busy};
  if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) return {Answer::NoSpace};
  return {Answer::Failed};
}

void PosixPrinterPort::awaitReady(Milliseconds limit) {
  pollfd device{fd_, POLLOUT, 0};
  poll(&device, 1, static_cast<int>(limit.count()));
}

void PosixPrinterPort::close() {
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
