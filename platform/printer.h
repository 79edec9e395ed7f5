// The printer: the file or device named by LPT1, else LPT1.TXT in the current directory.
#pragma once

#include <string_view>

namespace platform {

enum class PrinterStatus { Ready, Timeout, Fault, OutOfPaper };

// Opens the printer at its first use and adds `bytes` to the current line. A failure to open
// it is a Timeout.
PrinterStatus writePrinter(std::string_view bytes);

// Sends the current line: Timeout when it cannot be written within 5 s, OutOfPaper when there
// is no space, Fault for any other failure.
PrinterStatus flushPrinter();

// Sends what is left (failures ignored) and closes the printer; nothing after a fault.
void closePrinter();

}  // namespace platform
