// The one error funnel: every run-time error of the system ends here.
#include "common/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace suite {

namespace {

FatalErrorHandler handler = nullptr;

[[noreturn]] void throwNumberFailure(std::string_view message, const void*) {
  throw NumberFailure(std::string(message));
}

}  // namespace

FatalErrorHandler setFatalErrorHandler(FatalErrorHandler newHandler) {
  const FatalErrorHandler replaced = handler;
  handler = newHandler;
  return replaced;
}

NumberFailuresThrown::NumberFailuresThrown()
    : replaced_(setFatalErrorHandler(throwNumberFailure)) {}

NumberFailuresThrown::~NumberFailuresThrown() { setFatalErrorHandler(replaced_); }

[[gnu::noinline]] void fatalError(std::string_view message) {
  fatalErrorAt(message, __builtin_return_address(0));
}

void fatalErrorAt(std::string_view message, const void* site) {
  if (handler) handler(message, site);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace suite
