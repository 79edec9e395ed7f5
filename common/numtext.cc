// Number text both ways: digits first, layout second; and the one reading syntax.
#include "common/numtext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "common/fatal.h"

namespace suite {

namespace {

int precisionOf(NumberKind kind) { return kind == NumberKind::Single ? 7 : 16; }

void removeTrailingZeros(std::string& digits) {
  digits.erase(digits.find_last_not_of('0') + 1);
}

// Adds one unit in the last place of a digit string; a carry out of the first digit makes
// the string one digit longer ("999" becomes "1000").
void incrementDigits(std::string& digits) {
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
    if (*digit != '9') {
      ++*digit;
      return;
    }
    *digit = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The significant digits of a double's exact decimal expansion, at most.
constexpr int kExactDoubleDigits = 767;

// The digits of a whole number of `count` digits (at most 9).
std::string digitsOf(std::uint32_t number, int count) {
  char digits[9];
  for (int i = count - 1; i >= 0; --i, number /= 10) {
    digits[i] = static_cast<char>('0' + number % 10);
  }
  return std::string(digits, static_cast<std::size_t>(count));
}

// Powers of 5 whose product with any double's 53-bit mantissa fits in 128 bits.
constexpr int kLargestFivePower = 27;

template <std::size_t N>
constexpr std::array<std::uint64_t, N> powersOf(std::uint64_t base) {
  std::array<std::uint64_t, N> powers{1};
  for (std::size_t n = 1; n < N; ++n) powers[n] = powers[n - 1] * base;
  return powers;
}

constexpr auto kFivePowers = powersOf<kLargestFivePower + 1>(5);
constexpr auto kTenPowers = powersOf<11>(10);

// The powers of ten that doubles hold exactly.
constexpr int kLargestExactTenPower = 22;
constexpr auto kExactTenPowers = [] {
  std::array<double, kLargestExactTenPower + 1> powers{1};
  for (std::size_t n = 1; n < powers.size(); ++n) powers[n] = powers[n - 1] * 10;
  return powers;
}();

// The short way, for a product below 2^52 with an exact power of ten: the product is p + e
// exactly (e by a fused multiply-add), and p's part above floor(p), less a half, is a multiple
// of p's unit in the last place, which is larger than |e| unless that part is nought: the
// comparison with the half is decided by its sign, and by e's only at a tie of p.
std::optional<std::uint64_t> scaledToNearestShortWay(double magnitude, int scale) {
  if (scale < 0 || scale > kLargestExactTenPower) return std::nullopt;
  const double power = kExactTenPowers[static_cast<std::size_t>(scale)];
  const double product = magnitude * power;
  if (!(product < 0x1p52)) return std::nullopt;
  const double error = std::fma(magnitude, power, -product);
  const double whole = std::floor(product);
  const double aboveHalf = (product - whole) - 0.5;
  const auto rounded = static_cast<std::uint64_t>(whole);
  const bool up = aboveHalf > 0 ||
                  (aboveHalf == 0 && (error > 0 || (error == 0 && (rounded & 1) != 0)));
  return rounded + up;
}

}  // namespace

// The magnitude is mantissa * 2^binaryExponent exactly, so times 10^scale it is a quotient of
// whole numbers (mantissa bits and powers of 2 and 5), rounded on its exact remainder.
std::uint64_t scaledToNearest(double magnitude, int scale) {
  if (const auto shortWay = scaledToNearestShortWay(magnitude, scale)) return *shortWay;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  const int exponentField = static_cast<int>(bits >> 52 & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (mantissa == 0 && exponentField == 0) return 0;
  if (exponentField != 0) mantissa |= std::uint64_t{1} << 52;
  int binaryExponent = std::max(exponentField, 1) - 1075;
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  binaryExponent += zeros;

  using Wide = unsigned __int128;
  Wide numerator = mantissa;
  Wide denominator = 1;
  if (scale >= 0) {
    numerator *= kFivePowers[static_cast<std::size_t>(scale)];
  } else {
    denominator = kFivePowers[static_cast<std::size_t>(-scale)];
  }
  const int twos = binaryExponent + scale;
  if (twos >= 0) {
    numerator <<= twos;
  } else if (-twos + std::bit_width(static_cast<std::uint64_t>(denominator)) >= 127) {
    return 0;  // below half a unit: the numerator has at most 116 bits
  } else {
    denominator <<= -twos;
  }
  const Wide quotient = numerator / denominator;
  const Wide twiceRest = (numerator - quotient * denominator) * 2;
  const bool up = twiceRest > denominator || (twiceRest == denominator && (quotient & 1) != 0);
  return static_cast<std::uint64_t>(quotient) + up;
}

namespace {

// roundedDigits by whole-number arithmetic into `number`, for a normal magnitude whose first
// `count` (at most 9) digits lie within 10^27 of its units; false elsewhere.
bool roundedDigitsNearby(double magnitude, int count, DecimalDigits& number) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  const int exponentField = static_cast<int>(bits >> 52);
  if (count > 9 || exponentField == 0 || exponentField == 0x7FF) return false;
  // The power of 10 of the first digit: that of 2^(exponentField - 1023), or one more, which
  // the digits it gives then tell (78913 / 2^18 is just below log10(2)).
  int point = ((exponentField - 1023) * 78913) >> 18;
  const std::uint64_t lowest = kTenPowers[static_cast<std::size_t>(count - 1)];
  const std::uint64_t limit = kTenPowers[static_cast<std::size_t>(count)];
  for (int tries = 0; tries < 3; ++tries) {
    const int scale = count - 1 - point;
    if (scale > kLargestFivePower || scale < -kLargestFivePower) return false;
    const std::uint64_t digits = scaledToNearest(magnitude, scale);
    if (digits < lowest) {
      --point;
    } else if (digits > limit) {
      ++point;
    } else {
      // Rounded up into one digit more, it is 10...0 at the next power.
      const bool carried = digits == limit;
      number.digits = digitsOf(static_cast<std::uint32_t>(carried ? lowest : digits), count);
      number.point = point + 1 + carried;
      return true;
    }
  }
  return false;
}

// The digits of a whole number (an integer value), trailing zeros removed.
DecimalDigits wholeDigits(double magnitude) {
  char text[320];  // the 309 digits of the largest double
  const char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, 0).ptr;
  std::string digits(text, static_cast<std::size_t>(end - text));
  const int point = static_cast<int>(digits.size());
  removeTrailingZeros(digits);
  return {digits, point};
}

void appendPlainForm(std::string& text, const DecimalDigits& number) {
  const std::string& digits = number.digits;
  const int count = static_cast<int>(digits.size());
  const int point = number.point;
  if (point <= 0) {
    text.append(1, '.').append(static_cast<std::size_t>(-point), '0').append(digits);
  } else if (point < count) {
    text.append(digits, 0, static_cast<std::size_t>(point)).append(1, '.');
    text.append(digits, static_cast<std::size_t>(point));
  } else {
    text.append(digits).append(static_cast<std::size_t>(point - count), '0');
  }
}

void appendExponentForm(std::string& text, const DecimalDigits& number, char letter) {
  text += number.digits.front();
  if (number.digits.size() > 1) text.append(1, '.').append(number.digits, 1);
  const int exponent = number.point - 1;
  const int magnitude = std::abs(exponent);
  text += letter;
  text += exponent >= 0 ? '+' : '-';
  if (magnitude < 10) text += '0';
  char exponentDigits[4];
  char* const end =
      std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, magnitude).ptr;
  text.append(exponentDigits, end);
}

}  // namespace

