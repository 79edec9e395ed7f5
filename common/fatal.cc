// The one error funnel: every run-time error of the system ends here.
#include "common/fatal.h"

#include <cstdint>
#include <cstdio>

#include "common/console.h"
#include "platform/process.h"

extern "C" const char __executable_start;

namespace {

bool throwForTests = false;

// The failing site as an offset from the program's load address, so the same failure in the
// same build always shows the same address.
std::string addressOf(const void* site) {
  auto offset = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(site) -
                                           reinterpret_cast<std::uintptr_t>(&__executable_start));
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", offset >> 16, offset & 0xFFFF);
  return text;
}

}  // namespace

void throwOnFatalErrorForTests() { throwForTests = true; }

[[gnu::noinline]] void fatalError(std::string_view message) {
  fatalErrorAt(message, __builtin_return_address(0));
}

void fatalErrorAt(std::string_view message, const void* site) {
  if (throwForTests) throw FatalErrorThrown{std::string(message), site};
  Channel& channel = screen();
  channel.endLine();
  // One text written character by character: it wraps at the width, without the item rule.
  channel.writeCharacters(std::string(message) + " at address " + addressOf(site));
  channel.endLine();
  platform::exitProgram(1);
}
