// The screen on standard output: a buffer, the width rule and the clear.
#include "platform/screen.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix.h"
#include "platform/process.h"

namespace platform {
namespace {

constexpr std::size_t kFlushSize = 8192;

std::string& buffer() {
  static std::string bytes;
  return bytes;
}

// Set once standard output has refused a write: nothing more is sent to it.
bool screenLost = false;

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

bool screenIsTerminal() {
  static const bool terminal = isatty(STDOUT_FILENO) == 1;
  return terminal;
}

int screenWidth() {
  winsize size{};
  if (screenIsTerminal() && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
      size.ws_col < 80) {
    return 40;
  }
  return 80;
}

void writeScreen(std::string_view bytes) {
  if (screenLost) return;
  buffer().append(bytes);
  if (buffer().size() >= kFlushSize) flushScreen();
}

void clearScreen() { writeScreen(screenIsTerminal() ? "\x1b[H\x1b[2J" : "\f"); }

bool tryFlushScreen() {
  if (screenLost) return false;
  const bool written = writeAll(buffer());
  buffer().clear();
  screenLost = !written;
  return written;
}

void flushScreen() {
  if (!tryFlushScreen()) exitProgram(1);
}

}  // namespace platform
