// Program start, chaining to the next program of the suite, and the normal end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/devices.h"

namespace suite {

// What every program does before its first step, with the devices its entry made: the console
// takes them, fatal errors are reported (a line end, the message, " at address ", HHHH:HHHH, a
// line end, then the end with status 1), the screen width is fixed, the screen cleared.
void startUp(const platform::Devices& devices);

// Starts the named program in place of this one ("qr" finds QR.EXE); failures are fatal.
[[noreturn]] void startProgram(std::string_view name);

// Starts a program of the suite by its installed name ("design1") in place of this one: from
// the folder of this program's executable, where the suite is installed side by side, else as
// NAME.EXE from the current folder as startProgram does. Failures are fatal.
[[noreturn]] void startSuiteProgram(std::string_view name);

// For each installed name ("qr") whose NAME.EXE (any letter case) the current folder lacks,
// while the program is installed beside this one: a symbolic link NAME.EXE to it, so that the
// suite's own chain finds it by its DOS name. Returns the names of the links made.
std::vector<std::string> linkSuitePrograms(const std::vector<std::string_view>& names);

// A line end on the screen, all files closed, back to the command line with `status`.
[[noreturn]] void endProgram(int status = 0);

}  // namespace suite
