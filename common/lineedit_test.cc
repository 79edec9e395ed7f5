// Tests of the line editor: key decoding, editing, the redraw on a model terminal, the item rule.
#include "common/lineedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace suite {

namespace {

std::vector<Key> decode(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (unsigned char byte : bytes) {
    for (Key key : decoder.feed(byte)) keys.push_back(key);
  }
  for (Key key : decoder.finish()) keys.push_back(key);
  return keys;
}

std::string describe(const std::vector<Key>& keys) {
  std::string text;
  for (Key key : keys) {
    text += key.kind == KeyKind::Character ? std::string(1, key.character)
                                           : "<" + std::to_string(static_cast<int>(key.kind)) + ">";
  }
  return text;
}

Key character(char c) { return {KeyKind::Character, c}; }

struct DecodeCase {
  std::string bytes;
  std::vector<Key> keys;
};

TEST(KeyDecoder, BytesToKeys) {
  const Key enter{KeyKind::Enter}, esc{KeyKind::Esc}, right{KeyKind::Right};
  const Key end{KeyKind::End}, beep{KeyKind::Beep};
  const std::vector<DecodeCase> cases{
      {"a~ ", {character('a'), character('~'), character(' ')}},
      {"\r", {enter}},
      {"\n", {enter}},
      {"\r\n", {enter}},
      {"\r\r\n", {enter, enter}},
      {"\n\n", {enter, enter}},
      {"\r\n\n", {enter, enter}},
      {"\rx\n", {enter, character('x'), enter}},
      {"\x08\x7f", {{KeyKind::Backspace}, {KeyKind::Backspace}}},
      {"\t", {{KeyKind::Tab}}},
      {"\x03", {{KeyKind::Break}}},
      {"\x01\x02\x1f\x1c", {}},
      {"\x1b[C\x1b[D", {right, {KeyKind::Left}}},
      {"\x1b[F\x1b[4~\x1b[8~\x1bOF", {end, end, end, end}},
      {"\x1b[3~", {{KeyKind::Del}}},
      {"\x1b[2~", {{KeyKind::Ins}}},
      {"\x1b[1;5F", {{KeyKind::CtrlEnd}}},
      // A lone ESC is the Esc key, and the byte after it a key of its own.
      {"\x1b", {esc}},
      {"\x1bx", {esc, character('x')}},
      {"\x1b\r\n", {esc, enter}},
      {"\x1b\x1b[C", {esc, right}},
      // Unknown sequences are consumed and ignored.
      {"\x1b[5~a", {character('a')}},
      {"\x1b[10~\x1b[25~", {}},
      {"\x1bOxa", {character('a')}},
      {"\x1bO\ra", {character('a')}},
      {"\x1b[12\x01" "a", {character('a')}},
      {"\x1b[9999999999999999Ca", {character('a')}},
      {"\x1b[1;5Hz", {beep, character('z')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(describe(decode(c.bytes)), describe(c.keys));
  }
}

TEST(KeyDecoder, KeysThatOnlyBeep) {
  const std::vector<std::string> sequences{
      "[A",    "[B",    "[H",    "[1~",  "[7~",  "OH",   "[1;5H", "[1;5C", "[1;5D",
      "OP",    "OQ",    "OR",    "OS",   "[11~", "[12~", "[15~",  "[17~",  "[20~",
      "[21~",  "[23~",  "[24~",
  };
  for (const auto& sequence : sequences) {
    SCOPED_TRACE(sequence);
    EXPECT_EQ(describe(decode("\x1b" + sequence)), describe({{KeyKind::Beep}}));
  }
}

TEST(KeyDecoder, OnlyALoneEscapeWaitsForItsNextByte) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.escapePending());
  decoder.feed(0x1B);
  EXPECT_TRUE(decoder.escapePending());
  EXPECT_EQ(describe(decoder.finish()), describe({{KeyKind::Esc}}));
  EXPECT_FALSE(decoder.escapePending());
  decoder.feed(0x1B);
  decoder.feed('[');
  EXPECT_FALSE(decoder.escapePending());
  EXPECT_TRUE(decoder.finish().empty());
}

// The screen width the editor's Tab stops are tested at.
constexpr int kWidth = 80;

// Runs the typed bytes through a fresh editor whose text starts at `startColumn`.
struct Edited {
  LineEditor editor;
  std::vector<EditResult> results;
};

Edited edit(std::string_view bytes, int startColumn = 0, std::string initial = "") {
  Edited run;
  run.editor.startColumn = startColumn;
  run.editor.width = kWidth;
  run.editor.text = initial;
  run.editor.cursor = initial.size();
  for (Key key : decode(bytes)) run.results.push_back(run.editor.apply(key));
  return run;
}

constexpr const char* kLeft = "\x1b[D";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kIns = "\x1b[2~";
constexpr const char* kDel = "\x1b[3~";

std::string repeat(const char* bytes, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += bytes;
  return all;
}

struct EditCase {
  std::string name;
  std::string bytes;
  int startColumn;
  std::string text;
  std::size_t cursor;
};

TEST(LineEditor, KeysChangeTextAndCursor) {
  const std::vector<EditCase> cases{
      {"typing", "abc", 0, "abc", 3},
      {"overwrite at start", "abc" + repeat(kLeft, 2) + "X", 0, "aXc", 2},
      {"overwrite past the end appends", "ab" + repeat(kLeft, 1) + "XYZ", 0, "aXYZ", 4},
      {"insert", "abc" + repeat(kLeft, 2) + kIns + "XY", 0, "aXYbc", 3},
      {"insert toggles off", "abc" + repeat(kLeft, 2) + kIns + kIns + "X", 0, "aXc", 2},
      {"backspace", "abc\x08", 0, "ab", 2},
      {"backspace mid-text", "abc" + repeat(kLeft, 1) + "\x7f", 0, "ac", 1},
      {"backspace at start", "abc" + repeat(kLeft, 3) + "\x08", 0, "abc", 0},
      {"del", "abc" + repeat(kLeft, 2) + kDel, 0, "ac", 1},
      {"del at end", std::string("abc") + kDel, 0, "abc", 3},
      {"left stops at start", "ab" + repeat(kLeft, 5) + "X", 0, "Xb", 1},
      {"right stops at end", "ab" + repeat(kLeft, 2) + repeat(kRight, 5) + "X", 0, "abX", 3},
      {"end", "abc" + repeat(kLeft, 3) + "\x1b[FX", 0, "abcX", 4},
      {"ctrl-end", "abcd" + repeat(kLeft, 3) + "\x1b[1;5F", 0, "a", 1},
      {"esc", "abc\x1bxy", 0, "xy", 2},
      {"beep keys change nothing", "ab\x1b[A\x1b[B\x1bOP", 0, "ab", 2},
      {"tab from column 1", "\t", 0, std::string(7, ' '), 7},
      {"tab after the prompt", "\t", 3, std::string(4, ' '), 4},
      {"tab on a stop goes to the next", "abcd\tx", 3, "abcd" + std::string(8, ' ') + "x", 13},
      {"tab counts the column on its row", "ab\t", 78, "ab" + std::string(7, ' '), 9},
      {"tab from the last column", "ab\t", 77, "ab" + std::string(8, ' '), 10},
      {"tab overwrites", "abcdefghij" + repeat(kLeft, 10) + "\t", 0, "       hij", 7},
      {"tab inserts", std::string("ab") + kLeft + kIns + "\t", 0, "a" + std::string(6, ' ') + "b", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Edited run = edit(c.bytes, c.startColumn);
    EXPECT_EQ(run.editor.text, c.text);
    EXPECT_EQ(run.editor.cursor, c.cursor);
  }
}

TEST(LineEditor, ResultsOfKeys) {
  const Edited run = edit("a\x1b[A\r\x03");
  EXPECT_EQ(run.results, (std::vector<EditResult>{EditResult::Edited, EditResult::Beep,
                                                   EditResult::Enter, EditResult::Break}));
  EXPECT_FALSE(LineEditor().insert);
}

// Backspace at the start, Del at the end and the arrows at either end do nothing, silently.
TEST(LineEditor, KeysAtTheEndsOfTheTextDoNotBeep) {
  const Edited run = edit(std::string("\x08") + kDel + kLeft + kRight + "ab" + kRight + kDel +
                          kLeft + kLeft + kLeft + "\x08");
  EXPECT_EQ(run.editor.text, "ab");
  EXPECT_EQ(run.editor.cursor, 0u);
  ASSERT_EQ(run.results.size(), 12u);  // one result for each key
  for (EditResult result : run.results) EXPECT_NE(result, EditResult::Beep);
}

TEST(LineEditor, ATabBeforeTheWidthIsSetCountsOneEndlessRow) {
  LineEditor editor;
  editor.startColumn = 85;
  EXPECT_EQ(editor.apply(decode("\t").at(0)), EditResult::Edited);
  EXPECT_EQ(editor.text, std::string(2, ' '));  // from column 86 to 88
}

TEST(LineEditor, TheLineHoldsAtMost255Characters) {
  const std::string full(kLineCapacity, 'a');
  struct LimitCase {
    std::string name;
    std::string bytes;
    std::string text;
    EditResult last;
  };
  const std::vector<LimitCase> cases{
      {"typing at the end", "b", full, EditResult::Beep},
      {"insert mid-text", std::string(kLeft) + kIns + "b", full, EditResult::Beep},
      {"overwrite mid-text", std::string(kLeft) + "b", full.substr(0, 254) + "b",
       EditResult::Edited},
      {"tab stops at the limit", "\x08\x08\x08\t", full.substr(0, 252) + "   ", EditResult::Beep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Edited run = edit(c.bytes, 3, full);
    EXPECT_EQ(run.editor.text, c.text);
    EXPECT_EQ(run.results.back(), c.last);
  }
}

// A terminal of `width` columns as far as the redraw uses it: characters (with the pending
// wrap of the last column), CR, LF, cursor up, cursor right, erase below.
class ModelTerminal {
 public:
  explicit ModelTerminal(int width) : width_(width) {}

  void write(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b') {
        i = control(bytes, i + 1);
      } else if (c == '\r') {
        column_ = 0;
        pending_ = false;
      } else if (c == '\n') {
        ++row_;
        pending_ = false;
      } else {
        put(c);
      }
    }
  }

  std::string row(int r) const {
    return r < static_cast<int>(rows_.size()) ? rows_[r] : std::string(width_, ' ');
  }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }

