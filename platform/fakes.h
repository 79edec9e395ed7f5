// Stand-ins for the devices in tests: a clock that moves only when told, a screen and a printer
// that keep what they get, keys on a script, a folder in memory, and a loader that throws.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/loader.h"
#include "platform/printer.h"
#include "platform/screen.h"

namespace platform {

class FakeClock : public Clock {
 public:
  TimePoint now() override { return now_; }
  void advance(Milliseconds step) { now_ += step; }
  // The time since the clock was made.
  Milliseconds elapsed() const {
    return std::chrono::duration_cast<Milliseconds>(now_ - TimePoint{});
  }

 private:
  TimePoint now_{};
};

// Keeps what is written, a clear shown as "<CLS>". A screen told to refuse refuses every
// write, clear and flush from then on.
class FakeScreen : public Screen {
 public:
  bool isTerminal() const override { return terminal; }
  int width() const override { return columns; }
  bool write(std::string_view bytes) override;
  bool clear() override;
  bool flush() override;
  // In the units of `text`; nothing waits, so nothing is sent before its time.
  std::size_t written() const override { return text.size(); }
  std::size_t buffered() const override { return 0; }
  void takeBack(std::size_t written) override { text.resize(written); }

  bool terminal = false;
  int columns = kFullWidth;
  bool refuse = false;
  std::string text;
  int flushes = 0;
};

// Keys on a script of the fake clock: bytes, breaks and continues, each arriving at its time
// (counted from the clock's start; the script in order of time).
class ScriptedKeyPort : public KeyPort {
 public:
  explicit ScriptedKeyPort(FakeClock& clock) : clock_(clock) {}

  void type(std::string_view bytes, Milliseconds at = Milliseconds(0));
  // Ctrl-C: the break, and the terminal's flush of a byte that has arrived but is unread.
  void pressBreak(Milliseconds at);
  // A byte that the wait wakes for and a Ctrl-C then takes away before it is read.
  void typeTakenByBreak(unsigned char byte, Milliseconds at);
  // A stop and continue of the program.
  void continueAfterStop(Milliseconds at);

  bool isTerminal() const override { return terminal; }
  Wait wait(std::optional<Milliseconds> limit) override;
  Read read(unsigned char& byte) override;
  bool takeBreak() override;
  bool takeResumed() override;
  void markLineInput(bool open) override;
  void restoreTerminal() override { restored = true; }

  bool terminal = false;
  bool restored = false;

 private:
  enum class Kind { Byte, Break, TakenByBreak, Continue };
  struct Arrival {
    Milliseconds at;
    Kind kind;
    unsigned char byte = 0;
  };
  bool due() const;

  FakeClock& clock_;
  std::deque<Arrival> script_;
  bool breakPending_ = false;
  bool resumed_ = false;
  bool lineOpen_ = false;
};

// Keeps the printed bytes. A status set in `failWith` is answered by the next write, flush, or
// send of ended lines.
class FakePrinter : public Printer {
 public:
  PrinterStatus write(std::string_view bytes) override;
  void endLine() override { linesWaiting = true; }
  // A failure here takes none of the ended lines.
  PrinterStatus sendEndedLines(std::size_t& linesTaken) override;
  PrinterStatus flush() override;
  void close() override { closed = true; }

  // The bytes as lines: each "\r\n" shown as "\n", a lone "\r" as "<CR>", a lone "\n" as "<LF>".
  std::string text() const;

  std::string bytes;
  PrinterStatus failWith = PrinterStatus::Ready;
  bool linesWaiting = false;  // ended lines not yet sent
  int flushes = 0;
  bool closed = false;
};

// A printer port that takes `capacity` bytes and then no more; its waits pass on the clock.
class StalledPrinterPort : public PrinterPort {
 public:
  StalledPrinterPort(FakeClock& clock, std::size_t capacity) : clock_(clock), room_(capacity) {}
  bool open() override { return true; }
  Sent send(std::string_view bytes) override;
  void awaitReady(Milliseconds limit) override { clock_.advance(limit); }
  void close() override {}

  std::string taken;

 private:
  FakeClock& clock_;
  std::size_t room_;
};

// Files in memory, found by their exact names. The results file is kept in `files` once
// closed; an error set for a step is answered by that step.
class FakeFileSystem : public FileSystem {
 public:
  std::optional<std::string> findFile(std::string_view name) override;
  FileError readWholeFile(const std::string& name, std::string& contents) override;
  FileError openResultsFile(std::string_view name) override;
  FileError writeResultsFile(std::string_view bytes) override;
  FileError closeResultsFile() override;
  // The first failure set fails the first file, and nothing is written.
  void beginResultsFiles(std::vector<ResultsFileText> texts) override;
  ResultsFilesAnswer finishResultsFiles() override;
  void abandonResultsFiles() override { begun_.clear(); }
  void discardUnfinishedFiles() override;
  // A link is kept in `links` and, so that it is found like a file, in `files` empty.
  FileError createSymbolicLink(const std::string& target, const std::string& linkName) override;
  bool isCharacterDevice(const std::string& name) override { return devices.count(name) > 0; }
  bool sameFile(const std::string& a, const std::string& b) override { return a == b; }

  std::map<std::string, std::string> files;
  std::map<std::string, std::string> links;
  std::set<std::string> devices;
  FileError failOpen = FileError::None, failWrite = FileError::None,
            failClose = FileError::None, failRead = FileError::None;
  bool discarded = false;

 private:
  std::optional<std::string> resultsName_;
  std::string resultsBytes_;
  std::vector<ResultsFileText> begun_;
};

// What a fake loader's exit throws.
struct ProgramEnded {
  int status;
};
// What a fake loader throws for a program that starts.
struct ProgramReplaced {
  std::string fileName;
};

// Starts the program unless `failWith` is set; ends by throwing.
class FakeLoader : public Loader {
 public:
  ExecFailure replaceProcess(const std::string& fileName) override;
  // Records the path as `attempted` and throws it like replaceProcess.
  ExecFailure replaceProcessAt(const std::string& path, const std::string& name) override;
  std::optional<std::string> installedProgram(std::string_view name) override;
  std::optional<std::string> startedBy() override { return handedOverBy; }

  std::map<std::string, std::string> installed;  // name -> path of the programs beside this one
  std::optional<std::string> handedOverBy;
  std::optional<ExecFailure> failWith;
  std::string attempted;

 protected:
  void endProcess(int status) override;
};

// One set of stand-ins: the screen and printer keep text, keys come from the script on the
// clock (a pipe unless made a terminal), the files are in memory.
struct FakeDevices {
  Devices devices() { return {screen, keyboard, printer, files, loader}; }

  FakeClock clock;
  FakeScreen screen;
  ScriptedKeyPort keyPort{clock};
  PortKeyboard keyboard{keyPort, clock};
  FakePrinter printer;
  FakeFileSystem files;
  FakeLoader loader;
};

}  // namespace platform
