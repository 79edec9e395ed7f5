// Numbers with a fixed count of decimals, as std::to_chars writes them, appended to a text.
#include "qr/fixedtext.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qr {

namespace {

constexpr int kMostDecimals = 10;
// Below this size, the value times 10^kMostDecimals, rounded, fits 64 bits.
constexpr double kShortWayBelow = 1e8;
constexpr std::uint64_t kPowersOfTen[] = {1,         10,         100,         1000,
                                          10000,     100000,     1000000,     10000000,
                                          100000000, 1000000000, 10000000000};

void appendByToChars(std::string& text, double value, int decimals) {
  char digits[400];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  text.append(digits, end);
}

// Writes the decimal digits of `value` backwards from `end`, at least `width` of them; the
// first written.
char* digitsBefore(char* end, std::uint64_t value, int width) {
  char* at = end;
  do {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (end - at < width) *--at = '0';
  return at;
}

}  // namespace

void appendFixed(std::string& text, double value, int decimals) {
  if (!(std::abs(value) < kShortWayBelow) || decimals < 0 || decimals > kMostDecimals) {
    return appendByToChars(text, value, decimals);
  }
  // The value is mantissa * 2^exponent exactly, and times 10^decimals an exact whole number
  // over a power of two: the quotient rounded on its exact remainder.
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t(1) << 52);
  const int shift = 1075 - (biased == 0 ? 1 : biased);  // at least 27 below kShortWayBelow
  const unsigned __int128 scaled =
      static_cast<unsigned __int128>(mantissa) * kPowersOfTen[decimals];
  std::uint64_t rounded = 0;
  if (shift < 128) {
    const unsigned __int128 quotient = scaled >> shift;
    const unsigned __int128 remainder = scaled - (quotient << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    rounded = static_cast<std::uint64_t>(quotient);
    if (remainder > half || (remainder == half && (rounded & 1) != 0)) ++rounded;
  }
  // Written backwards: the decimals, the point, the whole part, the sign.
  char digits[48];
  char* const end = digits + sizeof digits;
  char* at = end;
  if (decimals > 0) {
    at = digitsBefore(at, rounded % kPowersOfTen[decimals], decimals);
    *--at = '.';
  }
  at = digitsBefore(at, rounded / kPowersOfTen[decimals], 1);
  if (std::signbit(value)) *--at = '-';
  text.append(at, end);
}

}  // namespace qr
