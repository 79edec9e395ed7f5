// Files of the DOS-style file system: case-insensitive lookup, reading, the results file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The name of a regular file in the current directory that matches `name`: the exact name
// first, else the first case-insensitive match in byte order of the names.
std::optional<std::string> findFile(std::string_view name);

// Removes a results file that is still being written (its temporary file), leaving the target
// as it was. Safe to call from a signal handler; does nothing when no file is being written.
void discardUnfinishedFiles();

}  // namespace platform
