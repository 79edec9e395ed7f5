// The process: its start, its end on every path, signals, and the program loader.
#pragma once

#include <string>

namespace platform {

// Flushes the screen, flushes and closes the printer, discards an unfinished results file,
// restores the terminal and ends the process with `status`.
[[noreturn]] void exitProgram(int status);

}  // namespace platform
