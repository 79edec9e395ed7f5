// The reports of the disk and the printer, in the system's own words.
#pragma once

#include <string_view>

#include "platform/files.h"
#include "platform/printer.h"

namespace suite {

// "File not found", "Bad file name", "Disk full", ...; "" for no error.
std::string_view fileReport(platform::FileError error);
// "Device Timeout", "Device Fault", "Out of Paper"; "" for a ready printer.
std::string_view printerReport(platform::PrinterStatus status);
// A program that cannot get the memory it needs.
inline constexpr std::string_view kOutOfMemory = "Out of memory";

}  // namespace suite
