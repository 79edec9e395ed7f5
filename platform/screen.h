// The screen: where the program's screen channel goes, buffered, its width fixed at start.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The screen's full width, and the width of a terminal with fewer columns.
inline constexpr int kFullWidth = 80;
inline constexpr int kNarrowWidth = 40;
// The buffered output goes out when a write makes it this long.
inline constexpr std::size_t kScreenBufferSize = 8192;

class Screen {
 public:
  virtual ~Screen() = default;
  virtual bool isTerminal() const = 0;
  // kNarrowWidth when the screen is a terminal that reports fewer than kFullWidth columns (and
  // more than 0), otherwise kFullWidth.
  virtual int width() const = 0;
  // Buffered: flushed before every key read, before the next program starts and at every end.
  // False once the screen has refused output (nothing more is written to it then).
  virtual bool write(std::string_view bytes) = 0;
  // A terminal is cleared and its cursor sent home; a pipe or file receives a form feed.
  virtual bool clear() = 0;
  // Writes out the buffer; false when the screen refuses it.
  virtual bool flush() = 0;
  // The bytes taken so far, counted from the start.
  virtual std::size_t written() const = 0;
  // The bytes waiting in the buffer (a write that makes them kScreenBufferSize sends them out).
  virtual std::size_t buffered() const = 0;
  // Drops what was taken after the first `written` bytes; all of it still waits in the buffer.
  virtual void takeBack(std::size_t written) = 0;
};

}  // namespace platform
