// The prompt's line editor: bytes to keys, keys to text, the redraw, the item a line gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite {

inline constexpr std::size_t kLineCapacity = 255;

enum class KeyKind {
  Character,
  Enter,
  Backspace,
  Del,
  Left,
  Right,
  End,
  CtrlEnd,
  Esc,
  Ins,
  Tab,
  Break,
  Beep,  // the keys that only beep: up, down, Home, Ctrl-Home, Ctrl-arrows, function keys
};

struct Key {
  KeyKind kind;
  char character = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// Turns the bytes of standard input into keys: control bytes, escape sequences, CR LF pairs.
class KeyDecoder {
 public:
  // The keys that `byte` completes: none while a sequence is open, two when a lone ESC is
  // followed by another key.
  std::vector<Key> feed(unsigned char byte);
  // A lone ESC waits for its next byte; on a terminal that wait is timed.
  bool escapePending() const { return state_ == State::Escape; }
  // No byte followed (the wait ran out, or the input ended): a pending ESC is the Esc key.
  std::vector<Key> finish();

 private:
  enum class State { Plain, Escape, ControlSequence, SingleShift };
  std::vector<Key> plain(unsigned char byte);
  std::vector<Key> afterEscape(unsigned char byte);
  std::vector<Key> controlSequence(unsigned char byte);

  State state_ = State::Plain;
  std::string sequence_;
  bool afterCarriageReturn_ = false;
};

// What a key did to the line.
enum class EditResult { Edited, Beep, Enter, Break };

// The typed text, the cursor in it and the insert mode (off at the start of every prompt).
// startColumn is the screen column (from 0) where the text begins, and width the screen's
// width, for the Tab stops: the prompt sets both before the first key (0: one endless row).
struct LineEditor {
  std::string text;
  std::size_t cursor = 0;
  bool insert = false;
  int startColumn = 0;
  int width = 0;

  EditResult apply(Key key);

 private:
  bool type(char character);
  EditResult tab();
};

// Where the edited text stands on a terminal: its first character's column (from 0), and the
// width after which the text continues on the next row.
struct EditArea {
  int startColumn;
  int width;
};

// The bytes, for one write, that take a terminal's cursor from `from` (characters after the
// start of the text) to the start of the text, write `text`, erase the rest of the old text
// and place the cursor at `cursor`.
std::string redrawLine(EditArea area, std::size_t from, std::string_view text, std::size_t cursor);

// The one item a prompt takes from a line: leading blanks skipped; a quoted item ends at the
// next double quote; any other at the first comma, trailing blanks removed. Nothing when more
// than blanks follows the item ("?Redo from start").
std::optional<std::string> takeItem(std::string_view line);

}  // namespace suite
