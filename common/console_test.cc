// Tests of the output channels and of the prompt, on in-memory sinks and typed bytes.
#include "common/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/console_testing.h"

namespace suite {

namespace {

// Shows a line end as "|" and a clear as "#", so a transcript reads on one line.
class RecordingSink : public Sink {
 public:
  void write(std::string_view characters) override { text.append(characters); }
  void lineEnd() override { text += '|'; }
  void clear() override { text += '#'; }
  std::string text;
};

std::string x(int count) { return std::string(static_cast<std::size_t>(count), 'x'); }

struct ChannelCase {
  std::string name;
  int width;
  std::function<void(Channel&)> print;
  std::string transcript;
};

TEST(Channel, ItemTabAndLineEndRules) {
  const NumberItem fourteen = single(12345678);  // " 1.234568E+07 "
  const std::vector<ChannelCase> cases{
      {"a full line then a line end leaves an empty line", 80,
       [](Channel& c) { printItem(c, x(80), Then::LineEnd); }, x(80) + "||"},
      {"a number item that does not fit ends the line first", 80,
       [&](Channel& c) { printItem(c, x(70)); printItem(c, fourteen); },
       x(70) + "| 1.234568E+07 "},
      {"a number item that fits exactly stays, and the row ends", 80,
       [&](Channel& c) { printItem(c, x(66)); printItem(c, fourteen); printItem(c, "y"); },
       x(66) + " 1.234568E+07 |y"},
      {"an item at column 0 is broken after every width characters", 80,
       [](Channel& c) { printItem(c, x(170), Then::LineEnd); }, x(80) + "|" + x(80) + "|" + x(10) + "|"},
      {"a long item after text ends the line, then breaks", 40,
       [](Channel& c) { printItem(c, "ab"); printItem(c, x(45)); }, "ab|" + x(40) + "|" + x(5)},
      {"an item that fits leaves the line alone", 40,
       [](Channel& c) { printItem(c, x(30)); printItem(c, x(10)); printItem(c, "z"); },
       x(40) + "|z"},
      {"tab forward", 80, [](Channel& c) { printItem(c, x(42)); printTab(c, 65); printItem(c, "Q"); },
       x(42) + std::string(22, ' ') + "Q"},
      {"tab behind the column ends the line", 80,
       [](Channel& c) { printItem(c, x(70)); printTab(c, 65); printItem(c, "Q"); },
       x(70) + "|" + std::string(64, ' ') + "Q"},
      {"tab to the current column writes nothing", 80,
       [](Channel& c) { printItem(c, x(4)); printTab(c, 5); printItem(c, "Q"); }, x(4) + "Q"},
      {"tab to column 1 ends a started line", 80,
       [](Channel& c) { printItem(c, "ab"); printTab(c, 1); printItem(c, "Q"); }, "ab|Q"},
      {"tab beyond the width wraps modulo the width", 40,
       [](Channel& c) { printTab(c, 45); printItem(c, "Q"); }, std::string(4, ' ') + "Q"},
      {"line end on an empty line is an empty line", 80,
       [](Channel& c) { printLineEnd(c); printItem(c, "a", Then::LineEnd); printLineEnd(c); },
       "|a||"},
      {"a file never breaks its lines", 0,
       [](Channel& c) { printItem(c, x(100)); printItem(c, x(100)); printTab(c, 210); printItem(c, "Q"); },
       x(200) + std::string(9, ' ') + "Q"},
      {"numbers carry one trailing blank", 80,
       [](Channel& c) {
         printItem(c, single(Real(1) / Real(3)));
         printItem(c, integer(-5));
         printItem(c, doublePrecision(Real(1) / Real(3)));
       },
       " .3333333 -5  .3333333333333333 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    Channel channel(sink, c.width);
    c.print(channel);
    EXPECT_EQ(sink.text, c.transcript);
  }
}

TEST(Channel, ColumnFollowsEveryWrite) {
  RecordingSink sink;
  Channel channel(sink, 80);
  printItem(channel, x(79));
  EXPECT_EQ(channel.column(), 79);
  printItem(channel, "y");
  EXPECT_EQ(channel.column(), 0);
  printTab(channel, 11);
  EXPECT_EQ(channel.column(), 10);
}

// The program's screen and printer on stand-in devices, and prompts fed typed bytes.
using ConsoleTest = ChannelsAsText;

TEST_F(ConsoleTest, ScreenAndPrinterKeepTheirOwnColumns) {
  printItem(screen(), x(50));
  printItem(printer(), "p");
  printItem(screen(), x(40));
  printTab(printer(), 3);
  EXPECT_EQ(screenOut.text, x(50) + "\n" + x(40));
  EXPECT_EQ(printerOut.text(), "p ");
}

TEST_F(ConsoleTest, ClearScreenResetsOnlyTheScreenColumn) {
  printItem(screen(), "abc");
  printItem(printer(), "abc");
  clearScreen();
  EXPECT_EQ(screen().column(), 0);
  EXPECT_EQ(printer().column(), 3);
  EXPECT_EQ(screenOut.text, "abc<CLS>");
}

struct PromptCase {
  std::string name;
  std::string keys;
  std::string item;
  std::string transcript;
};

TEST_F(ConsoleTest, PromptTakesOneItemOrAsksAgain) {
  const std::vector<PromptCase> cases{
      {"enter alone", "\r", "", "P? \n"},
      {"a text", "  a text  \r\n", "a text", "P?   a text  \n"},
      {"a comma asks again", "a,b\rxy\r", "xy", "P? a,b\n?Redo from start\nP? xy\n"},
      {"a trailing comma asks again", "a,\r\n\r", "", "P? a,\n?Redo from start\nP? \n"},
      {"quotes keep a comma", "\"a,b\"\r", "a,b", "P? \"a,b\"\n"},
      {"edited before enter", "abc\x1b[D\x1b[DX\r", "aXc", "P? aXc\n"},
      {"a beep is written when it happens", "a\x1b[Ab\r", "ab", "P? \aab\n"},
      {"the end of input acts as enter", "abc", "abc", "P? abc\n"},
      {"an Esc at the end of input erases the line", "abc\x1b", "", "P? \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screenOut.text.clear();
    typeKeys(c.keys);
    EXPECT_EQ(promptLine("P"), c.item);
    EXPECT_EQ(screenOut.text, c.transcript);
  }
}

// A prompt that breaks at the end of input does so only when no key of its line came: a line
// the input ends in is still its answer, and an Esc that erased it counts as typed.
TEST_F(ConsoleTest, AtTheEndOfInputAPromptMayEndTheProgramAsABreak) {
  const struct {
    const char* name;
    const char* keys;
    std::optional<std::string> item;  // none: the program ends as a break
    std::string transcript;
  } cases[] = {
      {"nothing typed", "", std::nullopt, "P? \n*Break*\n"},
      {"a line the input ends in", "N", "N", "P? N\n"},
      {"a line erased by Esc", "abc\x1b", "", "P? \n"},
      {"a line asked again", "a,b\r", std::nullopt, "P? a,b\n?Redo from start\nP? \n*Break*\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screenOut.text.clear();
    typeKeys(c.keys);
    try {
      EXPECT_EQ(promptLine("P", AtInputEnd::Break), c.item);
      EXPECT_TRUE(c.item.has_value());
    } catch (const platform::ProgramEnded& ended) {
      EXPECT_FALSE(c.item.has_value());
      EXPECT_EQ(ended.status, kBreakStatus);
    }
    EXPECT_EQ(screenOut.text, c.transcript);
  }
}

TEST_F(ConsoleTest, TypedTextWrapsAtTheWidthAndInsertModeStartsOff) {
  typeKeys(x(80) + "\x1b[2~\r" + "ab\x1b[DX\r");
  EXPECT_EQ(promptLine("P"), x(80));
  EXPECT_EQ(promptLine("Q"), "aX");
  EXPECT_EQ(screenOut.text, "P? " + x(77) + "\nxxx\nQ? aX\n");
}

// On a terminal a lone Esc waits a moment for the "[" that would open a sequence: within the
// wait ESC [ D is the left arrow; after it the Esc has erased the line and "[" is typed text.
TEST_F(ConsoleTest, ALoneEscThenABracketInsideTheWaitOrAfterIt) {
  struct Case {
    std::chrono::milliseconds bracketAt;
    std::string item;
  };
  const Case cases[] = {
      {.bracketAt = std::chrono::milliseconds(10), .item = "abX"},
      {.bracketAt = platform::kEscapeWait + std::chrono::milliseconds(10), .item = "[DX"},
  };
  fakes.keyPort.terminal = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bracketAt.count());
    const auto start = fakes.clock.elapsed();
    fakes.keyPort.type("abc\x1b", start);
    fakes.keyPort.type("[DX\r", start + c.bracketAt);
    EXPECT_EQ(promptLine("P"), c.item);
  }
}

// A stop and continue while a line is typed: the prompt and the text so far are written again
// from the start of a fresh row, and typing goes on.
TEST_F(ConsoleTest, AContinueWhileALineIsTypedRedrawsThePromptAndTheText) {
  fakes.keyPort.terminal = true;
  fakes.screen.terminal = true;
  fakes.keyPort.type("ab");
  fakes.keyPort.continueAfterStop(std::chrono::milliseconds(10));
  fakes.keyPort.type("c\r", std::chrono::milliseconds(20));
  EXPECT_EQ(promptLine("P"), "abc");
  const std::string& shown = screenOut.text;
  const std::size_t again = shown.find("P? ", 1);
  ASSERT_NE(again, std::string::npos) << shown;
  EXPECT_EQ(shown.substr(again, 10), "P? \r\x1b[3Cab") << shown;
  EXPECT_EQ(shown.find("P? ", again + 1), std::string::npos) << shown;
}

TEST_F(ConsoleTest, SingleItemsAreRangeChecked) {
  // In range as a double; only its reduction to single precision reaches 2^127.
  EXPECT_EQ(fatalMessageOf([] { printItem(screen(), single(Real(0x1.ffffffp126))); }),
            "Overflow");
}

}  // namespace

}  // namespace suite
