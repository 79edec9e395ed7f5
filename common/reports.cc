// The reports of the disk and the printer, in the system's own words.
#include "common/reports.h"

namespace suite {

std::string_view fileReport(platform::FileError error) {
  switch (error) {
    case platform::FileError::None: return "";
    case platform::FileError::NotFound: return "File not found";
    case platform::FileError::BadFileName: return "Bad file name";
    case platform::FileError::TooManyFiles: return "Too many files";
    case platform::FileError::DiskFull: return "Disk full";
    case platform::FileError::WriteProtect: return "Disk Write Protect";
    case platform::FileError::NotReady: return "Disk not Ready";
    case platform::FileError::MediaError: return "Disk Media Error";
    case platform::FileError::NotAFile: return "Not a regular file";
    case platform::FileError::TooLarge: return "File too large";
  }
  return "Disk Media Error";
}

std::string_view printerReport(platform::PrinterStatus status) {
  switch (status) {
    case platform::PrinterStatus::Ready: return "";
    case platform::PrinterStatus::Timeout: return "Device Timeout";
    case platform::PrinterStatus::Fault: return "Device Fault";
    case platform::PrinterStatus::OutOfPaper: return "Out of Paper";
  }
  return "Device Fault";
}

}  // namespace suite
