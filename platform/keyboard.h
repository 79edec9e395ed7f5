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

// While a line is being typed, a stop and continue asks for a redraw (Resumed at the next
// read), also when it came while the editor was busy between two keys; while the program
// computes it asks for nothing, since the next prompt is written afresh.
void beginLineInput();
void endLineInput();

// Whether standard input is a terminal (in raw mode from start to end).
bool keyboardIsTerminal();

// Flushes the screen, then waits for the next byte. `afterEscape`: the previous byte was a
// lone ESC, so on a terminal the wait is 50 ms at most.
KeyboardInput readKeyboard(bool afterEscape);

}  // namespace platform
