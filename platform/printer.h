// The printer: ended lines sent together, each within its own answer time; a printer that stops
// taking characters timed out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace platform {

enum class PrinterStatus { Ready, Timeout, Fault, OutOfPaper };

class Printer {
 public:
  virtual ~Printer() = default;
  // Opens the printer at its first use and adds `bytes` to the current line. A failure to open
  // it is a Timeout.
  virtual PrinterStatus write(std::string_view bytes) = 0;
  // Ends the current line: it waits, with the lines ended before it, for the next send.
  virtual void endLine() = 0;
  // Sends the ended lines, in one piece where the printer takes it: Timeout when the printer
  // does not take a line within the answer time from the end of the line before it, OutOfPaper
  // when there is no space, Fault for any other failure; `linesTaken` tells how many it took
  // whole. The current line stays open.
  virtual PrinterStatus sendEndedLines(std::size_t& linesTaken) = 0;
  // Sends the ended lines and then the current one, by the same rules.
  virtual PrinterStatus flush() = 0;
  // Sends what is left (failures ignored) and closes the printer; nothing after a fault.
  virtual void close() = 0;
};

// The connection a printer's lines go out on: a file or device, or a stand-in in tests.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual bool open() = 0;
  enum class Answer { Taken, Busy, NoSpace, Failed };
  struct Sent {
    Answer answer;
    std::size_t count = 0;  // of the bytes, when Taken
  };
  // Hands over as many of `bytes` as the printer takes now, without waiting.
  virtual Sent send(std::string_view bytes) = 0;
  // Waits at most `limit` for the printer to take characters again; it may return sooner.
  virtual void awaitReady(Milliseconds limit) = 0;
  virtual void close() = 0;
};

// How long a printer may refuse characters before the line is given up as a Timeout.
inline constexpr Milliseconds kPrinterAnswerTime{5000};

// The printer's rules over a port and a clock: the answer time measured from the start of each
// line, and a failure remembered so that closing sends nothing more.
class LinePrinter : public Printer {
 public:
  LinePrinter(PrinterPort& port, Clock& clock, Milliseconds answerTime = kPrinterAnswerTime)
      : port_(port), clock_(clock), answerTime_(answerTime) {}

  PrinterStatus write(std::string_view bytes) override;
  void endLine() override;
  PrinterStatus sendEndedLines(std::size_t& linesTaken) override;
  PrinterStatus flush() override;
  void close() override;

 private:
  // Sends the first `count` bytes of the waiting ones and drops them; `linesTaken` as above.
  PrinterStatus sendFirst(std::size_t count, std::size_t& linesTaken);
  PrinterStatus send(std::string_view bytes, std::size_t& linesTaken);
  PrinterStatus recordFailure(PrinterStatus status);

  PrinterPort& port_;
  Clock& clock_;
  Milliseconds answerTime_;
  bool open_ = false;
  bool failed_ = false;
  std::string waiting_;                // the ended lines, then the current one
  std::vector<std::size_t> lineEnds_;  // where each ended line ends in waiting_
};

}  // namespace platform
