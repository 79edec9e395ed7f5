// A real terminal for whole-program tests: a tmux pane of a chosen size, driven from the test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/harness/program_run.h"

// One tmux server of its own in a scratch folder, with one pane of `columns` x `rows`. The
// pane runs a command in that folder after `start`, and its output bytes are logged.
class TmuxTerminal {
 public:
  TmuxTerminal(const ScratchDir& dir, int columns, int rows);
  ~TmuxTerminal();
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  // Runs `program` with `arguments` in the pane: the terminal modes are saved with `stty -g`
  // before it and after it (modesBefore, modesAfter), its process id is in processId() while
  // it runs, its exit status in status() afterwards; the pane then stays open and silent.
  void start(const std::string& program, const std::vector<std::string>& arguments = {});
  // Shows a file's bytes in the pane, as a terminal renders them.
  void show(const std::string& file);

  // Bytes typed into the pane's terminal, each write as given.
  void type(const std::string& bytes);

  // The pane's rows as shown (trailing blanks removed), and the cursor (0-based).
  std::vector<std::string> screen();
  int cursorColumn();
  int cursorRow();
  // The terminal modes of the pane's terminal right now, as `stty -g` writes them.
  std::string modesNow();

  // Waits up to `seconds` for `condition`; false when it never held.
  bool waitFor(const std::function<bool()>& condition, double seconds = 10);
  // Waits for the command of `start` to end; false on a timeout.
  bool waitForEnd(double seconds = 30);
  bool running() const;

  int processId() const;
  int status() const;
  std::string modesBefore() const;
  std::string modesAfter() const;
  // Every byte the pane's command wrote to the terminal so far.
  std::string output() const;

  // The rows of a screen as one text, one row a line, for failure messages.
  static std::string rows(const std::vector<std::string>& screen);

 private:
  std::string tmux(const std::vector<std::string>& arguments) const;
  void run(const std::string& script);
  std::string fileText(const std::string& name) const;

  const ScratchDir& dir_;
  int columns_;
  int rows_;
  bool started_ = false;
};

// The last row of `screen` that holds anything.
std::string lastRow(const std::vector<std::string>& screen);
