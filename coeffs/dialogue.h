// The closing question of coeffs, and the printer copy of an answered prompt.
#pragma once

#include <string_view>

#include "common/number.h"

namespace suite {

// With printerFlag 1: one printer line of the prompt text followed by the answer.
void copyAnswerToPrinter(Real printerFlag, std::string_view prompt, std::string_view answer);

// "ANOTHER PROBLEM? Y/N  ": "Y" or "y" starts "CHOOSE", any other answer ends the program.
[[noreturn]] void askAnotherProblem(Real printerFlag);

}  // namespace suite
