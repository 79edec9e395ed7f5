// The keyboard on standard input: one byte at a time, the break, the timed wait.
#include "platform/posix_devices.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/posix.h"

namespace platform {
namespace {

// A terminal is read through a description of its own that never blocks: a byte the wait
// announced may be gone by the read, taken by the flush of a Ctrl-C, and the read must then
// come back to the wait, where the break gets in. Other input is read as it is, and so is a
// terminal whose description cannot be had (no /proc): a Ctrl-C right after another key may
// then wait for one more key.
int keyDescriptor(bool terminal) {
  if (!terminal) return STDIN_FILENO;
  const int own = ::open("/proc/self/fd/0", O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return own >= 0 ? own : STDIN_FILENO;
}

}  // namespace

PosixKeyPort::PosixKeyPort()
    : terminal_(isatty(STDIN_FILENO) == 1), fd_(keyDescriptor(terminal_)) {}

KeyPort::Wait PosixKeyPort::wait(std::optional<Milliseconds> limit) {
  pollfd key{fd_, POLLIN, 0};
  timespec wait{};
  if (limit) {
    wait.tv_sec = static_cast<time_t>(limit->count() / 1000);
    wait.tv_nsec = static_cast<long>(limit->count() % 1000) * 1'000'000;
  }
  const int ready = ppoll(&key, 1, limit ? &wait : nullptr, &keyWaitMask());
  if (ready > 0) return Wait::Ready;
  if (ready == 0) return Wait::TimedOut;
  return errno == EINTR ? Wait::Interrupted : Wait::Failed;
}

KeyPort::Read PosixKeyPort::read(unsigned char& byte) {
  const ssize_t n = ::read(fd_, &byte, 1);
  if (n == 1) return Read::Byte;
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Read::Nothing;
  return Read::End;
}

bool PosixKeyPort::takeBreak() { return takeBreakFlag(); }
bool PosixKeyPort::takeResumed() { return takeResumedFlag(); }
void PosixKeyPort::markLineInput(bool open) { platform::markLineInput(open); }
void PosixKeyPort::restoreTerminal() { platform::restoreTerminal(); }

}  // namespace platform
