// The prompt's line editor: bytes to keys, keys to text, the redraw, the item a line gives.
#include "common/lineedit.h"

#include <array>
#include <utility>

namespace suite {

namespace {

constexpr unsigned char kEscape = 0x1B;
// Longer than any known sequence: the bytes beyond it need not be kept.
constexpr std::size_t kSequenceLimit = 8;

// The escape sequences that mean a key, written without their ESC.
constexpr std::array<std::pair<std::string_view, KeyKind>, 22> kSequences{{
    {"[C", KeyKind::Right},   {"[D", KeyKind::Left},     {"[F", KeyKind::End},
    {"[4~", KeyKind::End},    {"[8~", KeyKind::End},     {"OF", KeyKind::End},
    {"[3~", KeyKind::Del},    {"[2~", KeyKind::Ins},     {"[1;5F", KeyKind::CtrlEnd},
    {"[A", KeyKind::Beep},    {"[B", KeyKind::Beep},     {"[H", KeyKind::Beep},
    {"[1~", KeyKind::Beep},   {"[7~", KeyKind::Beep},    {"OH", KeyKind::Beep},
    {"[1;5H", KeyKind::Beep}, {"[1;5C", KeyKind::Beep},  {"[1;5D", KeyKind::Beep},
    {"OP", KeyKind::Beep},    {"OQ", KeyKind::Beep},     {"OR", KeyKind::Beep},
    {"OS", KeyKind::Beep},
}};

// ESC [ 11~ to ESC [ 24~: the function keys F1 to F12 and their neighbours.
bool isFunctionKey(std::string_view sequence) {
  if (sequence.size() != 4 || sequence[0] != '[' || sequence[3] != '~') return false;
  const char tens = sequence[1], units = sequence[2];
  if (tens < '1' || tens > '2' || units < '0' || units > '9') return false;
  const int number = (tens - '0') * 10 + (units - '0');
  return number >= 11 && number <= 24;
}

std::vector<Key> keyOfSequence(std::string_view sequence) {
  if (isFunctionKey(sequence)) return {{KeyKind::Beep}};
  for (const auto& [known, kind] : kSequences) {
    if (known == sequence) return {{kind}};
  }
  return {};  // an unknown sequence is consumed and ignored
}

}  // namespace

std::vector<Key> KeyDecoder::feed(unsigned char byte) {
  const bool lineFeedOfPair = afterCarriageReturn_ && byte == '\n';
  afterCarriageReturn_ = false;
  switch (state_) {
    case State::Plain:
      if (lineFeedOfPair) return {};
      return plain(byte);
    case State::Escape:
      return afterEscape(byte);
    case State::ControlSequence:
      return controlSequence(byte);
    case State::SingleShift:
      state_ = State::Plain;
      sequence_.push_back(static_cast<char>(byte));
      return keyOfSequence(sequence_);
  }
  return {};
}

std::vector<Key> KeyDecoder::finish() {
  if (state_ != State::Escape) return {};
  state_ = State::Plain;
  return {{KeyKind::Esc}};
}

std::vector<Key> KeyDecoder::plain(unsigned char byte) {
  switch (byte) {
    case '\r':
      afterCarriageReturn_ = true;
      return {{KeyKind::Enter}};
    case '\n':
      return {{KeyKind::Enter}};
    case 0x08:
    case 0x7F:
      return {{KeyKind::Backspace}};
    case '\t':
      return {{KeyKind::Tab}};
    case 0x03:
      return {{KeyKind::Break}};
    case kEscape:
      state_ = State::Escape;
      return {};
    default:
      if (byte < 0x20) return {};  // other control bytes are ignored
      return {{KeyKind::Character, static_cast<char>(byte)}};
  }
}

// "[" or "O" opens a sequence; any other byte makes the ESC before it a key of its own.
std::vector<Key> KeyDecoder::afterEscape(unsigned char byte) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::ControlSequence : State::SingleShift;
    sequence_.assign(1, static_cast<char>(byte));
    return {};
  }
  state_ = State::Plain;
  std::vector<Key> keys{{KeyKind::Esc}};
  for (Key key : plain(byte)) keys.push_back(key);
  return keys;
}

