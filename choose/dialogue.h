// The dialogue of choose: the requirement asked for on the screen, the design shown, the files
// written and the next program started.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace suite {

// A typed answer as a number: the suite's number text without anything after it ("1O00" is
// none); nothing for anything else.
std::optional<double> answerNumber(std::string_view answer);

// The whole dialogue; ends by starting the program chosen or with the normal end.
[[noreturn]] void runChooseDialogue();

}  // namespace suite
