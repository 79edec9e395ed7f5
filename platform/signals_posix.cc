// Signals: Ctrl-Break, stop and continue, the ending signals, and the defaults before exec.
#include "platform/posix.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

volatile sig_atomic_t breakFlag = 0;
volatile sig_atomic_t resumedFlag = 0;
volatile sig_atomic_t lineInputOpen = 0;
sigset_t waitMask;
bool breakEndsAtOnce = false;

void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a key read in progress returns at once
  sigaction(signal, &action, nullptr);
}

void unblock(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Ends the process by the signal's own default action, after the terminal is restored.
void raiseDefault(int signal) {
  ::signal(signal, SIG_DFL);
  unblock(signal);
  raise(signal);
}

void onBreak(int) { breakFlag = 1; }

void onStop(int) {
  const int saved = errno;
  restoreTerminal();
  raiseDefault(SIGTSTP);
  // Continued (or never stopped, in an orphaned process group): raw mode again, and stop the
  // same way next time.
  resumeKeyboardMode();
  handle(SIGTSTP, onStop);
  errno = saved;
}

void onContinue(int) {
  resumeKeyboardMode();
  if (lineInputOpen) resumedFlag = 1;
}

// On the main thread alone: it holds the ending signals off while a results file comes into
// being or goes into place, and a thread of the program's work would not wait for that. A
// signal that reaches another thread is sent on to it.
bool onMainThread(int signal) {
  if (gettid() == getpid()) return true;
  tgkill(getpid(), getpid(), signal);
  return false;
}

// Before an end by a signal: the terminal as it was found, no temporary file left.
void leaveNothingBehind() {
  restoreTerminal();
  discardUnfinishedFiles();
}

void onEnd(int signal) {
  if (!onMainThread(signal)) return;
  leaveNothingBehind();
  raiseDefault(signal);
}

// The break of a program that takes it at any moment: the same end as at a prompt, the
// shell's status of a program ended by it.
void onBreakAtOnce(int signal) {
  if (!onMainThread(signal)) return;
  leaveNothingBehind();
  static constexpr char kBreak[] = "\n*Break*\n";
  (void)!write(STDOUT_FILENO, kBreak, sizeof kBreak - 1);
  _exit(128 + SIGINT);
}

const sigset_t& breakOnly() {
  static const sigset_t set = [] {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    return s;
  }();
  return set;
}

bool take(volatile sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

}  // namespace

void takeBreakAtOnce() { breakEndsAtOnce = true; }

void installSignalHandlers() {
  ::signal(SIGPIPE, SIG_IGN);  // a closed pipe or printer shows as a failed write
  handle(SIGTSTP, onStop);
  handle(SIGCONT, onContinue);
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) handle(signal, onEnd);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  if (breakEndsAtOnce) {
    handle(SIGINT, onBreakAtOnce);
    sigprocmask(SIG_UNBLOCK, &set, &waitMask);
  } else {
    // The break is taken only while a key is awaited: blocked elsewhere, it stays pending, and
    // ppoll lets it in without a gap between testing the flag and waiting.
    handle(SIGINT, onBreak);
    sigprocmask(SIG_BLOCK, &set, &waitMask);
  }
  sigdelset(&waitMask, SIGINT);
}

void defaultSignals() {
  // A break still pending from computing is dropped. The break itself stays caught, and the
  // exec sets it to its default action: a Ctrl-C during the hand-over is taken here and goes
  // unanswered, or reaches the next program, and never ends this one on the way.
  handle(SIGINT, onBreak);
  const timespec now{0, 0};
  while (sigtimedwait(&breakOnly(), nullptr, &now) == SIGINT) {
  }
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP && signal != SIGINT) ::signal(signal, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

const sigset_t& keyWaitMask() { return waitMask; }

void markLineInput(bool open) {
  lineInputOpen = open;
  if (!open) resumedFlag = 0;
}

// A break that came while the program computed is still pending (blocked): taken here, as a
// wait whose input is already there would not let it in.
bool takeBreakFlag() {
  sigset_t pending;
  sigpending(&pending);
  if (sigismember(&pending, SIGINT)) {
    const timespec now{0, 0};
    if (sigtimedwait(&breakOnly(), nullptr, &now) == SIGINT) return true;
  }
  return take(breakFlag);
}
bool takeResumedFlag() { return take(resumedFlag); }

}  // namespace platform