// Parameter and intermediate bytes (0x20 to 0x3F) gather until a final byte (0x40 to 0x7E)
// closes the sequence; any other byte drops the sequence together with itself.
std::vector<Key> KeyDecoder::controlSequence(unsigned char byte) {
  if (byte >= 0x20 && byte <= 0x3F) {
    if (sequence_.size() < kSequenceLimit) sequence_.push_back(static_cast<char>(byte));
    return {};
  }
  state_ = State::Plain;
  if (byte < 0x40 || byte > 0x7E) return {};
  sequence_.push_back(static_cast<char>(byte));
  return keyOfSequence(sequence_);
}

EditResult LineEditor::apply(Key key) {
  switch (key.kind) {
    case KeyKind::Character:
      return type(key.character) ? EditResult::Edited : EditResult::Beep;
    case KeyKind::Enter:
      return EditResult::Enter;
    case KeyKind::Break:
      return EditResult::Break;
    case KeyKind::Beep:
      return EditResult::Beep;
    case KeyKind::Tab:
      return tab();
    case KeyKind::Backspace:
      if (cursor > 0) text.erase(--cursor, 1);
      break;
    case KeyKind::Del:
      if (cursor < text.size()) text.erase(cursor, 1);
      break;
    case KeyKind::Left:
      if (cursor > 0) --cursor;
      break;
    case KeyKind::Right:
      if (cursor < text.size()) ++cursor;
      break;
    case KeyKind::End:
      cursor = text.size();
      break;
    case KeyKind::CtrlEnd:
      text.erase(cursor);
      break;
    case KeyKind::Esc:
      text.clear();
      cursor = 0;
      break;
    case KeyKind::Ins:
      insert = !insert;
      break;
  }
  return EditResult::Edited;
}

// Overwrites the character at the cursor or, in insert mode or at the end, adds one; a line
// already at its capacity takes no more.
bool LineEditor::type(char character) {
  if (!insert && cursor < text.size()) {
    text[cursor++] = character;
    return true;
  }
  if (text.size() >= kLineCapacity) return false;
  text.insert(cursor++, 1, character);
  return true;
}

// Blanks up to the next screen column (from 1) that is a multiple of 8, strictly after the
// cursor's, each typed like a character. A width of 0 (not set) counts as one endless row.
EditResult LineEditor::tab() {
  const int offset = startColumn + static_cast<int>(cursor);
  const int column = (width > 0 ? offset % width : offset) + 1;
  for (int blanks = 8 - column % 8; blanks > 0; --blanks) {
    if (!type(' ')) return EditResult::Beep;
  }
  return EditResult::Edited;
}

namespace {

void appendMove(std::string& bytes, int count, char direction) {
  if (count > 0) bytes += "\x1b[" + std::to_string(count) + direction;
}

// From the offset `from` on the rows of the area to the offset `to` on the same or an earlier
// row.
void appendMoveBack(std::string& bytes, EditArea area, std::size_t from, std::size_t to) {
  const int fromOffset = area.startColumn + static_cast<int>(from);
  const int toOffset = area.startColumn + static_cast<int>(to);
  appendMove(bytes, fromOffset / area.width - toOffset / area.width, 'A');
  bytes += '\r';
  appendMove(bytes, toOffset % area.width, 'C');
}

}  // namespace

std::string redrawLine(EditArea area, std::size_t from, std::string_view text,
                       std::size_t cursor) {
  std::string bytes;
  appendMoveBack(bytes, area, from, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes += text[i];
    // The row ends at the width whatever the terminal's own width.
    if ((area.startColumn + static_cast<int>(i) + 1) % area.width == 0) bytes += "\r\n";
  }
  bytes += "\x1b[J";
  appendMoveBack(bytes, area, text.size(), cursor);
  return bytes;
}

std::optional<std::string> takeItem(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::string();
  line.remove_prefix(start);
  std::string_view item, rest;
  if (line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    item = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    rest = close == std::string_view::npos ? std::string_view() : line.substr(close + 1);
  } else {
    const std::size_t comma = line.find(',');
    item = line.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : line.substr(comma);
    item = item.substr(0, item.find_last_not_of(' ') + 1);
  }
  if (rest.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
  return std::string(item);
}

}  // namespace suite
