// A program run that a test talks to while it runs: through pipes, or on a pseudo-terminal.
#include "tests/frame_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

Session::Session(const std::string& binary, const std::vector<std::string>& args,
                 const ScratchDir& dir, const SessionOptions& options) {
  signal(SIGPIPE, SIG_IGN);
  if (options.terminal) {
    startOnTerminal(binary, args, dir, options);
  } else {
    startOnPipes(binary, args, dir, options);
  }
}

Session::~Session() {
  if (!ended_) {
    kill(program_, SIGKILL);
    if (waited_ != program_) kill(waited_, SIGKILL);
    waitpid(waited_, nullptr, 0);
  }
  for (int fd : {input_, output_fd_, terminal_}) {
    if (fd >= 0) close(fd);
  }
}

void Session::startOnPipes(const std::string& binary, const std::vector<std::string>& args,
                           const ScratchDir& dir, const SessionOptions& options) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC)) throw std::runtime_error("pipe failed");
  const auto env = programEnvironment(options.env);
  program_ = waited_ = fork();
  if (program_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    execInFolder(binary, args, dir, env);
  }
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  output_fd_ = out[0];
}

// A session leader stands in for the shell: the program runs in a process group of its own in
// the terminal's foreground, so Ctrl-C and Ctrl-Z reach it and a stop really stops it.
void Session::startOnTerminal(const std::string& binary, const std::vector<std::string>& args,
                              const ScratchDir& dir, const SessionOptions& options) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = options.columns;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  int report[2];
  if (pipe2(report, O_CLOEXEC)) throw std::runtime_error("pipe failed");
  const auto env = programEnvironment(options.env);
  waited_ = fork();
  if (waited_ == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(slave, getpid());
      signal(SIGTTOU, SIG_DFL);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      execInFolder(binary, args, dir, env);
    }
    if (write(report[1], &program, sizeof program) != sizeof program) _exit(125);
    int raw = 0;
    waitpid(program, &raw, 0);
    _exit(exitStatusOf(raw));
  }
  close(report[1]);
  if (read(report[0], &program_, sizeof program_) != sizeof program_) {
    throw std::runtime_error("no program started");
  }
  close(report[0]);
  input_ = master;
  output_fd_ = dup(master);
  terminal_ = slave;
}

void Session::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(input_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Session::closeInput() {
  close(input_);
  input_ = -1;
}

// Reads what is there within `timeoutMs`; false when the output has ended.
bool Session::collect(int timeoutMs) {
  pollfd fd{output_fd_, POLLIN, 0};
  if (poll(&fd, 1, timeoutMs) <= 0) return true;
  char buffer[4096];
  const ssize_t n = read(output_fd_, buffer, sizeof buffer);
  if (n <= 0) return false;  // a pipe's end, or EIO once a terminal has no program left
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool Session::waitFor(std::string_view text, std::size_t from, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (output_.find(text, from) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline || !collect(100)) {
      return output_.find(text, from) != std::string::npos;
    }
  }
  return true;
}

int Session::finish() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int raw = 0;
  while (waitpid(waited_, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    if (!collect(5)) usleep(1000);
  }
  ended_ = true;
  // What the program wrote before it ended; a terminal whose other side the test keeps open
  // never reports an end, so only what is there now is read.
  while (output_fd_ >= 0) {
    pollfd fd{output_fd_, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || !collect(0)) break;
  }
  status_ = exitStatusOf(raw);
  return status_;
}

termios Session::modes() const {
  termios modes{};
  tcgetattr(terminal_, &modes);
  return modes;
}

char Session::state() const {
  std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}
