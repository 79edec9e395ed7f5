// The file system: DOS-style lookup, reading a whole file, and the results file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  NotAFile,  // an input that is a folder, a FIFO or a device
  TooLarge,  // an input larger than any file the programs read
};

// The most a file read whole may hold: far more than any filter or requirement file.
inline constexpr std::size_t kLargestInput = 1 << 20;

// A results file's name and its whole contents, for writing several at once.
struct ResultsFileText {
  std::string name;
  std::string bytes;
};

// The answer to writing several results files: on failure, which of them failed.
struct ResultsFilesAnswer {
  FileError error = FileError::None;
  std::size_t failed = 0;  // an index into the files, when error is not None
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The name of a regular file in the current directory that matches `name`: the exact name
  // first, else the first case-insensitive match in byte order of the names.
  virtual std::optional<std::string> findFile(std::string_view name) = 0;
  // The whole contents of the named file; a missing file is NotFound, one that is not a
  // regular file NotAFile (a FIFO is not waited for), one larger than kLargestInput TooLarge,
  // one that cannot be read (no permission, an I/O error) MediaError.
  virtual FileError readWholeFile(const std::string& name, std::string& contents) = 0;
  // The results file, written safely: opening checks the name and the target (a symbolic link
  // is followed) and prepares a temporary file beside it, or opens a character device
  // directly; closing flushes it and only then puts it in place of the target, keeping an
  // existing file's mode. A failure at any step leaves an existing target as it was and no
  // partial file. One results file at a time.
  virtual FileError openResultsFile(std::string_view name) = 0;
  virtual FileError writeResultsFile(std::string_view bytes) = 0;
  virtual FileError closeResultsFile() = 0;
  // Several results files, each written as the results file is, but all made durable together
  // before any is put in place, so that the disk is waited for once rather than once a file.
  // Begun, they are opened at once and written and flushed while the caller goes on; files
  // begun again join them. Finished, they are waited for and put in place, and the answer's
  // index counts every file begun. The ending signals and the break wait while they are put in
  // place, so that a signal leaves all of them new or all as they were. A failure before the
  // first is put in place leaves every target as it was; one while they are put in place
  // leaves those before the failed file new and the rest as they were. Abandoned, none is put
  // in place. Not while a results file is open.
  virtual void beginResultsFiles(std::vector<ResultsFileText> files) = 0;
  virtual ResultsFilesAnswer finishResultsFiles() = 0;
  virtual void abandonResultsFiles() = 0;
  ResultsFilesAnswer writeResultsFiles(std::vector<ResultsFileText> files) {
    beginResultsFiles(std::move(files));
    return finishResultsFiles();
  }
  // Removes a results file that is still being written, leaving the target as it was; does
  // nothing when no file is being written.
  virtual void discardUnfinishedFiles() = 0;
  // Creates the symbolic link `linkName` in the current directory, pointing at `target`.
  virtual FileError createSymbolicLink(const std::string& target, const std::string& linkName) = 0;
  // Whether `name` is a character device (a printer port, /dev/null).
  virtual bool isCharacterDevice(const std::string& name) = 0;
  // Whether two names name one file: the same file when both are there (symbolic links
  // followed), else the same path.
  virtual bool sameFile(const std::string& a, const std::string& b) = 0;
};

}  // namespace platform
