// Tests of the fixed-decimal number text against std::to_chars itself.
#include "qr/fixedtext.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>

namespace qr {
namespace {

std::string byToChars(double value, int decimals) {
  char text[400];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

std::string fixed(double value, int decimals) {
  std::string text = "x";
  appendFixed(text, value, decimals);
  return text.substr(1);
}

TEST(FixedText, TiesAndSignsAsToChars) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},
      {-0.125, 2, "-0.12"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-0.0, 2, "-0.00"},
      {-1e-12, 10, "-0.0000000000"},
      {5e-11, 10, "0.0000000001"},
      {99.995, 2, "100.00"},
      {1.005, 2, "1.00"},
      {123.456, 0, "123"},
      {1e22, 2, "10000000000000000000000.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fixed(c.value, c.decimals), c.text);
    EXPECT_EQ(fixed(c.value, c.decimals), byToChars(c.value, c.decimals));
  }
}

// Random doubles of every size about the short way's limit, every decimal count, and the
// values just beside ties: the same text as std::to_chars, character for character.
TEST(FixedText, SameTextAsToCharsForAnyValue) {
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> exponent(-40, 12), mantissa(1, 10);
  for (int k = 0; k < 200000; ++k) {
    double value = mantissa(random) * std::pow(10.0, std::floor(exponent(random)));
    if (k % 2) value = -value;
    const int decimals = static_cast<int>(random() % 12);
    if (k % 7 == 0) {
      // A decimal tie, then its binary neighbours.
      value = std::round(value * 1000) / 1000 + 0.0005;
      value = std::nextafter(value, k % 3 ? 1e300 : -1e300);
    }
    if (k % 11 == 0) value = std::bit_cast<double>(random() >> 1);  // any bit pattern
    ASSERT_EQ(fixed(value, decimals), byToChars(value, decimals))
        << std::hexfloat << value << " " << decimals;
  }
}

}  // namespace
}  // namespace qr
