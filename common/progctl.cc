// Program start, chaining to the next program of the suite, and the normal end.
#include "common/progctl.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/console.h"
#include "common/fatal.h"
#include "common/reports.h"

extern "C" const char __executable_start;

namespace suite {

namespace {

// DOS names: letters count as upper case; a name without an extension runs as ".EXE".
std::string programFileName(std::string_view name) {
  std::string file;
  for (char c : name) file += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (file.find('.') == std::string::npos) file += ".EXE";
  return file;
}

// The failing site as an offset from the program's load address, so the same failure in the
// same build always shows the same address.
std::string addressOf(const void* site) {
  auto offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(site) -
                                           reinterpret_cast<std::uintptr_t>(&__executable_start));
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", offset >> 16, offset & 0xFFFF);
  return text;
}

[[noreturn]] void reportAndEnd(std::string_view message, const void* site) {
  Channel& channel = screen();
  channel.endLine();
  // One text written character by character: it wraps at the width, without the item rule.
  channel.writeCharacters(std::string(message) + " at address " + addressOf(site));
  channel.endLine();
  endWith(1);
}

}  // namespace

void startUp(const platform::Devices& devices) {
  useDevices(devices);
  setFatalErrorHandler(reportAndEnd);
  screen().setWidth(devices.screen.width());
  clearScreen();
}

void startProgram(std::string_view name) {
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) {
    fatalError("Bad file number");
  }
  platform::Devices& d = devices();
  const std::optional<std::string> found = d.files.findFile(programFileName(name));
  if (!found) fatalError(fileReport(platform::FileError::NotFound));
  flushPrinterLine();
  printLineEnd(screen());
  if (!d.screen.flush()) endWith(1);
  d.printer.close();
  d.keyboard.restoreTerminal();
  if (d.loader.replaceProcess(*found) == platform::ExecFailure::OutOfMemory) {
    fatalError("Out of memory");
  }
  printLineEnd(screen());
  printItem(screen(), "Error in EXE file", Then::LineEnd);
  endWith(1);
}

void endProgram() {
  flushPrinterLine();
  printLineEnd(screen());
  endWith(0);
}

}  // namespace suite
