// The one error funnel: every run-time error of the system ends here.
#pragma once

#include <stdexcept>
#include <string_view>

namespace suite {

// Hands `message` to the installed handler, with the calling site as the place that failed.
[[noreturn]] void fatalError(std::string_view message);

// The same for an operation that fails on behalf of its caller (a checked sum, say): `site` is
// the code address of the place in the formula that failed.
[[noreturn]] void fatalErrorAt(std::string_view message, const void* site);

// What a fatal error does: start-up installs the report on the screen and the end of the
// program; tests install one that throws. A handler must not return. Before any is installed,
// a fatal error writes its message on standard error and aborts. Returns the handler it
// replaces.
using FatalErrorHandler = void (*)(std::string_view message, const void* site);
FatalErrorHandler setFatalErrorHandler(FatalErrorHandler handler);

// A fatal report of the number model ("Overflow", "Division by zero"), thrown where the program
// must go on: a file checked, a design tried, a report for a script.
struct NumberFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// While it lives, fatal errors throw NumberFailure; the handler before it is put back after.
class NumberFailuresThrown {
 public:
  NumberFailuresThrown();
  ~NumberFailuresThrown();
  NumberFailuresThrown(const NumberFailuresThrown&) = delete;
  NumberFailuresThrown& operator=(const NumberFailuresThrown&) = delete;

 private:
  FatalErrorHandler replaced_;
};

}  // namespace suite
