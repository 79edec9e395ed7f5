// The keyboard on standard input: one byte at a time, the break, the timed wait after ESC.
#include "platform/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/posix.h"
#include "platform/screen.h"

namespace platform {
namespace {

// A terminal is read through a description of its own that never blocks: a byte the wait
// announced may be gone by the read, taken by the flush of a Ctrl-C, and the read must then
// come back to the wait, where the break gets in. Other input is read as it is.
int keyDescriptor() {
  static const int fd = [] {
    if (!keyboardIsTerminal()) return STDIN_FILENO;
    const int own = ::open("/proc/self/fd/0", O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return own >= 0 ? own : STDIN_FILENO;
  }();
  return fd;
}

// Waits for standard input with the break let in; > 0 ready, 0 timed out, < 0 interrupted.
int waitForByte(bool timed) {
  pollfd key{keyDescriptor(), POLLIN, 0};
  const timespec escapeWait{0, 50'000'000};
  return ppoll(&key, 1, timed ? &escapeWait : nullptr, &keyWaitMask());
}

}  // namespace

void beginLineInput() { markLineInput(true); }
void endLineInput() { markLineInput(false); }

bool keyboardIsTerminal() {
  static const bool terminal = isatty(STDIN_FILENO) == 1;
  return terminal;
}

KeyboardInput readKeyboard(bool afterEscape) {
  flushScreen();
  const bool timed = afterEscape && keyboardIsTerminal();
  for (;;) {
    if (takeBreakFlag()) return {KeyboardEvent::Break};
    if (takeResumedFlag()) return {KeyboardEvent::Resumed};
    const int ready = waitForByte(timed);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return {KeyboardEvent::End};
    if (ready == 0) return {KeyboardEvent::EscapeTimeout};
    unsigned char byte = 0;
    const ssize_t n = ::read(keyDescriptor(), &byte, 1);
    if (n == 1) return {KeyboardEvent::Byte, byte};
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return {KeyboardEvent::End};
  }
}

}  // namespace platform
