// The command line of choose: the requirement as options, --check FILE, --help, --version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "synthesis/requirement.h"

namespace suite {

enum class ChooseMode { Dialogue, Design, Check, Help, Version, Refuse };

struct ChooseRequest {
  ChooseMode mode = ChooseMode::Dialogue;
  synthesis::Requirement requirement;
  bool printer = false;
  std::string output = "TFILE";  // the filter file; the requirement goes to output + ".REQ"
  std::string checkFile;
  std::string problem;  // for Refuse: one line naming what is wrong
};

// `arguments` are the words after the program's name. No words: the dialogue. A requirement's
// consistency is checked by the design, not here.
ChooseRequest readChooseArguments(const std::vector<std::string_view>& arguments);

std::string chooseUsageText();

}  // namespace suite
