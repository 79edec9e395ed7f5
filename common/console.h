// Output channels (screen, printer, file), the keyboard prompt, the screen clear and the ends.
#pragma once

#include <string>
#include <string_view>

#include "common/number.h"
#include "common/numtext.h"
#include "platform/devices.h"

namespace suite {

// Where a channel's characters go. The channel itself keeps the column.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(std::string_view characters) = 0;
  // Screen: next row; printer and file: carriage return and line feed.
  virtual void lineEnd() = 0;
  // Screen: all rows blank, cursor home. Other sinks have nothing to clear.
  virtual void clear() {}
};

class Channel {
 public:
  // width 0: lines are never broken (a file).
  Channel(Sink& sink, int width) : sink_(&sink), width_(width) {}

  int column() const { return column_; }
  int width() const { return width_; }
  void setWidth(int width) { width_ = width; }
  void resetColumn() { column_ = 0; }
  Sink& sink() { return *sink_; }

  // Writes characters one by one, ending the line whenever the column reaches the width.
  void writeCharacters(std::string_view characters);
  void endLine();

 private:
  Sink* sink_;
  int width_;
  int column_ = 0;
};

enum class Then { Continue, LineEnd };

// A number as a print item: its text and one trailing blank.
struct NumberItem {
  double value;
  NumberKind kind;
};
// The value reduced to single precision (range checked), as everything on screen and printer.
NumberItem single(Real value);
NumberItem doublePrecision(Real value);
NumberItem integer(int value);

void printItem(Channel& channel, std::string_view text, Then then = Then::Continue);
void printItem(Channel& channel, NumberItem number, Then then = Then::Continue);
// Tab to column n (counted from 1).
void printTab(Channel& channel, int n);
void printLineEnd(Channel& channel);

// The devices the console and the programs work with: the real ones, handed in by start-up,
// or stand-ins in tests. Binds the screen and printer channels to them at the full width, from
// the first column, and starts the key decoding afresh.
void useDevices(const platform::Devices& devices);
platform::Devices& devices();

// The program's screen and printer channels.
Channel& screen();
Channel& printer();

void clearScreen();

// Sends the printer's ended lines on, which wait for the program's next output elsewhere (the
// screen's buffer, a key read, a file, the end). A printer fault then takes back what the
// screen got after the line that failed and is reported, as it would have been at the end of
// that line. The screen's buffer and the key reads do it themselves.
void sendPrinterLines();

// Sends the ended lines and an unfinished printer line on before the program ends or starts
// the next one; a printer fault is then reported like any other.
void flushPrinterLine();

// What a prompt does when the input ends before a key of its line is read: answers with an
// empty line, or ends the program as a break does.
enum class AtInputEnd { EmptyAnswer, Break };

// Writes the prompt and "? ", reads one line with the line editor and returns one text item;
// more than one item gives "?Redo from start" and the prompt again. A break ends the program.
std::string promptLine(std::string_view prompt, AtInputEnd atEnd = AtInputEnd::EmptyAnswer);

// The exit status of a program ended by a break.
inline constexpr int kBreakStatus = 130;

// Every end: the screen flushed (status 1 when it refuses), the printer closed, a results file
// still being written discarded, the terminal restored, and the process ended with `status`.
[[noreturn]] void endWith(int status);

}  // namespace suite
