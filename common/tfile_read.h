// The filter file "TFILE" read from the current folder.
#pragma once

#include "common/tfile.h"

namespace suite {

// Opens "TFILE" in the current directory (exact name, else a case-insensitive match), reads it
// into the record and closes it; the ten further numbers only when readTail is true.
void readTransferFunction(TransferFunction& record, bool readTail);

}  // namespace suite
