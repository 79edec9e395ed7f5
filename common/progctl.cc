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

namespace {

// The hand-over: the screen, the printer and the terminal closed, then `exec`; the report when
// it returns.
template <typename Exec>
[[noreturn]] void handOver(Exec exec) {
  platform::Devices& d = devices();
  flushPrinterLine();
  printLineEnd(screen());
  if (!d.screen.flush()) endWith(1);
  d.printer.close();
  d.keyboard.restoreTerminal();
  if (exec(d.loader) == platform::ExecFailure::OutOfMemory) fatalError(kOutOfMemory);
  printLineEnd(screen());
  printItem(screen(), "Error in EXE file", Then::LineEnd);
  endWith(1);
}

}  // namespace

void startProgram(std::string_view name) {
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) {
    fatalError("Bad file number");
  }
  const std::optional<std::string> found = devices().files.findFile(programFileName(name));
  if (!found) fatalError(fileReport(platform::FileError::NotFound));
  handOver([&](platform::Loader& loader) { return loader.replaceProcess(*found); });
}

void startSuiteProgram(std::string_view name) {
  const std::optional<std::string> installed = devices().loader.installedProgram(name);
  if (!installed) startProgram(name);
  handOver([&](platform::Loader& loader) {
    return loader.replaceProcessAt(*installed, std::string(name));
  });
}

std::vector<std::string> linkSuitePrograms(const std::vector<std::string_view>& names) {
  platform::Devices& d = devices();
  std::vector<std::string> made;
  for (std::string_view name : names) {
    const std::string link = programFileName(name);
    if (d.files.findFile(link)) continue;
    const std::optional<std::string> installed = d.loader.installedProgram(name);
    if (installed && d.files.createSymbolicLink(*installed, link) == platform::FileError::None) {
      made.push_back(link);
    }
  }
  return made;
}

void endProgram(int status) {
  flushPrinterLine();
  printLineEnd(screen());
  endWith(status);
}

}  // namespace suite
