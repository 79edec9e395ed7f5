// The screen on standard output: a buffer, the width rule and the clear.
#include "platform/posix_devices.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

bool writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // Standard output inherited in non-blocking mode: wait until it takes more.
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&out, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

PosixScreen::PosixScreen() : terminal_(isatty(STDOUT_FILENO) == 1) {}

int PosixScreen::width() const {
  winsize size{};
  if (terminal_ && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
      size.ws_col < kFullWidth) {
    return kNarrowWidth;
  }
  return kFullWidth;
}

bool PosixScreen::write(std::string_view bytes) {
  if (lost_) return false;
  buffer_.append(bytes);
  written_ += bytes.size();
  return buffer_.size() < kScreenBufferSize || flush();
}

void PosixScreen::takeBack(std::size_t written) {
  buffer_.resize(buffer_.size() - (written_ - written));
  written_ = written;
}

bool PosixScreen::clear() { return write(terminal_ ? "\x1b[H\x1b[2J" : "\f"); }

bool PosixScreen::flush() {
  if (lost_) return false;
  const bool written = writeAll(buffer_);
  buffer_.clear();
  lost_ = !written;
  return written;
}

}  // namespace platform
