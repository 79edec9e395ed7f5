// The terminal on standard input: raw key mode from start to end, restored on every path.
//
// Escape sequences the system sends to a terminal screen:
//   ESC [ H ESC [ 2 J   clear the screen, cursor home (PosixScreen::clear)
//   ESC [ n A           cursor up n rows       (line editor redraw)
//   ESC [ n C           cursor right n columns (line editor redraw)
//   ESC [ J             erase from the cursor to the end of the screen (line editor redraw)
// Besides those: "\r", "\n" and the beep "\a".
#include "platform/posix.h"

#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

termios original;
termios raw;
// Set once at start, before any handler that reads it is installed.
volatile sig_atomic_t modeSet = 0;

}  // namespace

void setKeyboardMode() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &original) != 0) return;
  raw = original;
  raw.c_lflag &= ~ICANON;  // bytes as they are typed, no line assembly by the driver
  raw.c_lflag &= ~ECHO;    // the line editor writes what is shown
  raw.c_lflag &= ~ECHONL;  // not even the line feed is echoed
  raw.c_lflag &= ~IEXTEN;  // Ctrl-V and other extensions reach the editor as bytes
  raw.c_lflag |= ISIG;     // Ctrl-C stays SIGINT: the break
  raw.c_iflag &= ~ICRNL;   // Enter arrives as CR; the editor takes CR and LF alike
  raw.c_iflag &= ~(IXON | IXOFF);  // no flow control: Ctrl-S and Ctrl-Q reach the editor
  raw.c_cc[VMIN] = 1;      // a read returns as soon as one byte is there
  raw.c_cc[VTIME] = 0;     // and waits for it without a timer (Esc is timed with poll)
  // Output processing stays as found, so "\n" still returns the carriage.
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) modeSet = 1;
}

void resumeKeyboardMode() {
  if (modeSet) tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void restoreTerminal() {
  if (modeSet) tcsetattr(STDIN_FILENO, TCSANOW, &original);
}

}  // namespace platform
