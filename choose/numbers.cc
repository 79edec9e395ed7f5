// Number texts judged by their characters.
#include "choose/numbers.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/number.h"

namespace suite {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at `at` onwards; `at` moves past them.
std::string_view digitsAt(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  return text.substr(start, at - start);
}

bool isSign(char c) { return c == '+' || c == '-'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The "&" forms: &H hexadecimal, &O or & alone octal, leading zeros not counted.
bool ampersandOverflows(std::string_view text) {
  std::size_t at = text.find('&') + 1;
  const bool hexadecimal = at < text.size() && (text[at] == 'H' || text[at] == 'h');
  if (at < text.size() && (hexadecimal || text[at] == 'O' || text[at] == 'o')) ++at;
  while (at < text.size() && text[at] == '0') ++at;
  std::size_t end = at;
  while (end < text.size() &&
         (hexadecimal ? isHexDigit(text[end]) : text[end] >= '0' && text[end] <= '7')) {
    ++end;
  }
  const std::size_t count = end - at;
  if (hexadecimal) return count > 4;
  return count > 6 || (count == 6 && text[at] > '1');
}

}  // namespace

bool isCleanNumber(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && isSign(text[at])) ++at;
  const std::size_t whole = digitsAt(text, at).size();
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    fraction = digitsAt(text, at).size();
  }
  if (whole + fraction == 0) return false;
  if (at < text.size() && isExponentLetter(text[at])) {
    ++at;
    if (at < text.size() && isSign(text[at])) ++at;
    if (digitsAt(text, at).empty()) return false;
  }
  return at == text.size();
}

bool overflowsReader(std::string_view text) {
  if (text.find('&') != std::string_view::npos) return ampersandOverflows(text);
  std::size_t at = 0;
  if (at < text.size() && isSign(text[at])) ++at;
  std::string mantissa(digitsAt(text, at));
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += "." + std::string(digitsAt(text, at));
  }
  long exponent = 0;
  if (at < text.size() && isExponentLetter(text[at])) {
    ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && isSign(text[at])) ++at;
    const std::string_view digits = digitsAt(text, at);
    exponent =
        digits.empty() ? 0 : std::strtol(std::string(digits.substr(0, 6)).c_str(), nullptr, 10);
    if (negative) exponent = -exponent;
  }
  if (exponent > 38) return true;
  const double value = std::strtod(mantissa.empty() ? "0" : mantissa.c_str(), nullptr);
  return std::fabs(value) * std::pow(10.0, static_cast<double>(exponent)) >= kOverflowLimit;
}

}  // namespace suite
