// The command line of the suite's programs: they take no arguments but --help and --version.
#include "common/arguments.h"

#include <cstdio>
#include <cstdlib>

namespace suite {

ArgumentRequest readArguments(const std::vector<std::string_view>& arguments) {
  if (arguments.empty()) return ArgumentRequest::Run;
  if (arguments.size() > 1) return ArgumentRequest::Refuse;
  if (arguments[0] == "--help") return ArgumentRequest::Help;
  if (arguments[0] == "--version") return ArgumentRequest::Version;
  return ArgumentRequest::Refuse;
}

std::string usageText(const ProgramUsage& usage) {
  const std::string name(usage.name);
  return "Usage: " + name + "\n" +
         "       " + name + " --help | --version\n" +
         std::string(usage.summary) + "\n" +
         "Run it in the folder that holds TFILE; it takes no arguments. See " + name + "(1).\n";
}

std::string versionText(const ProgramUsage& usage) {
  return std::string(usage.name) + " " + SUITE_VERSION + "\n";
}

namespace {

// Ends the process once `text` is out; a text that cannot be written ends it with status 1.
[[noreturn]] void writeAndExit(std::FILE* stream, const std::string& text, int status) {
  const bool written = std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
  std::exit(written ? status : 1);
}

}  // namespace

void handleArguments(int argc, char** argv, const ProgramUsage& usage) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  switch (readArguments(arguments)) {
    case ArgumentRequest::Run: return;
    case ArgumentRequest::Help: writeAndExit(stdout, usageText(usage), 0);
    case ArgumentRequest::Version: writeAndExit(stdout, versionText(usage), 0);
    case ArgumentRequest::Refuse: writeAndExit(stderr, usageText(usage), 2);
  }
}

}  // namespace suite
