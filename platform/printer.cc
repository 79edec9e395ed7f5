// The printer's rules over a port and a clock.
#include "platform/printer.h"

namespace platform {

PrinterStatus LinePrinter::send(std::string_view bytes) {
  const TimePoint deadline = clock_.now() + answerTime_;
  while (!bytes.empty()) {
    const PrinterPort::Sent sent = port_.send(bytes);
    switch (sent.answer) {
      case PrinterPort::Answer::Taken:
        bytes.remove_prefix(sent.count);
        break;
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

// A failure drops the line and is remembered, so that closing the printer sends nothing more.
PrinterStatus LinePrinter::recordFailure(PrinterStatus status) {
  if (status != PrinterStatus::Ready) {
    failed_ = true;
    line_.clear();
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
  line_.append(bytes);
  return PrinterStatus::Ready;
}

PrinterStatus LinePrinter::flush() {
  if (!open_ || line_.empty()) return PrinterStatus::Ready;
  const PrinterStatus status = recordFailure(send(line_));
  line_.clear();
  return status;
}

void LinePrinter::close() {
  if (!open_) return;
  if (!failed_) flush();
  port_.close();
  open_ = false;
}

}  // namespace platform
