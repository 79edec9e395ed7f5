// The suite's programs on disk on POSIX: this executable's folder (/proc/self/exe), executable
// files, character devices, symbolic links, one file under two names.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "platform/posix.h"
#include "platform/posix_devices.h"

namespace platform {
namespace {

// The folder of this program's executable, symbolic links resolved.
std::optional<std::string> ownFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || length == static_cast<ssize_t>(sizeof path)) return std::nullopt;
  const std::string executable(path, static_cast<std::size_t>(length));
  const auto slash = executable.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return slash == 0 ? std::string("/") : executable.substr(0, slash);
}

}  // namespace

std::optional<std::string> PosixLoader::installedProgram(std::string_view name) {
  const std::optional<std::string> folder = ownFolder();
  if (!folder) return std::nullopt;
  std::string path = *folder + "/" + std::string(name);
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0) {
    return std::nullopt;
  }
  return path;
}

FileError PosixFileSystem::createSymbolicLink(const std::string& target,
                                              const std::string& linkName) {
  return symlink(target.c_str(), linkName.c_str()) == 0 ? FileError::None : fileErrorOf(errno);
}

bool PosixFileSystem::isCharacterDevice(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

bool PosixFileSystem::sameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  }
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

}  // namespace platform
