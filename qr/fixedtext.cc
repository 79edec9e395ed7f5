// Numbers with a fixed count of decimals, as std::to_chars writes them, appended to a text.
#include "qr/fixedtext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/numtext.h"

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

// "00" to "99", two digits at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// Writes the decimal digits of `value` backwards from `end`, at least `width` of them; the
// first written.
char* digitsBefore(char* end, std::uint64_t value, int width) {
  char* at = end;
  while (value >= 100) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (value >= 10) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * value], 2);
  } else {
    *--at = static_cast<char>('0' + value);
  }
  while (end - at < width) *--at = '0';
  return at;
}

}  // namespace

void appendFixed(std::string& text, double value, int decimals) {
  if (!(std::abs(value) < kShortWayBelow) || decimals < 0 || decimals > kMostDecimals) {
    return appendByToChars(text, value, decimals);
  }
  const std::uint64_t rounded = suite::scaledToNearest(std::abs(value), decimals);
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