// Near the units by whole numbers, elsewhere by to_chars with a precision (which rounds
// correctly).
DecimalDigits roundedDigits(double magnitude, int count) {
  DecimalDigits number;
  if (roundedDigitsNearby(magnitude, count, number)) return number;
  char text[kExactDoubleDigits + 16];  // "d.", the other digits, "e+308"
  char* const end = std::to_chars(text, text + sizeof text, magnitude,
                                  std::chars_format::scientific, count - 1)
                        .ptr;
  char* const exponentAt = std::find(text, end, 'e');
  int exponent = 0;
  const char* exponentText = exponentAt + 1;
  std::from_chars(exponentText + (*exponentText == '+'), end, exponent);
  number.digits.assign(1, text[0]);
  if (count > 1) number.digits.append(text + 2, exponentAt);
  number.point = exponent + 1;
  return number;
}

DecimalDigits decimalDigits(double magnitude, int precision) {
  DecimalDigits number = roundedDigits(magnitude, precision + 1);
  const bool roundUp = number.digits.back() >= '5';
  number.digits.pop_back();
  if (roundUp) {
    incrementDigits(number.digits);
    // A carry into a new first digit moves the point; the extra digit is a zero.
    if (static_cast<int>(number.digits.size()) > precision) {
      number.digits.pop_back();
      ++number.point;
    }
  }
  removeTrailingZeros(number.digits);
  return number;
}

