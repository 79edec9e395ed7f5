// The one error funnel: every run-time error of the system ends here.
#pragma once

#include <string>
#include <string_view>

// Reports `message` on the screen in the system's one-line form (a line end, the message,
// " at address ", HHHH:HHHH, a line end), closes all files and ends the program with status 1.
// The address is the offset of the calling site from the program's load address.
[[noreturn]] void fatalError(std::string_view message);

// The same report for an operation that fails on behalf of its caller (a checked sum, say):
// `site` is the code address the report shows, the place in the formula that failed.
[[noreturn]] void fatalErrorAt(std::string_view message, const void* site);

// What a test sees instead of the ending: the message of the report and its site.
struct FatalErrorThrown {
  std::string message;
  const void* site;
};

// Tests of pure logic call this once: from then on fatalError writes nothing and throws
// FatalErrorThrown instead of ending the program.
void throwOnFatalErrorForTests();
