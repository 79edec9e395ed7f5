// The printer: lines sent as they end, a printer that stops taking characters timed out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace platform {

enum class PrinterStatus { Ready, Timeout, Fault, OutOfPaper };

class Printer {
 public:
  virtual ~Printer() = default;
  // Opens the printer at its first use and adds `bytes` to the current line. A failure to open
  // it is a Timeout.
  virtual PrinterStatus write(std::string_view bytes) = 0;
  // Sends the current line: Timeout when the printer does not take it within the answer time,
  // OutOfPaper when there is no space, Fault for any other failure.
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

// The printer's rules over a port and a clock: one line at a time, the answer time measured
// from the start of the line, and a failure remembered so that closing sends nothing more.
class LinePrinter : public Printer {
 public:
  LinePrinter(PrinterPort& port, Clock& clock, Milliseconds answerTime = kPrinterAnswerTime)
      : port_(port), clock_(clock), answerTime_(answerTime) {}

  PrinterStatus write(std::string_view bytes) override;
  PrinterStatus flush() override;
  void close() override;

 private:
  PrinterStatus send(std::string_view bytes);
  PrinterStatus recordFailure(PrinterStatus status);

  PrinterPort& port_;
  Clock& clock_;
  Milliseconds answerTime_;
  bool open_ = false;
  bool failed_ = false;
  std::string line_;
};

}  // namespace platform