std::string layoutNumber(bool negative, const DecimalDigits& digits, NumberKind kind) {
  std::string text(1, negative ? '-' : ' ');
  const int precision = precisionOf(kind);
  const int count = static_cast<int>(digits.digits.size());
  if (kind == NumberKind::Integer ||
      (digits.point <= precision && digits.point - count >= -precision)) {
    appendPlainForm(text, digits);
  } else {
    appendExponentForm(text, digits, kind == NumberKind::Single ? 'E' : 'D');
  }
  return text;
}

std::string formatNumber(double value, NumberKind kind) {
  if (kind == NumberKind::Single) value = roundToSingleMantissa(value);
  if (value == 0) return " 0";
  const double magnitude = std::fabs(value);
  const DecimalDigits digits = kind == NumberKind::Integer
                                   ? wholeDigits(magnitude)
                                   : decimalDigits(magnitude, precisionOf(kind));
  return layoutNumber(value < 0, digits, kind);
}

namespace {

// A decimal number as written: whole-number digits (no leading zeros) times 10^exponent.
struct DecimalText {
  bool negative = false;
  std::string digits;
  long long exponent = 0;
};

// Larger written exponents read as this one; it keeps the sums below from overflowing.
constexpr long long kExponentCap = 1'000'000'000;

bool isDigit(char character) { return character >= '0' && character <= '9'; }

bool isDropped(char character) {
  return character == ' ' || character == '\t' || character == '\n';
}

// The characters of a field that count: blanks, tabs and line feeds dropped, letters in
// upper case. The field itself when it is written so already, else a copy in `copy`.
std::string_view significantCharacters(std::string_view field, std::string& copy) {
  const bool asWritten = std::none_of(field.begin(), field.end(), [](char character) {
    return isDropped(character) || (character >= 'a' && character <= 'z');
  });
  if (asWritten) return field;
  for (char character : field) {
    if (isDropped(character)) continue;
    copy += character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                  : character;
  }
  return copy;
}

int digitValue(char character, int base) {
  int value = base;
  if (isDigit(character)) value = character - '0';
  if (character >= 'A' && character <= 'F') value = character - 'A' + 10;
  return value < base ? value : -1;
}

// The text after "&": "H" and hexadecimal digits, or "O" or nothing and octal digits; a
// 16-bit pattern whose top bit makes it negative.
Real readPattern(std::string_view text) {
  int base = 8;
  if (!text.empty() && (text.front() == 'H' || text.front() == 'O')) {
    base = text.front() == 'H' ? 16 : 8;
    text.remove_prefix(1);
  }
  long pattern = 0;
  for (char character : text) {
    const int digit = digitValue(character, base);
    if (digit < 0) break;
    pattern = pattern * base + digit;
    if (pattern > 0xFFFF) fatalError("Overflow");
  }
  return static_cast<double>(pattern >= 0x8000 ? pattern - 0x10000 : pattern);
}

// An optional sign and digits, from `at` on; `at` ends after them.
long long readExponent(std::string_view text, std::size_t& at) {
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long exponent = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) {
    exponent = std::min(exponent * 10 + (text[at] - '0'), kExponentCap);
  }
  return negative ? -exponent : exponent;
}