 private:
  void put(char c) {
    if (pending_) {
      ++row_;
      column_ = 0;
      pending_ = false;
    }
    at(row_)[column_] = c;
    if (column_ == width_ - 1) {
      pending_ = true;
    } else {
      ++column_;
    }
  }

  std::size_t control(std::string_view bytes, std::size_t i) {
    EXPECT_EQ(bytes[i], '[');
    int count = 0;
    bool counted = false;
    for (++i; bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
      count = count * 10 + (bytes[i] - '0');
      counted = true;
    }
    pending_ = false;
    switch (bytes[i]) {
      case 'A':
        EXPECT_TRUE(counted && count > 0);
        row_ -= count;
        EXPECT_GE(row_, 0);
        break;
      case 'C':
        EXPECT_TRUE(counted && count > 0);
        column_ = std::min(column_ + count, width_ - 1);
        break;
      case 'J':
        at(row_).replace(column_, std::string::npos, std::string(width_ - column_, ' '));
        rows_.resize(row_ + 1);
        break;
      default:
        ADD_FAILURE() << "unexpected sequence ending in " << bytes[i];
    }
    return i;
  }

  std::string& at(int r) {
    while (static_cast<int>(rows_.size()) <= r) rows_.emplace_back(width_, ' ');
    return rows_[r];
  }

