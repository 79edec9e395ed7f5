// A real terminal for whole-program tests: a tmux pane of a chosen size, driven from the test.
#include "tests/terminal_tmux.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// `text` in single quotes for sh.
std::string quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

std::vector<std::string> splitRows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

void pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

TmuxTerminal::TmuxTerminal(const ScratchDir& dir, int columns, int rows)
    : dir_(dir), columns_(columns), rows_(rows) {
  dir_.write("tmux.conf", "set -g status off\n");
  // The pane waits for its script, so that the output log misses nothing.
  tmux({"new-session", "-d", "-s", "t", "-x", std::to_string(columns_), "-y",
        std::to_string(rows_), "-c", dir_.path(),
        "while [ ! -e go ]; do sleep 0.02; done; . ./pane.sh"});
  tmux({"pipe-pane", "-o", "-t", "t", "cat > " + quoted(dir_.pathOf("output.log"))});
}

TmuxTerminal::~TmuxTerminal() {
  try {
    tmux({"kill-server"});
  } catch (const std::exception&) {
    // The server is gone already.
  }
}

std::string TmuxTerminal::tmux(const std::vector<std::string>& arguments) const {
  static const std::string binary = installed("tmux", "tmux");
  std::vector<std::string> all{"-S", dir_.pathOf("tmux.socket"), "-f", dir_.pathOf("tmux.conf")};
  all.insert(all.end(), arguments.begin(), arguments.end());
  RunOptions options;
  options.env = {{"TERM", "xterm"}};
  options.timeoutSeconds = 20;
  const RunResult result = runProgram(binary, all, dir_, options);
  if (result.status != 0) {
    throw std::runtime_error("tmux " + arguments.front() + " failed: " + result.err);
  }
  return result.out;
}

void TmuxTerminal::run(const std::string& script) {
  if (started_) throw std::logic_error("one command per terminal");
  started_ = true;
  dir_.write("pane.sh", script);
  dir_.write("go", "");
}

void TmuxTerminal::start(const std::string& program, const std::vector<std::string>& arguments) {
  std::string command = quoted(program);
  for (const auto& argument : arguments) command += " " + quoted(argument);
  // The shell's own reports (such as a child ended by a signal) go to a file, not the pane.
  run("exec 3>&2 2>shell.log\n"
      "stty -g > modes.before\n"
      "sh -c 'echo $$ > pid; exec \"$@\"' sh " + command + " 2>&3\n"
      "echo $? > status\n"
      "stty -g > modes.after\n"
      "exec sleep 100000\n");
}

void TmuxTerminal::show(const std::string& file) {
  run("cat " + quoted(file) + "\necho $? > status\nexec sleep 100000\n");
}

void TmuxTerminal::type(const std::string& bytes) {
  std::vector<std::string> arguments{"send-keys", "-t", "t", "-H"};
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", c);
    arguments.emplace_back(hex);
  }
  tmux(arguments);
}

std::vector<std::string> TmuxTerminal::screen() {
  return splitRows(tmux({"capture-pane", "-p", "-t", "t"}));
}

int TmuxTerminal::cursorColumn() {
  return std::stoi(tmux({"display-message", "-p", "-t", "t", "#{cursor_x}"}));
}

int TmuxTerminal::cursorRow() {
  return std::stoi(tmux({"display-message", "-p", "-t", "t", "#{cursor_y}"}));
}

std::string TmuxTerminal::modesNow() {
  static const std::string stty = installed("stty", "coreutils");
  std::string tty = tmux({"display-message", "-p", "-t", "t", "#{pane_tty}"});
  if (!tty.empty() && tty.back() == '\n') tty.pop_back();
  const RunResult result = runProgram(stty, {"-g", "-F", tty}, dir_);
  if (result.status != 0) throw std::runtime_error("stty -F " + tty + " failed: " + result.err);
  std::string modes = result.out;
  if (!modes.empty() && modes.back() == '\n') modes.pop_back();
  return modes;
}

bool TmuxTerminal::waitFor(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    pause(20);
  }
}

bool TmuxTerminal::waitForEnd(double seconds) {
  if (!waitFor([this] { return !running(); }, seconds)) return false;
  // The pane may still be drawing the last bytes: wait until the screen holds still.
  std::vector<std::string> before = screen();
  for (int settled = 0; settled < 5;) {
    pause(40);
    std::vector<std::string> now = screen();
    settled = now == before ? settled + 1 : 0;
    before = std::move(now);
  }
  return true;
}

bool TmuxTerminal::running() const { return !dir_.exists("status"); }

std::string TmuxTerminal::fileText(const std::string& name) const {
  if (!dir_.exists(name)) return "";
  std::string text = dir_.read(name);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

int TmuxTerminal::processId() const {
  const std::string text = fileText("pid");
  return text.empty() ? -1 : std::stoi(text);
}

int TmuxTerminal::status() const {
  const std::string text = fileText("status");
  return text.empty() ? -1 : std::stoi(text);
}

std::string TmuxTerminal::modesBefore() const { return fileText("modes.before"); }
std::string TmuxTerminal::modesAfter() const { return fileText("modes.after"); }
std::string TmuxTerminal::output() const {
  return dir_.exists("output.log") ? dir_.read("output.log") : "";
}

std::string TmuxTerminal::rows(const std::vector<std::string>& screen) {
  std::string text;
  for (const auto& row : screen) text += "|" + row + "\n";
  return text;
}

std::string lastRow(const std::vector<std::string>& screen) {
  for (auto row = screen.rbegin(); row != screen.rend(); ++row) {
    if (!row->empty()) return *row;
  }
  return "";
}