// Sign, digits with at most one point, then "E" or "D" and the exponent. The number ends at
// the first character that does not fit; a type mark "%", "#" or "!" is such a character.
DecimalText readDecimal(std::string_view text) {
  DecimalText number;
  number.digits.reserve(text.size());
  std::size_t at = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) number.negative = text[at++] == '-';
  bool afterPoint = false;
  for (; at < text.size(); ++at) {
    if (isDigit(text[at])) {
      if (!number.digits.empty() || text[at] != '0') number.digits += text[at];
      if (afterPoint) --number.exponent;
    } else if (text[at] == '.' && !afterPoint) {
      afterPoint = true;
    } else {
      break;
    }
  }
  if (at < text.size() && (text[at] == 'E' || text[at] == 'D')) {
    number.exponent += readExponent(text, ++at);
  }
  return number;
}

// The decimal exponent of the last digit written decides first: above the largest the number
// is "Overflow", below the smallest it reads as 0, whatever digits stand before it.
constexpr int kLargestDecimalExponent = 38;
constexpr int kSmallestDecimalExponent = -55;
// The magnitude of the written value, rounded once to double precision; the decimal exponent
// is judged before the digits.
double nearestDouble(const DecimalText& number) {
  if (number.exponent > kLargestDecimalExponent) fatalError("Overflow");
  if (number.exponent < kSmallestDecimalExponent || number.digits.empty()) return 0;
  // The digits, "e" and the exponent: on the stack unless the digits are many.
  char shortText[64];
  std::string longText;
  const std::size_t size = number.digits.size() + 1 + 24;
  char* text = shortText;
  if (size > sizeof shortText) {
    longText.resize(size);
    text = longText.data();
  }
  char* end = std::copy(number.digits.begin(), number.digits.end(), text);
  *end++ = 'e';
  end = std::to_chars(end, text + size, number.exponent).ptr;
  double magnitude = 0;
  // With at least one digit and an exponent not below the smallest, only a large value is out
  // of range.
  if (std::from_chars(text, end, magnitude).ec != std::errc()) {
    fatalError("Overflow");
  }
  return magnitude;
}

// Whether a positive double lies halfway between two neighbouring 24-bit mantissas.
bool isSingleMidpoint(double magnitude) {
  int exponent = 0;
  const double scaled = std::ldexp(std::frexp(magnitude, &exponent), 25);
  return std::fmod(scaled, 2.0) == 1.0;
}

// The sign of (written value - value), compared exactly.
int compareExactly(const DecimalText& number, double value) {
  DecimalDigits exact = roundedDigits(value, kExactDoubleDigits);
  removeTrailingZeros(exact.digits);
  std::string written = number.digits;
  removeTrailingZeros(written);
  const long long point = number.exponent + static_cast<long long>(number.digits.size());
  if (point != exact.point) return point < exact.point ? -1 : 1;
  const int order = written.compare(exact.digits);
  return (order > 0) - (order < 0);
}

// The written value rounded once to a 24-bit mantissa. Rounding the nearest double again
// is the same except where that double is itself a halfway point and the written value is
// not: then the side of the written value decides.
double nearestSingle(const DecimalText& number, double nearest) {
  const double rounded = roundToSingleMantissa(nearest);
  if (nearest == 0 || !isSingleMidpoint(nearest)) return rounded;
  const int order = compareExactly(number, nearest);
  if (order == 0) return rounded;
  const double other = 2 * nearest - rounded;
  return (order > 0) == (other > nearest) ? other : rounded;
}

// Whole numbers round to the nearest, ties to even, within 16 bits.
double nearestInteger(double magnitude, bool negative) {
  const double whole = std::nearbyint(magnitude);
  if (whole > (negative ? -kSmallestInteger : kLargestInteger)) fatalError("Overflow");
  return whole;
}

}  // namespace

Real parseNumber(std::string_view field, NumberKind kind) {
  std::string copy;
  const std::string_view text = significantCharacters(field, copy);
  if (!text.empty() && text.front() == '&') return readPattern(text.substr(1));
  const DecimalText number = readDecimal(text);
  double magnitude = nearestDouble(number);
  if (kind == NumberKind::Single) magnitude = nearestSingle(number, magnitude);
  if (kind == NumberKind::Integer) magnitude = nearestInteger(magnitude, number.negative);
  return number.negative ? -magnitude : magnitude;
}

}  // namespace suite
