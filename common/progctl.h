// Program start, chaining to the next program of the suite, and the normal end.
#pragma once

#include <string_view>

// What every program does before its first step: standard descriptors, terminal, signals,
// screen width, the start-up clear.
void startUp();

// Starts the named program in place of this one ("qr" finds QR.EXE); failures are fatal.
[[noreturn]] void startProgram(std::string_view name);

// A line end on the screen, all files closed, back to the command line with status 0.
[[noreturn]] void endProgram();
