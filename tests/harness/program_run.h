// Runs a real program of the suite in a scratch folder with typed keys, and captures its output.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A temporary folder, removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string pathOf(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes, int mode = 0644) const;
  // A stand-in for another program of the suite: a shell script that prints `line` and ends
  // with status 0.
  void writeStandIn(const std::string& name, const std::string& line) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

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

// Control characters made visible for failure messages: \r, \n (kept as a line break), \f, \a,
// \x1a and other bytes below 32 as \xNN.
std::string visible(const std::string& bytes);

// The contents of tests/golden/<name>. With UPDATE_GOLDEN=1 in the environment, `actual` is
// written there first (review the diff before committing it).
std::string golden(const std::string& name, const std::string& actual);
