// Tests of reading TFILE through the file system, and of the disk's and printer's reports.
#include "common/tfile_read.h"

#include <gtest/gtest.h>

#include <string>

#include "common/console_testing.h"
#include "common/reports.h"

namespace suite {

namespace {

using platform::FileError;
using platform::PrinterStatus;

using FilterFile = ChannelsAsText;

TEST_F(FilterFile, ReadsTheRecordFromTheFileFound) {
  fakes.files.files["TFILE"] = "0 0 0 0 0 0 5 6\r\n";
  TransferFunction filter;
  EXPECT_EQ(fatalMessageOf([&] { readTransferFunction(filter, false); }), "");
  EXPECT_EQ(filter.freqScale, 6);
}

TEST_F(FilterFile, AMissingOrUnreadableFileIsReported) {
  TransferFunction filter;
  EXPECT_EQ(fatalMessageOf([&] { readTransferFunction(filter, false); }), "File not found");
  fakes.files.files["TFILE"] = "0 0 0 0 0 0 5 6\r\n";
  fakes.files.failRead = FileError::MediaError;
  EXPECT_EQ(fatalMessageOf([&] { readTransferFunction(filter, false); }), "Disk Media Error");
}

TEST(Reports, DiskAndPrinterInTheSystemsWords) {
  const std::pair<FileError, const char*> files[] = {
      {FileError::None, ""},
      {FileError::NotFound, "File not found"},
      {FileError::BadFileName, "Bad file name"},
      {FileError::TooManyFiles, "Too many files"},
      {FileError::DiskFull, "Disk full"},
      {FileError::WriteProtect, "Disk Write Protect"},
      {FileError::NotReady, "Disk not Ready"},
      {FileError::MediaError, "Disk Media Error"},
  };
  for (const auto& [error, text] : files) EXPECT_EQ(fileReport(error), text);
  const std::pair<PrinterStatus, const char*> printers[] = {
      {PrinterStatus::Ready, ""},
      {PrinterStatus::Timeout, "Device Timeout"},
      {PrinterStatus::Fault, "Device Fault"},
      {PrinterStatus::OutOfPaper, "Out of Paper"},
  };
  for (const auto& [status, text] : printers) EXPECT_EQ(printerReport(status), text);
}

}  // namespace

}  // namespace suite
