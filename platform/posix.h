// What the POSIX files of the platform share among themselves; nothing outside platform/ uses it.
#pragma once

#include <signal.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

// Terminal: standard input in non-canonical mode without echo while the program runs.
void setKeyboardMode();
// Puts standard input back as it was found, and sets the raw mode again after a stop. Both are
// safe in a signal handler.
void restoreTerminal();
void resumeKeyboardMode();

// Signals: the handlers of the process, installed at start and again after a failed exec.
void installSignalHandlers();
// Before the handlers are installed: the break ends the program at any moment, not only at a
// prompt, as the ending signals do.
void takeBreakAtOnce();
// Every signal but the break back to its default action, with an empty mask (before exec).
void defaultSignals();
// The mask to wait for a key with: the break, blocked at all other times, gets through only
// while the keyboard is waited for.
const sigset_t& keyWaitMask();
// While a line is typed: a continue that comes then asks for the prompt line again.
void markLineInput(bool open);
// Each flag is cleared when taken.
bool takeBreakFlag();
bool takeResumedFlag();

// Files: the failure that an operating-system error number stands for when a file is created
// or written (a missing directory is a bad name there).
FileError fileErrorOf(int osError);
std::optional<std::string> findFile(std::string_view name);
FileError readWholeFile(const std::string& name, std::string& contents);
// One results file at a time, kept where the signal path finds it.
FileError openResultsFile(std::string_view name);
FileError writeResultsFile(std::string_view bytes);
FileError closeResultsFile();
void beginResultsFiles(std::vector<ResultsFileText> files);
ResultsFilesAnswer finishResultsFiles();
void abandonResultsFiles();
ResultsFilesAnswer writeResultsFiles(std::vector<ResultsFileText> files);
// Safe to call from a signal handler.
void discardUnfinishedFiles();
// The temporary files are named after the program that writes them: ".PROGRAM-XXXXXX".
void nameTemporaryFiles(std::string_view program);

}  // namespace platform
