// Number texts as typed or found in a filter file, judged before the suite's reader takes them.
#pragma once

#include <string_view>

namespace suite {

// A number as the suite writes one and nothing else: a sign, digits with at most one point
// (at least one digit), and an exponent of "E" or "D" with digits ("-.7O71068" is none).
bool isCleanNumber(std::string_view text);

// Whether the suite's reader stops at this field with "Overflow": a written decimal exponent
// above 38, a value beyond the number range, or an "&" number wider than 16 bits.
bool overflowsReader(std::string_view text);

}  // namespace suite
