// Files of the DOS-style file system: case-insensitive lookup, reading, the results file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the disk system answers to a file operation, in the system's own terms.
enum class FileError {
  None,
  NotFound,
  BadFileName,
  TooManyFiles,
  DiskFull,
  WriteProtect,
  NotReady,
  MediaError,
};

// The error report's message for a failure ("Bad file name", "Disk full", ...).
std::string_view messageOf(FileError error);

// The failure that an operating-system error number stands for when a file is created or
// written (a missing directory is a bad name there).
FileError fileErrorOf(int osError);

// The name of a regular file in the current directory that matches `name`: the exact name
// first, else the first case-insensitive match in byte order of the names.
std::optional<std::string> findFile(std::string_view name);

// The whole contents of the named file; a missing file is NotFound, one that cannot be read
// (no permission, an I/O error) MediaError.
FileError readWholeFile(const std::string& name, std::string& contents);

// The results file, written safely: opening checks the name and the target (a symbolic link is
// followed) and prepares a temporary file beside it, or opens a character device directly;
// closing flushes it and only then puts it in place of the target, keeping an existing file's
// mode. A failure at any step leaves an existing target as it was and no partial file. One
// results file at a time.
FileError openResultsFile(std::string_view name);
FileError writeResultsFile(std::string_view bytes);
FileError closeResultsFile();

// Removes a results file that is still being written (its temporary file), leaving the target
// as it was. Safe to call from a signal handler; does nothing when no file is being written.
void discardUnfinishedFiles();

}  // namespace platform