  int width_;
  std::vector<std::string> rows_;
  int row_ = 0;
  int column_ = 0;
  bool pending_ = false;
};

// Types `bytes` after `prompt` on a model terminal, redrawing after every key as the prompt
// does, and checks the screen after each key against the text laid out in rows of `width`.
void checkRedraw(std::string_view prompt, std::string_view bytes, int width) {
  ModelTerminal terminal(width);
  terminal.write(prompt);
  // The screen channel ends a row that the prompt fills.
  if (prompt.size() % width == 0) terminal.write("\r\n");
  LineEditor editor;
  editor.startColumn = static_cast<int>(prompt.size()) % width;
  editor.width = width;
  std::size_t shown = 0;
  for (Key key : decode(bytes)) {
    editor.apply(key);
    terminal.write(redrawLine({editor.startColumn, width}, shown, editor.text, editor.cursor));
    shown = editor.cursor;
    const std::string screen = std::string(prompt) + editor.text;
    SCOPED_TRACE("text \"" + editor.text + "\" cursor " + std::to_string(editor.cursor));
    for (int r = 0; r * width <= static_cast<int>(screen.size()) + width; ++r) {
      std::string expected = r * width < static_cast<int>(screen.size())
                                 ? screen.substr(r * width, width)
                                 : std::string();
      expected.resize(width, ' ');
      EXPECT_EQ(terminal.row(r), expected) << "row " << r;
    }
    const int offset = static_cast<int>(prompt.size() + editor.cursor);
    EXPECT_EQ(terminal.cursorRow(), offset / width);
    EXPECT_EQ(terminal.cursorColumn(), offset % width);
  }
}

TEST(RedrawLine, TheTerminalShowsTextAndCursorAfterEveryKey) {
  checkRedraw("NAME? ", "hello" + repeat(kLeft, 3) + kIns + "XY\x08" + kDel, 20);
  // Across rows, growing and shrinking, the cursor moving over the row boundaries.
  checkRedraw("NAME? ", std::string(40, 'a') + repeat(kLeft, 30) + kIns + "bcd" +
                            repeat(kRight, 20) + "\x08\x08\x08\x08" + "\x1b[1;5F" + "\x1b" + "z",
              20);
  // A prompt that fills its row exactly and text that ends on a row boundary.
  checkRedraw("0123456789", "abcdefghij\x08k" + repeat(kLeft, 11) + "\t", 10);
}

struct ItemCase {
  std::string line;
  std::optional<std::string> item;
};

TEST(TakeItem, OneItemOrRedo) {
  const std::vector<ItemCase> cases{
      {"", ""},
      {"   ", ""},
      {"abc", "abc"},
      {"  abc  ", "abc"},
      {"a b", "a b"},
      {"a,b", std::nullopt},
      {"a,", std::nullopt},
      {",", std::nullopt},
      {"a ,", std::nullopt},
      {"\"a,b\"", "a,b"},
      {"  \"x y\"  ", "x y"},
      {"\"ab", "ab"},
      {"\"\"", ""},
      {"\"ab\"c", std::nullopt},
      {"\"ab\",c", std::nullopt},
      {"ab\"c", "ab\"c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(takeItem(c.line), c.item);
  }
}

}  // namespace

}  // namespace suite
