// Program start, chaining to the next program of the suite, and the normal end.
#pragma once

#include <string_view>

#include "platform/devices.h"

namespace suite {

// What every program does before its first step, with the devices its entry made: the console
// takes them, fatal errors are reported (a line end, the message, " at address ", HHHH:HHHH, a
// line end, then the end with status 1), the screen width is fixed, the screen cleared.
void startUp(const platform::Devices& devices);

// Starts the named program in place of this one ("qr" finds QR.EXE); failures are fatal.
[[noreturn]] void startProgram(std::string_view name);

// A line end on the screen, all files closed, back to the command line with status 0.
[[noreturn]] void endProgram();

}  // namespace suite
