// The program loader: the next program in place of this one, and the end of the process.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class ExecFailure { OutOfMemory, NotExecutable };

// The variable the hand-over adds to the next program's environment: the name of the program
// that started it ("design2").
inline constexpr const char* kStartedBy = "SUITE_STARTED_BY";

class Loader {
 public:
  virtual ~Loader() = default;
  // Replaces the process with "./" + `fileName` (that name its only argument, the environment
  // unchanged but for kStartedBy, the signals at their default actions). Returns only when
  // that fails.
  virtual ExecFailure replaceProcess(const std::string& fileName) = 0;
  // The same with the executable at `path`, `name` its only argument.
  virtual ExecFailure replaceProcessAt(const std::string& path, const std::string& name) = 0;
  // The executable `name` ("design1") in the folder of this program's own executable, where
  // the suite is installed side by side; nothing when it is not there.
  virtual std::optional<std::string> installedProgram(std::string_view name) = 0;
  // The program that handed over to this one, as kStartedBy names it; nothing when this one
  // was started otherwise.
  virtual std::optional<std::string> startedBy() = 0;
  // Ends the process with `status`; the devices are closed before.
  [[noreturn]] void exit(int status) {
    endProcess(status);
    std::abort();  // an implementation that returns is a fault: stop at once
  }

 protected:
  // Does not return: the process ends, or a stand-in throws.
  virtual void endProcess(int status) = 0;
};

}  // namespace platform
