// Runs a real program of the suite in a scratch folder with typed keys, and captures its output.
#include "tests/harness/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;


std::vector<std::string> programEnvironment(
    const std::vector<std::pair<std::string, std::string>>& added) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "LPT1=", 5) != 0) env.emplace_back(*entry);
  }
  for (const auto& [name, value] : added) env.push_back(name + "=" + value);
  return env;
}

void execInFolder(const std::string& binary, const std::vector<std::string>& args,
                  const ScratchDir& dir, const std::vector<std::string>& env) {
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  if (chdir(dir.path().c_str()) != 0) _exit(126);
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  signal(SIGPIPE, SIG_DFL);
  execve(binary.c_str(), argv.data(), envp.data());
  _exit(127);
}

int exitStatusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

namespace {

// Feeds the input and drains both outputs until the child closes them or time runs out.
bool pump(int in, int out, int err, const std::string& input, RunResult& result,
          std::chrono::steady_clock::time_point deadline) {
  size_t written = 0;
  if (input.empty()) {
    close(in);
    in = -1;
  }
  while (out >= 0 || err >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    char buffer[65536];
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        (k == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[k].fd);
        (k == 0 ? out : err) = -1;
      }
    }
    if (in >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = ::write(in, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 && errno != EINTR && errno != EAGAIN) written = input.size();
      if (written == input.size()) {
        close(in);
        in = -1;
      }
    }
  }
  if (in >= 0) close(in);
  return true;
}

}  // namespace

RunResult runProgram(const std::string& binary, const ScratchDir& dir, const RunOptions& options) {
  return runProgram(binary, {}, dir, options);
}

RunResult runProgram(const std::string& binary, const std::vector<std::string>& args,
                     const ScratchDir& dir, const RunOptions& options) {
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
    throw std::runtime_error("pipe failed");
  }
  const auto env = programEnvironment(options.env);
  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execInFolder(binary, args, dir, env);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  if (!pump(in[1], out[0], err[0], options.input, result, deadline)) {
    result.timedOut = true;
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  result.status = exitStatusOf(status);
  return result;
}

std::string installed(const std::string& command, const std::string& package) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string file = folder + "/" + command;
    if (access(file.c_str(), X_OK) == 0) return file;
  }
  throw std::runtime_error(command + " is not installed (Debian package " + package + ")");
}


bool isAddress(const std::string& text, std::size_t at) {
  if (text.size() < at + 9 || text[at + 4] != ':') return false;
  for (std::size_t i = 0; i < 9; ++i) {
    const char c = text[at + i];
    if (i != 4 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::string withoutAddress(std::string out) {
  const std::string label = " at address ";
  for (auto at = out.find(label); at != std::string::npos; at = out.find(label, at + 1)) {
    if (isAddress(out, at + label.size())) out.replace(at + label.size(), 9, "HHHH:HHHH");
  }
  return out;
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string visible(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    switch (c) {
      case '\n': shown += "\\n\n"; break;
      case '\r': shown += "\\r"; break;
      case '\f': shown += "\\f"; break;
      case '\a': shown += "\\a"; break;
      default:
        if (c < 32 || c == 127) {
          char code[8];
          std::snprintf(code, sizeof code, "\\x%02x", c);
          shown += code;
        } else {
          shown += static_cast<char>(c);
        }
    }
  }
  return shown;
}

std::string golden(const std::string& name, const std::string& actual) {
  const std::string file = std::string(GOLDEN_DIR) + "/" + name;
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << actual;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return "(missing golden file " + file + ")";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
