// Number text both ways: the system's one layout for writing, its one syntax for reading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/number.h"

namespace suite {

enum class NumberKind { Integer, Single, Double };

// The decimal digits of a magnitude: magnitude = 0.d1...dn x 10^point, no trailing zeros.
struct DecimalDigits {
  std::string digits;
  int point = 0;
  friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

// A finite magnitude times 10^scale, rounded to the nearest whole number (ties to even) from its
// exact binary value, for |scale| at most 27 and a result below 2^64.
std::uint64_t scaledToNearest(double magnitude, int scale);

// A positive magnitude's digits rounded once to `count` significant digits (1 to 767), to the
// nearest, ties to even, from the exact binary value; trailing zeros kept.
DecimalDigits roundedDigits(double magnitude, int count);

// Digits first: a positive magnitude rounded to P + 1 significant digits (ties to even, from
// the exact binary value), then to P digits (half up, with carry).
DecimalDigits decimalDigits(double magnitude, int precision);

// Layout second: sign position, then plain or exponent form ("E" single, "D" double); the
// Integer kind is always plain.
std::string layoutNumber(bool negative, const DecimalDigits& digits, NumberKind kind);

// The number text of a value: sign position and digits, no trailing blank. A Single value is
// first rounded to the nearest 24-bit mantissa; an Integer value is a whole number.
std::string formatNumber(double value, NumberKind kind);

// Reads the characters of one field as a number of the given kind (the programs read Double).
// Ends the program with "Overflow" for a decimal exponent above 38, a value beyond the range or
// an "&" number wider than 16 bits; anything else that is not a number reads as 0. The written
// value is rounded once to Double or Single (to the nearest, ties to even); Integer takes the
// whole number nearest the Double (ties to even), "Overflow" outside -32768 to 32767.
Real parseNumber(std::string_view field, NumberKind kind = NumberKind::Double);

}  // namespace suite
