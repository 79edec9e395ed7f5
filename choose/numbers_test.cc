// Tests of the number texts that --check and the dialogue judge.
#include "choose/numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "common/numtext.h"
#include "common/testing.h"

namespace suite {
namespace {

TEST(CleanNumber, TheSuitesLayoutAndNothingElse) {
  for (const char* clean : {"0", "-1", "+2.5", ".5", "5.", "-.7071068", "1E3", "1.5D-03", "2e+7"}) {
    EXPECT_TRUE(isCleanNumber(clean)) << clean;
  }
  for (const char* unclean :
       {"", "-", ".", "-.7O71068", "12abc", "1E", "1E+", "1..2", "&H10", "1!", "--1"}) {
    EXPECT_FALSE(isCleanNumber(unclean)) << unclean;
  }
}

// The judgement agrees with the reader itself: it stops with Overflow exactly there.
TEST(ReaderOverflow, AgreesWithTheReader) {
  for (const char* text : {"1E39", "0E99", "-1.8E38", "170141183460469231731687303715884105728",
                           "&H10000", "&O200000", "&777777", "1E38", "1.7E38", "-1E-60", "abc",
                           "&HFFFF", "&O177777", "&H0000FFFF", "12abc", "9.9D38x", "1E38!"}) {
    const bool stops = fatalMessageOf([&] { parseNumber(text); }) == "Overflow";
    EXPECT_EQ(overflowsReader(text), stops) << text;
  }
}

}  // namespace
}  // namespace suite
