// The devices of a POSIX process: standard output and input, LPT1, the current folder, exec.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/loader.h"
#include "platform/printer.h"
#include "platform/screen.h"

namespace platform {

class SystemClock : public Clock {
 public:
  TimePoint now() override { return std::chrono::steady_clock::now(); }
};

// Standard output, buffered.
class PosixScreen : public Screen {
 public:
  PosixScreen();
  bool isTerminal() const override { return terminal_; }
  int width() const override;
  bool write(std::string_view bytes) override;
  bool clear() override;
  bool flush() override;
  std::size_t written() const override { return written_; }
  std::size_t buffered() const override { return buffer_.size(); }
  void takeBack(std::size_t written) override;

 private:
  bool terminal_;
  bool lost_ = false;  // set once standard output has refused a write
  std::string buffer_;
  std::size_t written_ = 0;
};

// Standard input, with the break and the stop and continue of the process's signals.
class PosixKeyPort : public KeyPort {
 public:
  PosixKeyPort();
  bool isTerminal() const override { return terminal_; }
  Wait wait(std::optional<Milliseconds> limit) override;
  Read read(unsigned char& byte) override;
  bool takeBreak() override;
  bool takeResumed() override;
  void markLineInput(bool open) override;
  void restoreTerminal() override;

 private:
  bool terminal_;
  int fd_;
};

// The file or device named by LPT1, else LPT1.TXT in the current directory.
class PosixPrinterPort : public PrinterPort {
 public:
  bool open() override;
  Sent send(std::string_view bytes) override;
  void awaitReady(Milliseconds limit) override;
  void close() override;

 private:
  int fd_ = -1;
};

class PosixFileSystem : public FileSystem {
 public:
  std::optional<std::string> findFile(std::string_view name) override;
  FileError readWholeFile(const std::string& name, std::string& contents) override;
  FileError openResultsFile(std::string_view name) override;
  FileError writeResultsFile(std::string_view bytes) override;
  FileError closeResultsFile() override;
  void beginResultsFiles(std::vector<ResultsFileText> files) override;
  ResultsFilesAnswer finishResultsFiles() override;
  void abandonResultsFiles() override;
  void discardUnfinishedFiles() override;
  FileError createSymbolicLink(const std::string& target, const std::string& linkName) override;
  bool isCharacterDevice(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
};

class PosixLoader : public Loader {
 public:
  // `program` is the name the hand-over gives the next program as kStartedBy.
  explicit PosixLoader(std::string_view program) : program_(program) {}
  ExecFailure replaceProcess(const std::string& fileName) override;
  ExecFailure replaceProcessAt(const std::string& path, const std::string& name) override;
  std::optional<std::string> installedProgram(std::string_view name) override;
  std::optional<std::string> startedBy() override;

 protected:
  void endProcess(int status) override;

 private:
  std::string program_;
};

// The start of a program that writes its files without a dialogue or the console: its
// temporary files named, the break and the ending signals answered (the temporary files
// removed, every target as it was).
void startFileWriter(std::string_view program);

// The real devices, created once by a program's entry. Creating them is the start of the
// process: any closed descriptor 0 to 2 opened on /dev/null, the signal handlers, standard
// input in raw mode when it is a terminal. `program` names the temporary files it writes.
enum class BreakTaken { AtPrompts, AtOnce };

class PosixDevices {
 public:
  explicit PosixDevices(std::string_view program, BreakTaken breakTaken = BreakTaken::AtPrompts);
  PosixDevices(const PosixDevices&) = delete;
  PosixDevices& operator=(const PosixDevices&) = delete;

  Devices devices() { return {screen_, keyboard_, printer_, files_, loader_}; }

 private:
  struct ProcessStart {
    ProcessStart(std::string_view program, BreakTaken breakTaken);
  };

  ProcessStart start_;  // first, before any device looks at its descriptor
  SystemClock clock_;
  PosixScreen screen_;
  PosixKeyPort keyPort_;
  PortKeyboard keyboard_{keyPort_, clock_};
  PosixPrinterPort printerPort_;
  LinePrinter printer_{printerPort_, clock_};
  PosixFileSystem files_;
  PosixLoader loader_;
};

}  // namespace platform
