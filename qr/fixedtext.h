// Numbers with a fixed count of decimals, as std::to_chars writes them, appended to a text.
#pragma once

#include <string>

namespace qr {

// `value` with `decimals` digits after the point (none and no point for 0), rounded exactly
// as std::to_chars(..., std::chars_format::fixed, decimals) rounds it: to the nearest, ties
// to even, the sign kept for a negative value that rounds to zero. The tables and pictures
// write thousands of them, so the usual sizes take a short way on whole numbers.
void appendFixed(std::string& text, double value, int decimals);

}  // namespace qr
