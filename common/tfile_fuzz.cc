// Fuzz target: the filter file reader and the number syntax on arbitrary bytes.
//
// A fatal report is an ordinary outcome; a crash, a hang or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/fatal.h"
#include "common/numtext.h"
#include "common/tfile.h"

namespace {

struct Reported {};

[[noreturn]] void throwReport(std::string_view, const void*) { throw Reported{}; }

template <typename Step>
void untilReported(Step step) {
  try {
    step();
  } catch (const Reported&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool reportsThrow = (suite::setFatalErrorHandler(throwReport), true);
  (void)reportsThrow;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  untilReported([&] { suite::parseNumber(text); });
  // Every field of the text, up to "Input past end": each call takes at least one byte.
  untilReported([&] {
    suite::FieldReader reader(text);
    for (;;) reader.next();
  });
  untilReported([&] { suite::parseTransferFunction(text, true); });
  return 0;
}
