// Program start, chaining to the next program of the suite, and the normal end.
#include "common/progctl.h"

#include <string>

#include "common/console.h"
#include "common/fatal.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/screen.h"

namespace {

// DOS names: letters count as upper case; a name without an extension runs as ".EXE".
std::string programFileName(std::string_view name) {
  std::string file;
  for (char c : name) file += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (file.find('.') == std::string::npos) file += ".EXE";
  return file;
}

}  // namespace

void startUp() {
  platform::startProcess();
  screen().setWidth(platform::screenWidth());
  clearScreen();
}

void startProgram(std::string_view name) {
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) {
    fatalError("Bad file number");
  }
  const std::optional<std::string> found = platform::findFile(programFileName(name));
  if (!found) fatalError("File not found");
  flushPrinterLine();
  printLineEnd(screen());
  if (platform::replaceProcess(*found) == platform::ExecFailure::OutOfMemory) {
    fatalError("Out of memory");
  }
  printLineEnd(screen());
  printItem(screen(), "Error in EXE file", Then::LineEnd);
  platform::exitProgram(1);
}

void endProgram() {
  flushPrinterLine();
  printLineEnd(screen());
  platform::exitProgram(0);
}
