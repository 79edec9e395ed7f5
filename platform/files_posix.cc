// Files on POSIX: DOS-style name lookup, whole-file reading and the results file.
//
// The results file is written to a temporary file that replaces the target only once complete.
#include "platform/posix.h"

#include "platform/posix_devices.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace platform {

FileError fileErrorOf(int osError) {
  switch (osError) {
    case 0: return FileError::None;
    case ENOENT: case ENOTDIR: case EISDIR: case ENAMETOOLONG: case ELOOP: case EINVAL:
    case EILSEQ:
      return FileError::BadFileName;
    case EMFILE: case ENFILE:
      return FileError::TooManyFiles;
    case ENOSPC: case EDQUOT: case EFBIG:
      return FileError::DiskFull;
    case EROFS: case EACCES: case EPERM: case ETXTBSY:
      return FileError::WriteProtect;
    case ENXIO: case ENODEV: case ENOMEDIUM:
      return FileError::NotReady;
    default:
      return FileError::MediaError;
  }
}

namespace {

bool isRegularFile(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return upper(x) == upper(y);
  });
}

}  // namespace

std::optional<std::string> findFile(std::string_view name) {
  const std::string exact(name);
  if (isRegularFile(exact)) return exact;
  DIR* directory = opendir(".");
  if (!directory) return std::nullopt;
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(directory)) {
    if (sameIgnoringCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  closedir(directory);
  std::sort(matches.begin(), matches.end());
  for (const std::string& match : matches) {
    if (isRegularFile(match)) return match;
  }
  return std::nullopt;
}

namespace {

// A file that is there but cannot be read: only a missing file, too many open files and a
// device that is not there have reports of their own.
FileError readFailureOf(int osError) {
  if (osError == ENOENT) return FileError::NotFound;
  const FileError error = fileErrorOf(osError);
  return error == FileError::TooManyFiles || error == FileError::NotReady ? error
                                                                         : FileError::MediaError;
}

}  // namespace

FileError readWholeFile(const std::string& name, std::string& contents) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return readFailureOf(errno);
  contents.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      close(fd);
      return readFailureOf(error);
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return FileError::None;
}

namespace {

// The temporary file's name inside the target's directory: fixed length, so that the signal
// path can remove it without building a path.
constexpr char kTemporaryPattern[] = ".coeffs-XXXXXX";
// Links followed before the name counts as bad, as the system's own lookup would.
constexpr int kSymbolicLinkLimit = 40;
// Temporary names found taken before the results file gives up.
constexpr int kNameAttempts = 100;

// The results file being written.
struct ResultsFile {
  int fd = -1;
  int directoryFd = -1;
  bool direct = false;  // a character device, written in place
  std::string targetName;  // inside directoryFd
  mode_t mode = 0;
};

ResultsFile results;
// What the signal path reads: whether a temporary file exists, its folder and its name.
volatile std::sig_atomic_t unfinished = 0;
int unfinishedDirectoryFd = -1;
char unfinishedName[sizeof kTemporaryPattern];

// Holds off the ending signals while a temporary file comes into being or goes into place, so
// that the signal path never sees one without the other.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t endings;
    sigemptyset(&endings);
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) sigaddset(&endings, signal);
    sigprocmask(SIG_BLOCK, &endings, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the file that `path` names; `info` is that file's, unless it does
// not exist (then `exists` is false and the path is where it will be created).
FileError resolveTarget(std::string& path, struct stat& info, bool& exists) {
  for (int hop = 0; hop < kSymbolicLinkLimit; ++hop) {
    if (lstat(path.c_str(), &info) != 0) {
      exists = false;
      return errno == ENOENT ? FileError::None : fileErrorOf(errno);
    }
    if (!S_ISLNK(info.st_mode)) {
      exists = true;
      return FileError::None;
    }
    std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1);
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return fileErrorOf(errno);
    if (static_cast<std::size_t>(length) >= link.size()) return FileError::BadFileName;
    std::string next(link.data(), static_cast<std::size_t>(length));
    path = next.starts_with('/') ? next : directoryOf(path) + "/" + next;
  }
  return FileError::BadFileName;
}

