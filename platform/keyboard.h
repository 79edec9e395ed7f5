// The keyboard: standard input, read byte by byte.
#pragma once

namespace platform {

enum class KeyboardEvent {
  Byte,           // a byte was read
  End,            // end of input (or a read error)
  EscapeTimeout,  // on a terminal: no byte followed an ESC within 50 ms
  Break,          // Ctrl-Break (SIGINT) came since the last read; the flag is now cleared
  Resumed,        // the program was stopped and continued: the prompt line needs redrawing
};

struct KeyboardInput {
  KeyboardEvent event;
  unsigned char byte = 0;
};

// Whether standard input is a terminal (in raw mode from start to end).
bool keyboardIsTerminal();

// Flushes the screen, then waits for the next byte. `afterEscape`: the previous byte was a
// lone ESC, so on a terminal the wait is 50 ms at most.
KeyboardInput readKeyboard(bool afterEscape);

}  // namespace platform
