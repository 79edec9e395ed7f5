// The process: its start, its end on every path, signals, and the program loader.
#pragma once

#include <string>

namespace platform {

// The start of every program: any closed descriptor 0 to 2 opened on /dev/null, the signal
// handlers, standard input in raw mode when it is a terminal.
void startProcess();

// Flushes the screen, flushes and closes the printer, discards an unfinished results file,
// restores the terminal and ends the process with `status` (1 when the screen refused the
// flush).
[[noreturn]] void exitProgram(int status);

enum class ExecFailure { OutOfMemory, NotExecutable };

// Flushes the screen, closes the printer, restores the terminal and the default signal
// actions, and replaces the process with "./" + `fileName` (that name its only argument, the
// environment unchanged). Returns only when the exec fails, with the handlers back in place.
ExecFailure replaceProcess(const std::string& fileName);

}  // namespace platform