// A fresh name from the pattern; a name already taken is simply tried again.
void randomName(char* name, int attempt) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char noise[6] = {};
  if (getrandom(noise, sizeof noise, 0) != sizeof noise) {
    unsigned seed = static_cast<unsigned>(getpid()) * 7919u + static_cast<unsigned>(attempt);
    for (unsigned char& byte : noise) byte = static_cast<unsigned char>(seed /= 7);
  }
  std::memcpy(name, kTemporaryPattern, sizeof kTemporaryPattern);
  char* letters = name + sizeof kTemporaryPattern - 1 - sizeof noise;
  for (std::size_t k = 0; k < sizeof noise; ++k) {
    letters[k] = kLetters[noise[k] % (sizeof kLetters - 1)];
  }
}

FileError createTemporary() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    SignalsHeld held;
    randomName(unfinishedName, attempt);
    const int fd = openat(results.directoryFd, unfinishedName,
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      results.fd = fd;
      unfinishedDirectoryFd = results.directoryFd;
      unfinished = 1;
      return FileError::None;
    }
    if (errno != EEXIST) return fileErrorOf(errno);
  }
  return FileError::MediaError;
}

void closeDescriptors() {
  if (results.fd >= 0) close(results.fd);
  if (results.directoryFd >= 0) close(results.directoryFd);
  results = ResultsFile{};
}

// Gives up the file being written, with the error that made it fail.
FileError abandon(FileError error) {
  discardUnfinishedFiles();
  closeDescriptors();
  return error;
}

mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The new directory entry on disk too, through a descriptor that can be flushed; a folder that
// cannot be read or flushed is fine.
void syncDirectory(int directoryFd) {
  const int fd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

FileError openDevice(const std::string& path) {
  results.fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (results.fd < 0) return abandon(fileErrorOf(errno));
  results.direct = true;
  return FileError::None;
}

}  // namespace

FileError openResultsFile(std::string_view name) {
  closeDescriptors();
  if (name.empty() || name.find('\0') != std::string_view::npos) return FileError::BadFileName;
  std::string target(name);
  struct stat info;
  bool exists = false;
  if (FileError error = resolveTarget(target, info, exists); error != FileError::None) {
    return error;
  }
  if (exists && S_ISCHR(info.st_mode)) return openDevice(target);
  if (exists && !S_ISREG(info.st_mode)) return FileError::BadFileName;
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return fileErrorOf(errno);
  }
  results.targetName = baseNameOf(target);
  if (results.targetName.empty()) return FileError::BadFileName;
  results.mode = exists ? (info.st_mode & 07777) : newFileMode();
  // A path descriptor: the folder needs search and write permission for the file, not read.
  results.directoryFd = open(directoryOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (results.directoryFd < 0) return abandon(fileErrorOf(errno));
  if (FileError error = createTemporary(); error != FileError::None) return abandon(error);
  return FileError::None;
}

FileError writeResultsFile(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(results.fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return abandon(fileErrorOf(errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return FileError::None;
}

FileError closeResultsFile() {
  if (results.direct) {
    const int fd = results.fd;
    results = ResultsFile{};
    return close(fd) == 0 ? FileError::None : fileErrorOf(errno);
  }
  if (fchmod(results.fd, results.mode) != 0 || fsync(results.fd) != 0) {
    return abandon(fileErrorOf(errno));
  }
  const int fd = results.fd;
  results.fd = -1;
  if (close(fd) != 0) return abandon(fileErrorOf(errno));
  {
    SignalsHeld held;
    if (renameat(results.directoryFd, unfinishedName, results.directoryFd,
                 results.targetName.c_str()) != 0) {
      return abandon(fileErrorOf(errno));
    }
    unfinished = 0;
  }
  syncDirectory(results.directoryFd);
  closeDescriptors();
  return FileError::None;
}

void discardUnfinishedFiles() {
  if (!unfinished) return;
  unfinished = 0;
  unlinkat(unfinishedDirectoryFd, unfinishedName, 0);
}

std::optional<std::string> PosixFileSystem::findFile(std::string_view name) {
  return platform::findFile(name);
}
FileError PosixFileSystem::readWholeFile(const std::string& name, std::string& contents) {
  return platform::readWholeFile(name, contents);
}
FileError PosixFileSystem::openResultsFile(std::string_view name) {
  return platform::openResultsFile(name);
}
FileError PosixFileSystem::writeResultsFile(std::string_view bytes) {
  return platform::writeResultsFile(bytes);
}
FileError PosixFileSystem::closeResultsFile() { return platform::closeResultsFile(); }
void PosixFileSystem::discardUnfinishedFiles() { platform::discardUnfinishedFiles(); }

}  // namespace platform
