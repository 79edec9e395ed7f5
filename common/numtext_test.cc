// Tests of number text: the digits and their two roundings, the layout, and the reading syntax.
#include "common/numtext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/fatal.h"
#include "common/testing.h"

namespace suite {

namespace {

// Pins the numeric text functions from the outside, through tables of input and expected output
// that a few shared helpers walk. Writing is checked whole through formatNumber, then by stage:
// decimalDigits and roundedDigits for the digits, layoutNumber for the form they take. Reading
// runs through readingOf, which turns a value or a fatal error into one string, so a single
// comparison covers both outcomes. Powers of ten and random doubles are checked against
// expectations built here, by string assembly or by printf. The tests share no state, so their
// order does not matter.
struct FormatCase {
  double value;
  // The first character is the sign position, a blank or a minus, so a missing blank fails the
  // comparison just as a wrong digit does.
  const char* text;
};

// The failure message adds the input value, since the two texts alone would not tell which row of
// the table failed.
void expectTexts(NumberKind kind, const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    EXPECT_EQ(formatNumber(c.value, kind), c.text) << "value " << exact(c.value);
  }
}

// Seven digits is the limit for plain form. 12345678 keeps its eight digits in the first rounding,
// becomes 1234568 in the second, and with eight places before the point must take an exponent. On
// the small side .0000001 needs seven decimals and stays plain, while 0.00000015 needs eight and
// becomes 1.5E-07.
TEST(FormatNumber, SingleTable) {
  expectTexts(NumberKind::Single, {
                                      {0, " 0"},
                                      {1, " 1"},
                                      {-1, "-1"},
                                      {0.5, " .5"},
                                      {0.05, " .05"},
                                      {1200, " 1200"},
                                      {1234567, " 1234567"},
                                      {12345678, " 1.234568E+07"},
                                      {10000000, " 1E+07"},
                                      {123456.789, " 123456.8"},
                                      {3.14159265, " 3.141593"},
                                      {0.0000001, " .0000001"},
                                      {0.00000015, " 1.5E-07"},
                                      {0.00000001, " 1E-08"},
                                      {0.001234567, " 1.234567E-03"},
                                      {-2.5E10, "-2.5E+10"},
                                      {1E20, " 1E+20"},
                                      {1.0 / 3, " .3333333"},
                                  });
}

TEST(FormatNumber, SingleRoundingAndRange) {
  expectTexts(NumberKind::Single,
              {
                  {-0.0, " 0"},
                  // Reduced to single first: 9.9999995 is the single 9.99999904...
                  {9.9999995, " 9.999999"},
                  // Carries in the first rounding to eight digits.
                  {999999.96875, " 1000000"},
                  {99999.99609375, " 100000"},
                  {999999.9375, " 999999.9"},
                  {0x1.fffffep-1, " .9999999"},
                  {9999999, " 9999999"},
                  {9999999.5, " 1E+07"},
                  {-1234567.5, "-1234568"},
                  // The nearest single to 1E28 is 9999999442119689768320106496.
                  {1E28, " 9.999999E+27"},
                  {0x1p-128, " 2.938736E-39"},
                  {0x1.fffffep126, " 1.701412E+38"},
                  // The text rounds to 24 bits without the range rule.
                  {0x1.fffffffffffffp126, " 1.701412E+38"},
              });
}

// Double works as Single does, with sixteen digits as the limit and D as the exponent letter:
// 1234567890123456 fills the limit and stays plain, and 1E16 is one place too long.
TEST(FormatNumber, DoubleTable) {
  expectTexts(NumberKind::Double, {
                                      {0.1, " .1"},
                                      {1.0 / 3, " .3333333333333333"},
                                      {1234567890123456, " 1234567890123456"},
                                      {1E16, " 1D+16"},
                                      {1E-17, " 1D-17"},
                                  });
}

// Whether a value just under a power of ten shows as that power depends on its seventeenth digit.
// The double for 1E-16 begins 9.9999999999999998, which carries to 1; the one for 1E-11 begins
// 9.9999999999999994, which drops to fifteen nines after the point.
TEST(FormatNumber, DoubleRoundingAndRange) {
  expectTexts(NumberKind::Double, {
                                      {-0.0, " 0"},
                                      {-0.5, "-.5"},
                                      // 0.29999999999999998889... carries in the second rounding.
                                      {0.3, " .3"},
                                      {0x1.fffffffffffffp-1, " .9999999999999999"},
                                      {9999999999999998, " 9999999999999998"},
                                      {1E-16, " .0000000000000001"},
                                      {1E-11, " 9.999999999999999D-12"},
                                      {1E23, " 9.999999999999999D+22"},
                                      {0x1p-128, " 2.938735877055719D-39"},
                                      {0x1.fffffffffffffp126, " 1.701411834604692D+38"},
                                      {12345678.9, " 12345678.9"},
                                  });
}

// Integer has no digit limit and no exponent form, so the last row spells out the whole value of
// the double nearest 1E64. Negative zero must lose its sign here too.
TEST(FormatNumber, IntegerTable) {
  expectTexts(NumberKind::Integer, {
                                       {0, " 0"},
                                       {-0.0, " 0"},
                                       {1, " 1"},
                                       {-1, "-1"},
                                       {1200, " 1200"},
                                       {32767, " 32767"},
                                       {-32768, "-32768"},
                                       // Beyond the range the programs use, still digits.
                                       {1e64, " 10000000000000000213204190094543968723012578712679649467743338496"},
                                   });
}

// Builds the text of a power of ten without calling layoutNumber, so a layout error cannot hide in
// the expectation. With precision 7, exponent 6 gives " 1000000" and 7 gives " 1E+07"; exponent -7
// gives a point, six zeros and a 1, and -8 gives " 1E-08".
std::string expectedPowerOfTen(int exponent, char letter, int precision) {
  if (exponent >= 0 && exponent < precision) return " 1" + std::string(exponent, '0');
  if (exponent < 0 && exponent >= -precision) return " ." + std::string(-exponent - 1, '0') + "1";
  // The longest text written here, such as " 1E+38", needs seven bytes with its terminator; %02d
  // pads an exponent to two digits.
  char text[16];
  std::snprintf(text, sizeof text, " 1%c%c%02d", letter, exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return text;
}

// Every power of ten in the range, taken as the nearest double, then as the nearest single
// and its single neighbour above; the one exception is 1E28 (above).
TEST(FormatNumber, PowersOfTenAcrossTheRange) {
  for (int exponent = -38; exponent <= 38; ++exponent) {
    SCOPED_TRACE(exponent);
    const double nearest = std::stod("1e" + std::to_string(exponent));
    const double single = roundToSingleMantissa(nearest);
    // ilogb gives the binary exponent e, and 24-bit mantissas at that exponent lie 2^(e-23) apart,
    // so this is the next single up. For 1 it is 1.00000011920929, whose eight digits 10000001
    // round down to 1 again.
    const double above = single + std::ldexp(1.0, std::ilogb(single) - 23);
    const std::string expected = expectedPowerOfTen(exponent, 'E', 7);
    // Only the nearest single is left out at 28; its upper neighbour still has to print as 1E+28.
    if (exponent != 28) {
      EXPECT_EQ(formatNumber(single, NumberKind::Single), expected);
    }
    EXPECT_EQ(formatNumber(above, NumberKind::Single), expected);
  }
  // 10^22 is the largest power of ten a double holds exactly. 1E23 is already stored slightly low
  // and prints as nines, so it cannot follow this pattern.
  for (int exponent = 0; exponent <= 22; ++exponent) {
    SCOPED_TRACE(exponent);
    EXPECT_EQ(formatNumber(std::pow(10.0, exponent), NumberKind::Double),
              expectedPowerOfTen(exponent, 'D', 16));
  }
}

// The single just below a power of ten: most show the digits 9999999.
TEST(FormatNumber, SinglesJustBelowPowersOfTen) {
  // A neighbour prints as the power itself when its first eight digits are 99999995 or more,
  // because the second rounding then carries, as at 1E-36 and 1E21. At 1E25 the nearest single
  // already lies below the power, so the next one down begins 9.9999984 and shows 9.999998.
  const struct {
    int exponent;
    const char* text;
  } cases[] = {
      {-38, " 9.999999E-39"}, {-37, " 9.999999E-38"}, {-36, " 1E-36"}, {-8, " 9.999999E-09"},
      {-1, " 9.999999E-02"},  {0, " .9999999"},       {6, " 999999.9"}, {7, " 9999999"},
      {8, " 9.999999E+07"},   {21, " 1E+21"},         {25, " 9.999998E+24"},
      {38, " 9.999999E+37"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exponent);
    // The product formed from this value has at most 48 significant bits, so no rounding disturbs
    // it. It lowers the 24-bit mantissa by more than half a unit, which rounds to the single
    // below; for a power of two such as 1, the result 1 - 2^-24 is itself that single.
    const double single = roundToSingleMantissa(std::stod("1e" + std::to_string(c.exponent)));
    // Exact in double; formatNumber rounds it to the single below.
    EXPECT_EQ(formatNumber(single * (1 - 0x1p-24), NumberKind::Single), c.text);
  }
}

// Calls decimalDigits directly, with no prior reduction to single, so 9.9999995 gives 10 here
// although formatNumber prints it as 9.999999. The last two rows show what precision hides: 0.1 is
// stored slightly high, which vanishes at 16 digits and appears as a final 1 at 17.
TEST(DecimalDigits, TwoRoundings) {
  const struct {
    double magnitude;
    int precision;
    // The point counts from before the first digit, so {"5", -1} is 0.5 x 10^-1, or 0.05, and a
    // carry shows as a raised point: 999999.96875 becomes {"1", 7}.
    DecimalDigits digits;
  } cases[] = {
      // The double 9.99999949999... rounds to 9.9999995 first, then carries to 10.
      {9.9999995, 7, {"1", 2}},
      // Ties in the first rounding go to even; the second rounds half up.
      {12345674.5, 7, {"1234567", 8}},
      {12345675.5, 7, {"1234568", 8}},
      {14.5, 1, {"1", 2}},
      {15.5, 1, {"2", 2}},
      {0.3, 16, {"3", 0}},
      // The doubles nearest 1E-16 and 1E24 lie just below them.
      {1E-16, 16, {"1", -15}},
      {1E24, 16, {"1", 25}},
      {999999.96875, 7, {"1", 7}},
      {999999.9375, 7, {"9999999", 6}},
      {0.05, 7, {"5", -1}},
      {1234567, 7, {"1234567", 7}},
      {1E20, 7, {"1", 21}},
      {0x1p-128, 7, {"2938736", -38}},
      {0x1.fffffep126, 7, {"1701412", 39}},
      {0.1, 16, {"1", 0}},
      {0.1, 17, {"10000000000000001", 0}},
  };
  for (const auto& c : cases) {
    const DecimalDigits digits = decimalDigits(c.magnitude, c.precision);
    EXPECT_EQ(digits, c.digits) << exact(c.magnitude) << " to " << c.precision << ": got \""
                                << digits.digits << "\" point " << digits.point;
  }
}

// The digits as C's printf rounds them ("%.*e", to the nearest, ties to even, exactly).
DecimalDigits printfDigits(double magnitude, int count) {
  char text[1100];
  // %e writes one digit before the point, so count - 1 decimals make count significant digits.
  std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
  const std::string written = text;
  const std::size_t exponentAt = written.find('e');
  std::string digits = written.substr(0, 1);
  // With a count of 1 there is no point in the text, and the first character is the whole digit
  // string. Otherwise the digits resume at index 2, after the point, and end at the 'e'.
  if (count > 1) digits += written.substr(2, exponentAt - 2);
  // printf's form is d.ddd and this one is 0.dddd, so the exponent goes up by one: 1234.5 to three
  // digits is written 1.23e+03 and becomes {"123", 4}. Trailing zeros stay, as roundedDigits keeps
  // them.
  return {digits, std::atoi(written.c_str() + exponentAt + 1) + 1};
}

// Across the doubles, near the units and far from them, on halfway values and next to them.
TEST(RoundedDigits, AgreeWithPrintf) {
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 random(20261220);
  std::vector<double> magnitudes;
  for (int i = 0; i < 3000; ++i) {
    // Any positive normal double, and a 24-bit mantissa at any exponent of the number model.
    magnitudes.push_back(std::bit_cast<double>(random() % 0x7FE0000000000000 + 0x0010000000000000));
    // The OR sets the top bit, which makes a full 24-bit mantissa from 2^23 to 2^24 - 1. With
    // exponents from -152 to 103 the values run from 2^-129 to just under 2^127.
    magnitudes.push_back(std::ldexp(static_cast<double>(random() % 0x1000000 | 0x800000),
                                    static_cast<int>(random() % 256) - 152));
  }
  // At these sizes a double still has bits for the half, so the added 0.5 is exact and the ties
  // are real.
  for (double whole = 1; whole < 1e15; whole *= 10) {
    for (int i = 0; i < 40; ++i) {
      // Exactly halfway between two whole numbers, and its neighbours.
      const double halfway = std::floor(whole + static_cast<double>(random() % 1000000)) + 0.5;
      // At the count that keeps just the whole part, 10.5 ties to the even 10, while the next
      // double up must give 11. An error in the last bit of the scaling would confuse the three.
      for (double x : {halfway, std::nextafter(halfway, 0.0), std::nextafter(halfway, 1e300)}) {
        magnitudes.push_back(x);
      }
    }
  }
  // The extremes of the normal doubles, and values that tie or carry: 9.5 to one digit becomes 10,
  // so the digits are {"1", 2}, and 0.125 to two digits ties to 0.12.
  for (double x : {1e-27, 1e27, 0x1p-1022, 1.7976931348623157e308, 99999999.5, 9.5, 0.125}) {
    magnitudes.push_back(x);
  }
  for (double magnitude : magnitudes) {
    // 8 and 17 are the counts decimalDigits asks for at the Single and Double precisions of 7 and
    // 16; the others lie around them or at the short end.
    for (int count : {1, 2, 7, 8, 9, 10, 17}) {
      const DecimalDigits expected = printfDigits(magnitude, count);
      const DecimalDigits digits = roundedDigits(magnitude, count);
      // ASSERT stops at the first mismatch; with more than fifty thousand comparisons, one fault
      // could otherwise flood the log.
      ASSERT_EQ(digits, expected) << exact(magnitude) << " to " << count << ": got \""
                                  << digits.digits << "\" point " << digits.point;
    }
  }
}

// The rows fit one rule with P as 7 or 16: plain form needs a point of at most P and at most P
// decimals, which is the digit count minus the point. {"1234567", 0} needs seven decimals and
// stays plain; {"1234567", -1} needs eight and does not. The written exponent is the point minus
// one, so {"25", 11} gives E+10. Integer skips the rule and pads with zeros.
TEST(LayoutNumber, PlainAndExponentForms) {
  const struct {
    bool negative;
    DecimalDigits digits;
    NumberKind kind;
    const char* text;
  } cases[] = {
      {false, {"1", 7}, NumberKind::Single, " 1000000"},
      {false, {"1", 8}, NumberKind::Single, " 1E+07"},
      {false, {"1234567", 7}, NumberKind::Single, " 1234567"},
      {false, {"1234567", 8}, NumberKind::Single, " 1.234567E+07"},
      {false, {"12", 1}, NumberKind::Single, " 1.2"},
      {false, {"5", 0}, NumberKind::Single, " .5"},
      {false, {"5", -1}, NumberKind::Single, " .05"},
      {false, {"1", -6}, NumberKind::Single, " .0000001"},
      {false, {"1", -7}, NumberKind::Single, " 1E-08"},
      {false, {"15", -6}, NumberKind::Single, " 1.5E-07"},
      {false, {"1234567", 0}, NumberKind::Single, " .1234567"},
      {false, {"1234567", -1}, NumberKind::Single, " 1.234567E-02"},
      {false, {"1", 1}, NumberKind::Single, " 1"},
      {false, {"2938736", -38}, NumberKind::Single, " 2.938736E-39"},
      {false, {"1701412", 39}, NumberKind::Single, " 1.701412E+38"},
      {true, {"25", 11}, NumberKind::Single, "-2.5E+10"},
      {true, {"5", 0}, NumberKind::Single, "-.5"},
      {false, {"1", 16}, NumberKind::Double, " 1000000000000000"},
      {false, {"1", 17}, NumberKind::Double, " 1D+16"},
      {false, {"1", -15}, NumberKind::Double, " .0000000000000001"},
      {false, {"1", -16}, NumberKind::Double, " 1D-17"},
      {false, {"1234567890123456", 0}, NumberKind::Double, " .1234567890123456"},
      {false, {"1234567890123456", -1}, NumberKind::Double, " 1.234567890123456D-02"},
      {true, {"1234567890123456", 16}, NumberKind::Double, "-1234567890123456"},
      {false, {"12", 4}, NumberKind::Integer, " 1200"},
      {true, {"32768", 5}, NumberKind::Integer, "-32768"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layoutNumber(c.negative, c.digits, c.kind), c.text)
        << "\"" << c.digits.digits << "\" point " << c.digits.point;
  }
}

// What reading a field gives: its value, or the message of the fatal error it ends in.
std::string readingOf(const std::string& field, NumberKind kind) {
  try {
    const double value = parseNumber(field, kind).value();
    // Negative zero compares equal to zero, so only the sign bit reveals it. Giving it a text of
    // its own makes a row that expects 0 fail if the sign survives.
    if (value == 0 && std::signbit(value)) return "negative zero";
    return exact(value);
  } catch (const FatalErrorThrown& error) {
    return error.message;
  }
}

struct ReadCase {
  std::string field;
  double value;
  // Left empty, the row expects the value; when set, the row expects this fatal message and the
  // value is ignored.
  const char* message = "";
};

void expectReadings(NumberKind kind, const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    const std::string expected = *c.message ? c.message : exact(c.value);
    EXPECT_EQ(readingOf(c.field, kind), expected) << "field \"" << c.field << "\"";
  }
}

// Shows the main forms side by side: E, e and D mark an exponent alike, a bare & means octal (&17
// is 8 + 7), and reading stops at the first character that does not fit, so 7x is 7. Too large is
// fatal, but too small, as in 1E-60, is quietly 0.
TEST(ParseNumber, ReadingTable) {
  expectReadings(NumberKind::Double, {
                                         {"12", 12},
                                         {" 12", 12},
                                         {"1.5E3", 1500},
                                         {"1.5e3", 1500},
                                         {"1.5D3", 1500},
                                         {"1500#", 1500},
                                         {"-.25", -0.25},
                                         {"&H10", 16},
                                         {"&17", 15},
                                         {"", 0},
                                         {"abc", 0},
                                         {"7x", 7},
                                         {"1E39", 0, "Overflow"},
                                         {"1E-60", 0},
                                     });
}

// Blanks, tabs and line breaks are dropped even inside a number. A type mark ends it, so 1%E5 is
// 1, and an exponent mark without digits counts as exponent 0. A second sign leaves no number at
// all, so --1 is 0.
TEST(ParseNumber, Syntax) {
  expectReadings(NumberKind::Double, {
                                         {" 1 2 . 5 ", 12.5},
                                         {"\t-\n3", -3},
                                         {"+5", 5},
                                         {"5.", 5},
                                         {".", 0},
                                         {"-", 0},
                                         {"--1", 0},
                                         {"-0", 0},
                                         {"-0.0E5", 0},
                                         {"1.2.3", 1.2},
                                         {"1E", 1},
                                         {"1E+", 1},
                                         {"1e-2", 0.01},
                                         {"1 E - 2", 0.01},
                                         {"2.5!", 2.5},
                                         {"1%E5", 1},
                                         {"1#2", 1},
                                         {"1E2E3", 100},
                                         {"12,5", 12},
                                         {"0001.5", 1.5},
                                     });
}

// The sixteen bits are read as two's complement: FFFF is 65535 - 65536, or -1. Width is judged by
// value and not by digit count, so leading zeros are harmless while &O200000, which is 65536,
// overflows. &18 stops at the 8, which is no octal digit, and a sign before the & makes the field
// 0.
TEST(ParseNumber, Patterns) {
  expectReadings(NumberKind::Double, {
                                         {"&h7fff", 32767},
                                         {"&HFFFF", -1},
                                         {"&H8000", -32768},
                                         {"&H0000FFFF", -1},
                                         {"& h 1 f", 31},
                                         {"&H10000", 0, "Overflow"},
                                         {"&HFFFFF", 0, "Overflow"},
                                         {"&O17", 15},
                                         {"&o177777", -1},
                                         {"&O200000", 0, "Overflow"},
                                         {"&18", 1},
                                         {"&", 0},
                                         {"&HG", 0},
                                         {"-&H10", 0},
                                     });
}

// Digits after the point lower the decimal exponent before it is judged: .1E39 counts as 38 and
// passes, while 0E99 overflows although its value is zero. At the low end a 1 with twenty zeros
// and E-56 reads as 0 although it is worth 1E-36. The range itself runs from 2^-128 to just under
// 2^127; smaller magnitudes become 0, larger ones overflow, and rounding up to 2^127 counts as
// larger.
TEST(ParseNumber, ExponentRuleAndRange) {
  const std::string twenty = std::string(20, '0');
  expectReadings(NumberKind::Double,
                 {
                     // The decimal exponent is judged before the digits.
                     {"0E99", 0, "Overflow"},
                     {"E99", 0, "Overflow"},
                     {"E38", 0},
                     {"1E38", 1E38},
                     {".1E39", 1E38},
                     {"10E38", 0, "Overflow"},
                     {"1" + twenty + "E-56", 0},
                     {"1" + twenty + "E-55", 1E-35},
                     {"1E999999999999999999999", 0, "Overflow"},
                     {"1E-999999999999999999999", 0},
                     {"1" + std::string(400, '0'), 0, "Overflow"},
                     {std::string(400, '0') + "1", 1},
                     {"1.7014118346046922E38", 0x1.fffffffffffffp126},
                     {"1.7014118346046923E38", 0, "Overflow"},
                     {"170141183460469231731687303715884105727", 0, "Overflow"},
                     {"-1.7014118346046923E38", 0, "Overflow"},
                     {"2.938735877055719E-39", 0x1p-128},
                     {"-2.938735877055719E-39", -0x1p-128},
                     {"2.938735877055718E-39", 0},
                     {"-2.938735877055718E-39", 0},
                 });
}

// 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even 2^53. One more
// nonzero digit far behind the point must tip it to 2^53 + 2, so no written digit may be dropped
// before the rounding.
TEST(ParseNumber, RoundedOnceFromAllDigits) {
  expectReadings(NumberKind::Double,
                 {
                     {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
                     {"9007199254740993", 0x1p53},
                     {"9007199254740993.0000000000001", 0x1p53 + 2},
                     {"9007199254740995", 0x1p53 + 4},
                     {"1.7014118E38", 1.7014118E38},
                 });
}

// Going through Double first would fail here: 1.0000000596046447753906250000000001 would become
// exactly 1 + 2^-24, and that tie would then fall to 1 instead of 1 + 2^-23. The upper limit is
// also tighter, since 1.7014118E38 fits a Double but rounds to 2^127 as a Single.
TEST(ParseNumber, SingleTarget) {
  expectReadings(NumberKind::Single,
                 {
                     {"0.1", 0x1.99999ap-4},
                     {"&HFFFF", -1},
                     // 1 + 2^-24 lies halfway between two singles.
                     {"1.000000059604644775390625", 1},
                     {"1.0000000596046447753906250000000001", 1 + 0x1p-23},
                     {"1.0000000596046447753906249999999999", 1},
                     {"-1.0000000596046447753906250000000001", -1 - 0x1p-23},
                     {"5E-39", 0x1.b38fbap-128},
                     {"1.7014117E38", 0x1.fffffep126},
                     // Above the halfway point to 2^127.
                     {"1.7014118E38", 0, "Overflow"},
                 });
}

// The range check comes after the rounding: 32767.4 becomes 32767 and passes, while 32767.5 ties
// to the even 32768 and overflows. -0.4 must give a plain zero, since readingOf would report a
// negative one.
TEST(ParseNumber, IntegerTarget) {
  expectReadings(NumberKind::Integer, {
                                          {"12.5", 12},
                                          {"13.5", 14},
                                          {"-2.5", -2},
                                          {"-0.4", 0},
                                          {"32767.4", 32767},
                                          {"32767.5", 0, "Overflow"},
                                          {"-32768", -32768},
                                          {"-32769", 0, "Overflow"},
                                          {"&H8000", -32768},
                                      });
}

}  // namespace

}  // namespace suite
