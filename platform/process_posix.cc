// The process: start, every end, and the replacement by the next program.
#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/posix.h"
#include "platform/printer.h"
#include "platform/screen.h"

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

void startProcess() {
  openClosedStandardDescriptors();
  installSignalHandlers();
  setKeyboardMode();
}

void exitProgram(int status) {
  if (!tryFlushScreen()) status = 1;
  closePrinter();
  discardUnfinishedFiles();
  restoreTerminal();
  _exit(status);
}

ExecFailure replaceProcess(const std::string& fileName) {
  if (!tryFlushScreen()) exitProgram(1);
  closePrinter();
  restoreTerminal();
  defaultSignals();
  const std::string path = "./" + fileName;
  char* const argv[] = {const_cast<char*>(fileName.c_str()), nullptr};
  execv(path.c_str(), argv);
  const int error = errno;
  installSignalHandlers();
  return error == E2BIG || error == ENOMEM ? ExecFailure::OutOfMemory
                                           : ExecFailure::NotExecutable;
}

}  // namespace platform
