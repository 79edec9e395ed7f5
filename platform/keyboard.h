// The keyboard: bytes as they are typed, the break, the timed wait after a lone ESC, and the
// terminal mode it is read in.
#pragma once

#include <optional>

#include "platform/clock.h"

namespace platform {

enum class KeyboardEvent {
  Byte,           // a byte was read
  End,            // end of input (or a read error)
  EscapeTimeout,  // on a terminal: no byte followed an ESC within kEscapeWait
  Break,          // Ctrl-Break came since the last read; it is now taken
  Resumed,        // the program was stopped and continued: the prompt line needs redrawing
};

struct KeyboardInput {
  KeyboardEvent event;
  unsigned char byte = 0;
};

// How long a terminal's lone ESC waits for the byte that would make it a sequence.
inline constexpr Milliseconds kEscapeWait{50};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Whether the keys come from a terminal (in raw mode from start to end).
  virtual bool isTerminal() const = 0;
  // Waits for the next byte. `afterEscape`: the previous byte was a lone ESC, so on a terminal
  // the wait is kEscapeWait at most.
  virtual KeyboardInput read(bool afterEscape) = 0;
  // While a line is being typed, a stop and continue asks for a redraw (Resumed at the next
  // read), also when it came while the editor was busy between two keys; while the program
  // computes it asks for nothing, since the next prompt is written afresh.
  virtual void beginLineInput() = 0;
  virtual void endLineInput() = 0;
  // Puts the terminal back as it was found (at every end and before the next program).
  virtual void restoreTerminal() = 0;
};

// Where a keyboard's bytes come from: a terminal or pipe, or a script in tests.
class KeyPort {
 public:
  virtual ~KeyPort() = default;
  virtual bool isTerminal() const = 0;
  enum class Wait { Ready, TimedOut, Interrupted, Failed };
  // Waits until a byte is there, at most `limit` when given; the break gets in only here.
  virtual Wait wait(std::optional<Milliseconds> limit) = 0;
  enum class Read { Byte, Nothing, End };
  // Takes one byte without waiting: Nothing when the byte the wait announced is gone.
  virtual Read read(unsigned char& byte) = 0;
  // Each is cleared when taken.
  virtual bool takeBreak() = 0;
  virtual bool takeResumed() = 0;
  virtual void markLineInput(bool open) = 0;
  virtual void restoreTerminal() = 0;
};

// The keyboard's rules over a port and a clock: the break and the redraw before any byte, the
// timed wait after ESC measured from the ESC's read, and a wait again for a byte that is gone.
class PortKeyboard : public Keyboard {
 public:
  PortKeyboard(KeyPort& port, Clock& clock) : port_(port), clock_(clock) {}

  bool isTerminal() const override { return port_.isTerminal(); }
  KeyboardInput read(bool afterEscape) override;
  void beginLineInput() override { port_.markLineInput(true); }
  void endLineInput() override { port_.markLineInput(false); }
  void restoreTerminal() override { port_.restoreTerminal(); }

 private:
  KeyPort& port_;
  Clock& clock_;
};

}  // namespace platform
