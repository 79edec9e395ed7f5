// A program run that a test talks to while it runs: through pipes, or on a pseudo-terminal in
// a session of its own with the program in the foreground, as from a shell.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/program_run.h"

struct SessionOptions {
  bool terminal = false;
  unsigned short columns = 80;  // the terminal's reported width
  std::vector<std::pair<std::string, std::string>> env;
};

class Session {
 public:
  Session(const std::string& binary, const std::vector<std::string>& args, const ScratchDir& dir,
          const SessionOptions& options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void type(std::string_view bytes);
  // Pipes only: the end of input.
  void closeInput();
  // Collects output until it holds `text` after `from` bytes; false after `limit` without it.
  bool waitFor(std::string_view text, std::size_t from = 0,
               std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Collects output until the program ends; its exit status, or 128 + the signal number.
  int finish();

  const std::string& output() const { return output_; }
  pid_t pid() const { return program_; }
  // Terminal only: the modes of the terminal as the program sees them.
  termios modes() const;
  // The process state letter of /proc (R, S, T, ...).
  char state() const;

 private:
  void startOnPipes(const std::string& binary, const std::vector<std::string>& args,
                    const ScratchDir& dir, const SessionOptions& options);
  void startOnTerminal(const std::string& binary, const std::vector<std::string>& args,
                       const ScratchDir& dir, const SessionOptions& options);
  bool collect(int timeoutMs);

  int input_ = -1;
  int output_fd_ = -1;
  int terminal_ = -1;  // the terminal side, kept to read its modes
  pid_t waited_ = -1;  // the process whose end gives the status
  pid_t program_ = -1;
  bool ended_ = false;
  int status_ = -1;
  std::string output_;
};
