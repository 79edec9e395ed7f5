// Runs a real program of the suite in a scratch folder with typed keys, and captures its output.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/filter_file.h"
#include "tests/harness/scratch_dir.h"

struct RunOptions {
  std::string input;  // the bytes typed on standard input (closed after them)
  std::vector<std::pair<std::string, std::string>> env;  // added to the environment
  int timeoutSeconds = 60;
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
  bool timedOut = false;
};

// Runs `binary` without arguments in `dir`. LPT1 is removed from the environment unless
// `options.env` sets it, so printer output goes to LPT1.TXT in the folder.
RunResult runProgram(const std::string& binary, const ScratchDir& dir,
                     const RunOptions& options = {});
RunResult runProgram(const std::string& binary, const std::vector<std::string>& args,
                     const ScratchDir& dir, const RunOptions& options = {});

// The environment a program of the suite runs in: this process's without LPT1, then `added`.
std::vector<std::string> programEnvironment(
    const std::vector<std::pair<std::string, std::string>>& added);

// In a child after fork with its standard streams in place: closes every other descriptor,
// enters `dir` and executes `binary` with `args` and `env`. Ends with status 126 when it cannot
// enter the folder, 127 when it cannot execute.
[[noreturn]] void execInFolder(const std::string& binary, const std::vector<std::string>& args,
                               const ScratchDir& dir, const std::vector<std::string>& env);

// A status from waitpid as a shell shows it: the exit status, or 128 + the signal number.
int exitStatusOf(int waitStatus);

// The full path of `command` on PATH; throws, naming the Debian package, when it is not there.
std::string installed(const std::string& command, const std::string& package);


// Whether `text` holds an error report's address at `at`: four upper-case hexadecimal digits,
// ":", four more.
bool isAddress(const std::string& text, std::size_t at);
// `out` with each error report's address (after " at address ") written as HHHH:HHHH.
std::string withoutAddress(std::string out);

// How often `part` stands in `text`, overlaps counted.
int occurrences(const std::string& text, const std::string& part);

// Control characters made visible for failure messages: \r, \n (kept as a line break), \f, \a,
// \x1a and other bytes below 32 as \xNN.
std::string visible(const std::string& bytes);

// The contents of tests/golden/<name>. With UPDATE_GOLDEN=1 in the environment, `actual` is
// written there first (review the diff before committing it).
std::string golden(const std::string& name, const std::string& actual);
