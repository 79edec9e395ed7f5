// Tests of the keyboard's rules on scripted keys and a fake clock.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/fakes.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

TEST(PortKeyboard, ABytePassesAndTheEndOfTheScriptIsTheEnd) {
  FakeClock clock;
  ScriptedKeyPort port(clock);
  port.terminal = false;
  PortKeyboard keyboard(port, clock);
  port.type("a", milliseconds(500));
  const KeyboardInput input = keyboard.read(false);
  EXPECT_EQ(input.event, KeyboardEvent::Byte);
  EXPECT_EQ(input.byte, 'a');
  EXPECT_EQ(keyboard.read(false).event, KeyboardEvent::End);
}

// A Ctrl-C right after a key: the wait wakes for the key, the break's flush takes it before it
// is read, and the break must come at once rather than a wait for a byte that is gone.
TEST(PortKeyboard, ABreakThatTakesTheAwaitedByteIsTheBreak) {
  FakeClock clock;
  ScriptedKeyPort port(clock);
  port.terminal = true;
  PortKeyboard keyboard(port, clock);
  port.typeTakenByBreak('\r', milliseconds(10));
  port.type("x", milliseconds(1000));
  EXPECT_EQ(keyboard.read(false).event, KeyboardEvent::Break);
  EXPECT_EQ(clock.elapsed(), milliseconds(10));
}

TEST(PortKeyboard, AfterALoneEscOnlyATerminalWaitIsTimed) {
  struct Case {
    bool terminal;
    milliseconds next;  // when the byte after the ESC comes
    KeyboardEvent event;
    milliseconds elapsed;
  };
  const Case cases[] = {
      {.terminal = true, .next = milliseconds(49), .event = KeyboardEvent::Byte,
       .elapsed = milliseconds(49)},
      {.terminal = true, .next = milliseconds(50), .event = KeyboardEvent::Byte,
       .elapsed = milliseconds(50)},
      {.terminal = true, .next = milliseconds(51), .event = KeyboardEvent::EscapeTimeout,
       .elapsed = kEscapeWait},
      {.terminal = false, .next = milliseconds(900), .event = KeyboardEvent::Byte,
       .elapsed = milliseconds(900)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next.count());
    FakeClock clock;
    ScriptedKeyPort port(clock);
    port.terminal = c.terminal;
    PortKeyboard keyboard(port, clock);
    port.type("[", c.next);
    EXPECT_EQ(keyboard.read(true).event, c.event);
    EXPECT_EQ(clock.elapsed(), c.elapsed);
  }
}

TEST(PortKeyboard, AContinueAsksForARedrawOnlyWhileALineIsTyped) {
  FakeClock clock;
  ScriptedKeyPort port(clock);
  port.terminal = true;
  PortKeyboard keyboard(port, clock);
  port.continueAfterStop(milliseconds(1));
  port.type("a", milliseconds(2));
  port.continueAfterStop(milliseconds(3));
  port.type("b", milliseconds(4));
  EXPECT_EQ(keyboard.read(false).byte, 'a');
  keyboard.beginLineInput();
  EXPECT_EQ(keyboard.read(false).event, KeyboardEvent::Resumed);
  EXPECT_EQ(keyboard.read(false).byte, 'b');
  keyboard.endLineInput();
}

}  // namespace
}  // namespace platform
