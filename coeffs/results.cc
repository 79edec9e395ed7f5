// The results file: its layout, and the dialogue that names and writes it.
#include "coeffs/results.h"

#include <string_view>

#include "coeffs/dialogue.h"
#include "common/console.h"
#include "common/fatal.h"
#include "common/reports.h"

namespace suite {

namespace {

constexpr char kEndOfFileMark = 0x1A;
constexpr std::string_view kSavePrompt =
    "IF YOU WISH TO SAVE THE RESULTS IN A FILE, TYPE FILENAME OR HIT RETURN ";

// A file channel's destination: the file's text, collected whole before it is written.
class TextSink : public Sink {
 public:
  void write(std::string_view characters) override { text_ += characters; }
  void lineEnd() override { text_ += "\r\n"; }
  // Closing a written file adds the end-of-file mark.
  std::string close() { return text_ + kEndOfFileMark; }

 private:
  std::string text_;
};

void printLine(Channel& file, NumberItem number) { printItem(file, number, Then::LineEnd); }

void printCoefficients(Channel& file, const ComplexPolynomial& polynomial) {
  for (int k = 0; k < polynomial.count; ++k) printLine(file, doublePrecision(polynomial.re[k]));
}

// A root list as read, real part then imaginary part of each entry.
void printRoots(Channel& file, int count, Real (TransferFunction::*re)(int) const,
                Real (TransferFunction::*im)(int) const, const TransferFunction& filter) {
  for (int i = 1; i <= count; ++i) {
    printLine(file, doublePrecision((filter.*re)(i)));
    printLine(file, doublePrecision((filter.*im)(i)));
  }
}

void failOn(platform::FileError error) {
  if (error != platform::FileError::None) fatalError(fileReport(error));
}

}  // namespace

std::string resultsFileText(const TransferFunction& filter, const ComplexPolynomial& numerator,
                            const ComplexPolynomial& denominator) {
  TextSink sink;
  Channel file(sink, 0);
  printLine(file, integer(filter.domainCode > 1 ? 1 : 0));
  printLine(file, doublePrecision(filter.overallGain()));
  printLine(file, doublePrecision(filter.zeroCount));
  printLine(file, doublePrecision(filter.poleCount));
  printCoefficients(file, numerator);
  printCoefficients(file, denominator);
  printItem(file, "NOTEOF", Then::LineEnd);
  printLine(file, doublePrecision(filter.freqScale));
  printRoots(file, rootCount(filter.zeroCount), &TransferFunction::zeroRe,
             &TransferFunction::zeroIm, filter);
  printRoots(file, rootCount(filter.poleCount), &TransferFunction::poleRe,
             &TransferFunction::poleIm, filter);
  return sink.close();
}

void saveResults(const TransferFunction& filter, const ComplexPolynomial& numerator,
                 const ComplexPolynomial& denominator) {
  const std::string resultsFileName = promptLine(kSavePrompt);
  copyAnswerToPrinter(filter.printerFlag, kSavePrompt, resultsFileName);
  if (resultsFileName.empty()) return;
  // Everything that can be told from the name and the target fails before the screen changes.
  platform::FileSystem& files = devices().files;
  sendPrinterLines();
  failOn(files.openResultsFile(resultsFileName));
  printLineEnd(screen());
  failOn(files.writeResultsFile(resultsFileText(filter, numerator, denominator)));
  failOn(files.closeResultsFile());
}

}  // namespace suite
