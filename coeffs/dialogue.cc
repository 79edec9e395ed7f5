// The closing question of coeffs, and the printer copy of an answered prompt.
#include "coeffs/dialogue.h"

#include <string>

#include "common/console.h"
#include "common/progctl.h"

namespace suite {

void copyAnswerToPrinter(Real printerFlag, std::string_view prompt, std::string_view answer) {
  if (printerFlag != 1) return;
  printItem(printer(), prompt);
  printItem(printer(), answer, Then::LineEnd);
}

void askAnotherProblem(Real printerFlag) {
  constexpr std::string_view kPrompt = "ANOTHER PROBLEM? Y/N  ";
  const std::string anotherAnswer = promptLine(kPrompt);
  copyAnswerToPrinter(printerFlag, kPrompt, anotherAnswer);
  if (anotherAnswer == "Y" || anotherAnswer == "y") startProgram("CHOOSE");
  endProgram();
}

}  // namespace suite
