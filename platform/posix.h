// What the POSIX files of the platform share among themselves; nothing outside platform/ uses it.
#pragma once

#include <signal.h>

namespace platform {

// Terminal: standard input in non-canonical mode without echo while the program runs.
void setKeyboardMode();
// Puts standard input back as it was found, and sets the raw mode again after a stop. Both are
// safe in a signal handler.
void restoreTerminal();
void resumeKeyboardMode();

// Screen: writes out what is buffered; false when standard output refuses it (nothing more is
// written to it then).
bool tryFlushScreen();

// Signals: the handlers of the process, installed at start and again after a failed exec.
void installSignalHandlers();
// Every signal back to its default action, with an empty mask (before exec).
void defaultSignals();
// The mask to wait for a key with: the break, blocked at all other times, gets through only
// while the keyboard is waited for.
const sigset_t& keyWaitMask();
// While a line is typed: a continue that comes then asks for the prompt line again.
void markLineInput(bool open);
// Each flag is cleared when taken.
bool takeBreakFlag();
bool takeResumedFlag();

}  // namespace platform
