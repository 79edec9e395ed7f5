// The process: its start, its end, and the replacement by the next program.
#include "platform/posix_devices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix.h"

namespace platform {
namespace {

// A closed standard descriptor would otherwise be taken by the next file opened ("TFILE"
// read as keys, or the printer written as the screen). These three, unlike every other
// descriptor the system opens, are meant to pass to the next program.
void openClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace

void startFileWriter(std::string_view program) {
  nameTemporaryFiles(program);
  takeBreakAtOnce();
  installSignalHandlers();
}

PosixDevices::ProcessStart::ProcessStart(std::string_view program, BreakTaken breakTaken) {
  openClosedStandardDescriptors();
  nameTemporaryFiles(program);
  if (breakTaken == BreakTaken::AtOnce) takeBreakAtOnce();
  installSignalHandlers();
  setKeyboardMode();
}

PosixDevices::PosixDevices(std::string_view program, BreakTaken breakTaken)
    : start_(program, breakTaken), loader_(program) {}

ExecFailure PosixLoader::replaceProcess(const std::string& fileName) {
  return replaceProcessAt("./" + fileName, fileName);
}

ExecFailure PosixLoader::replaceProcessAt(const std::string& path, const std::string& name) {
  defaultSignals();
  char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
  setenv(kStartedBy, program_.c_str(), 1);
  execv(path.c_str(), argv);
  const int error = errno;
  installSignalHandlers();
  return error == E2BIG || error == ENOMEM ? ExecFailure::OutOfMemory
                                           : ExecFailure::NotExecutable;
}

std::optional<std::string> PosixLoader::startedBy() {
  const char* name = std::getenv(kStartedBy);
  if (!name) return std::nullopt;
  return name;
}

void PosixLoader::endProcess(int status) { _exit(status); }

}  // namespace platform
