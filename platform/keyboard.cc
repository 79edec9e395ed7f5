// The keyboard's rules over a port and a clock.
#include "platform/keyboard.h"

namespace platform {

KeyboardInput PortKeyboard::read(bool afterEscape) {
  const bool timed = afterEscape && port_.isTerminal();
  const TimePoint deadline = clock_.now() + kEscapeWait;
  for (;;) {
    if (port_.takeBreak()) return {KeyboardEvent::Break};
    if (port_.takeResumed()) return {KeyboardEvent::Resumed};
    std::optional<Milliseconds> limit;
    if (timed) limit = timeUntil(clock_, deadline);
    switch (port_.wait(limit)) {
      case KeyPort::Wait::Interrupted: continue;
      case KeyPort::Wait::Failed: return {KeyboardEvent::End};
      case KeyPort::Wait::TimedOut: return {KeyboardEvent::EscapeTimeout};
      case KeyPort::Wait::Ready: break;
    }
    unsigned char byte = 0;
    switch (port_.read(byte)) {
      case KeyPort::Read::Byte: return {KeyboardEvent::Byte, byte};
      case KeyPort::Read::Nothing: continue;
      case KeyPort::Read::End: return {KeyboardEvent::End};
    }
  }
}

}  // namespace platform
