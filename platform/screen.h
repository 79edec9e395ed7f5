// The screen: where the program's screen channel goes, buffered, its width fixed at start.
#pragma once

#include <string_view>

namespace platform {

class Screen {
 public:
  virtual ~Screen() = default;
  virtual bool isTerminal() const = 0;
  // 40 when the screen is a terminal that reports fewer than 80 columns (and more than 0),
  // otherwise 80.
  virtual int width() const = 0;
  // Buffered: flushed before every key read, before the next program starts and at every end.
  // False once the screen has refused output (nothing more is written to it then).
  virtual bool write(std::string_view bytes) = 0;
  // A terminal is cleared and its cursor sent home; a pipe or file receives a form feed.
  virtual bool clear() = 0;
  // Writes out the buffer; false when the screen refuses it.
  virtual bool flush() = 0;
};

}  // namespace platform
