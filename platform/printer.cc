// The printer's rules over a port and a clock.
#include "platform/printer.h"

#include <algorithm>

namespace platform {

// `bytes` are the waiting ones from the start: each line of them has the whole answer time from
// the moment the printer has taken the line before it.
PrinterStatus LinePrinter::send(std::string_view bytes, std::size_t& linesTaken) {
  TimePoint deadline = clock_.now() + answerTime_;
  std::size_t taken = 0;
  auto nextEnd = lineEnds_.begin();
  linesTaken = 0;
  while (taken < bytes.size()) {
    const PrinterPort::Sent sent = port_.send(bytes.substr(taken));
    switch (sent.answer) {
      case PrinterPort::Answer::Taken: {
        taken += sent.count;
        const auto firstOpen = std::upper_bound(nextEnd, lineEnds_.end(), taken);
        if (firstOpen != nextEnd) deadline = clock_.now() + answerTime_;
        nextEnd = firstOpen;
        linesTaken = static_cast<std::size_t>(nextEnd - lineEnds_.begin());
        break;
      }
      case PrinterPort::Answer::Busy: {
        const Milliseconds left = timeUntil(clock_, deadline);
        if (left.count() == 0) return PrinterStatus::Timeout;
        port_.awaitReady(left);  // the next send tells whether it takes characters again
        break;
      }
      case PrinterPort::Answer::NoSpace: return PrinterStatus::OutOfPaper;
      case PrinterPort::Answer::Failed: return PrinterStatus::Fault;
    }
  }
  return PrinterStatus::Ready;
}

// A failure drops the waiting lines and is remembered, so that closing the printer sends
// nothing more.
PrinterStatus LinePrinter::recordFailure(PrinterStatus status) {
  if (status != PrinterStatus::Ready) {
    failed_ = true;
    waiting_.clear();
    lineEnds_.clear();
  }
  return status;
}

PrinterStatus LinePrinter::write(std::string_view bytes) {
  if (!open_) {
    open_ = port_.open();
    if (!open_) {
      recordFailure(PrinterStatus::Timeout);
      return PrinterStatus::Timeout;
    }
  }
  waiting_.append(bytes);
  return PrinterStatus::Ready;
}

void LinePrinter::endLine() {
  if (open_) lineEnds_.push_back(waiting_.size());
}

PrinterStatus LinePrinter::sendFirst(std::size_t count, std::size_t& linesTaken) {
  linesTaken = 0;
  if (!open_ || count == 0) return PrinterStatus::Ready;
  const PrinterStatus status =
      recordFailure(send(std::string_view(waiting_).substr(0, count), linesTaken));
  if (status == PrinterStatus::Ready) {
    waiting_.erase(0, count);
    lineEnds_.clear();
  }
  return status;
}

PrinterStatus LinePrinter::sendEndedLines(std::size_t& linesTaken) {
  return sendFirst(lineEnds_.empty() ? 0 : lineEnds_.back(), linesTaken);
}

PrinterStatus LinePrinter::flush() {
  std::size_t linesTaken = 0;
  return sendFirst(waiting_.size(), linesTaken);
}

void LinePrinter::close() {
  if (!open_) return;
  if (!failed_) flush();
  port_.close();
  open_ = false;
}

}  // namespace platform
