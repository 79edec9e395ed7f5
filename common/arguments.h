// The command line of the suite's programs: they take no arguments but --help and --version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace suite {

// What a program says about itself in its usage text.
struct ProgramUsage {
  std::string_view name;     // as typed at the command line, e.g. "design1"
  std::string_view summary;  // one sentence: what the program does
};

enum class ArgumentRequest { Run, Help, Version, Refuse };

// `arguments` are the words after the program's name.
ArgumentRequest readArguments(const std::vector<std::string_view>& arguments);

std::string usageText(const ProgramUsage& usage);
std::string versionText(const ProgramUsage& usage);

// Called first thing in main. Returns when the program is to run; otherwise ends the process
// before the program touches the terminal, the printer or TFILE: the usage or the version on
// standard output with status 0, or, for any other argument, the usage on standard error with
// status 2 (status 1 when the text cannot be written).
void handleArguments(int argc, char** argv, const ProgramUsage& usage);

}  // namespace suite
