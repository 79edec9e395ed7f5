// The filter file "TFILE" read from the current folder.
#include "common/tfile_read.h"

#include <string>

#include "common/console.h"
#include "common/fatal.h"
#include "common/reports.h"

namespace suite {

void readTransferFunction(TransferFunction& record, bool readTail) {
  platform::FileSystem& files = devices().files;
  const auto name = files.findFile("TFILE");
  if (!name) fatalError(fileReport(platform::FileError::NotFound));
  std::string contents;
  const platform::FileError error = files.readWholeFile(*name, contents);
  if (error != platform::FileError::None) fatalError(fileReport(error));
  record = parseTransferFunction(contents, readTail);
}

}  // namespace suite
