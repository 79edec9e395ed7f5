// The entry of choose: the options, the check of a filter file, or the dialogue.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "choose/check.h"
#include "choose/dialogue.h"
#include "choose/options.h"
#include "choose/output.h"
#include "choose/suite_design.h"
#include "common/arguments.h"
#include "common/progctl.h"
#include "common/reports.h"
#include "platform/posix_devices.h"

namespace suite {
namespace {

constexpr ProgramUsage kUsage{"choose", "Designs a filter from its requirement."};

[[noreturn]] void finish(std::FILE* stream, const std::string& text, int status) {
  const bool written = std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
  std::exit(written ? status : 1);
}

[[noreturn]] void designFromOptions(const ChooseRequest& request) {
  synthesis::Design design;
  try {
    design = designForSuite(request.requirement);
  } catch (const synthesis::DesignError& error) {
    finish(stderr, "choose: " + std::string(error.what()) + "\n", 2);
  }
  platform::startFileWriter("choose");
  platform::PosixFileSystem files;
  const std::optional<std::string> requirementName = requirementFileName(files, request.output);
  const DesignFilesAnswer answer = writeDesignFiles(files, design, request.printer, request.output);
  if (answer.error != platform::FileError::None) {
    finish(stderr, "choose: " + answer.failed + ": " + std::string(fileReport(answer.error)) + "\n",
           1);
  }
  finish(stdout,
         "choose: order " + std::to_string(*design.achieved.order) + ", " +
             std::to_string(design.filter.sections.size()) +
             (design.filter.sections.size() == 1 ? " section: " : " sections: ") + request.output +
             (requirementName ? " and " + *requirementName : std::string()) + " written\n",
         0);
}

[[noreturn]] void checkFromOptions(const ChooseRequest& request) {
  const std::string& name = request.checkFile;
  platform::PosixFileSystem files;
  std::string contents;
  if (const platform::FileError error = files.readWholeFile(name, contents);
      error != platform::FileError::None) {
    finish(stderr, "choose: " + name + ": " + std::string(fileReport(error)) + "\n", 2);
  }
  std::optional<synthesis::Requirement> requirement;
  std::string requirementText, requirementNote;
  const platform::FileError requirementError = files.readWholeFile(name + ".REQ", requirementText);
  if (requirementError == platform::FileError::None) {
    try {
      requirement = synthesis::parseRequirement(requirementText);
    } catch (const synthesis::RequirementError& error) {
      requirementNote = "warning: " + name + ".REQ: " + error.what() + "\n";
    }
  } else if (requirementError != platform::FileError::NotFound) {
    requirementNote =
        "warning: " + name + ".REQ: " + std::string(fileReport(requirementError)) + "\n";
  }
  const CheckReport report = checkFilterFile(name, contents, requirement);
  const int status = report.status == 0 && !requirementNote.empty() ? 1 : report.status;
  finish(stdout, report.text + requirementNote, status);
}

}  // namespace
}  // namespace suite

int main(int argc, char** argv) {
  using namespace suite;
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ChooseRequest request = readChooseArguments(arguments);
  switch (request.mode) {
    case ChooseMode::Help:
      finish(stdout, chooseUsageText(), 0);
    case ChooseMode::Version:
      finish(stdout, versionText(kUsage), 0);
    case ChooseMode::Refuse:
      finish(stderr, "choose: " + request.problem + "\n", 2);
    case ChooseMode::Design:
      designFromOptions(request);
    case ChooseMode::Check:
      checkFromOptions(request);
    case ChooseMode::Dialogue:
      break;
  }
  platform::PosixDevices posix("choose", platform::BreakTaken::AtOnce);
  startUp(posix.devices());
  runChooseDialogue();
}
