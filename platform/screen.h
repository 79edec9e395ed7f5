// The screen: standard output, buffered, its width fixed at start.
#pragma once

#include <string_view>

namespace platform {

// Whether standard output is a terminal.
bool screenIsTerminal();

// 40 when standard output is a terminal that reports fewer than 80 columns (and more than 0),
// otherwise 80.
int screenWidth();

// Buffered: flushed before every key read, before the next program starts and at every end.
void writeScreen(std::string_view bytes);

// A terminal is cleared and its cursor sent home; a pipe or file receives a form feed.
void clearScreen();

// Writes out the buffer; when standard output refuses it the program ends with status 1 and
// no report.
void flushScreen();

}  // namespace platform
