// A small program on the frame alone, for the whole-program tests of channels, prompts, errors
// and chaining. Each argument is one step, "name:argument", run in order; then a normal end.
//   text: line: tab: end clear int: single: double:   on the screen (line: ends the line)
//   ptext: pline: ptab: pend psingle:                  on the printer
//   pfill:N      N printer lines of 79 characters
//   prompt:P     promptLine(P), the item shown as [item] on its own line
//   fatal:M  chain:NAME  stop  break (a Ctrl-Break while computing)
//   bigenv:N     an environment variable of N characters (too much for the next program)
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "common/console.h"
#include "common/fatal.h"
#include "common/progctl.h"
#include "platform/posix_devices.h"

namespace suite {
namespace {

Real number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
int whole(const std::string& text) { return std::atoi(text.c_str()); }

void fillPrinter(int lines) {
  const std::string row(79, 'X');
  for (int i = 0; i < lines; ++i) printItem(printer(), row, Then::LineEnd);
}

void showPrompt(const std::string& prompt) {
  const std::string item = promptLine(prompt);
  printItem(screen(), "[" + item + "]", Then::LineEnd);
}

using Step = std::function<void(const std::string&)>;

const std::map<std::string, Step>& steps() {
  static const std::map<std::string, Step> table{
      {"text", [](const std::string& a) { printItem(screen(), a); }},
      {"line", [](const std::string& a) { printItem(screen(), a, Then::LineEnd); }},
      {"tab", [](const std::string& a) { printTab(screen(), whole(a)); }},
      {"end", [](const std::string&) { printLineEnd(screen()); }},
      {"clear", [](const std::string&) { clearScreen(); }},
      {"int", [](const std::string& a) { printItem(screen(), integer(whole(a))); }},
      {"single", [](const std::string& a) { printItem(screen(), single(number(a))); }},
      {"double", [](const std::string& a) { printItem(screen(), doublePrecision(number(a))); }},
      {"ptext", [](const std::string& a) { printItem(printer(), a); }},
      {"pline", [](const std::string& a) { printItem(printer(), a, Then::LineEnd); }},
      {"ptab", [](const std::string& a) { printTab(printer(), whole(a)); }},
      {"pend", [](const std::string&) { printLineEnd(printer()); }},
      {"psingle", [](const std::string& a) { printItem(printer(), single(number(a))); }},
      {"pfill", [](const std::string& a) { fillPrinter(whole(a)); }},
      {"prompt", showPrompt},
      {"fatal", [](const std::string& a) { fatalError(a); }},
      {"chain", [](const std::string& a) { startProgram(a); }},
      {"stop", [](const std::string&) { endProgram(); }},
      {"break", [](const std::string&) { kill(getpid(), SIGINT); }},
      {"bigenv", [](const std::string& a) { setenv("FILLER", std::string(whole(a), 'f').c_str(), 1); }},
  };
  return table;
}

}  // namespace
}  // namespace suite

int main(int argc, char** argv) {
  platform::PosixDevices posix("frameprobe");
  suite::startUp(posix.devices());
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    const std::size_t colon = step.find(':');
    const std::string name = step.substr(0, colon);
    const std::string argument = colon == std::string::npos ? "" : step.substr(colon + 1);
    const auto found = suite::steps().find(name);
    if (found == suite::steps().end()) suite::fatalError("Unknown step " + name);
    found->second(argument);
  }
  suite::endProgram();
}
