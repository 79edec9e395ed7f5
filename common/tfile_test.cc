// Tests of the filter file reader: field cutting and the record.
#include "common/tfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing.h"

namespace suite {

namespace {

struct FieldCase {
  const char* name;
  std::string text;
  std::vector<double> values;  // all the fields there are: one more read is "Input past end"
};

TEST(FieldCutting, SeparatorsLineEndsAndMarks) {
  const std::string digits255 = std::string(254, '0') + "1";
  const FieldCase cases[] = {
      {"comma", "1,2", {1, 2}},
      {"blank", "1 2", {1, 2}},
      {"blanks around a comma", "1 , 2", {1, 2}},
      {"run of blanks", "   1     2   ", {1, 2}},
      {"CR LF lines", "1\r\n2\r\n", {1, 2}},
      {"CR alone", "1\r2", {1, 2}},
      {"LF lines", "1\n2\n", {1, 2}},
      {"tab", "0.866\t-0.5", {0.866, -0.5}},
      {"tabs and blanks", "1 \t 2\t", {1, 2}},
      {"blank before CR LF", "1  \r\n2", {1, 2}},
      {"blank before LF", "1 \n2", {1, 2}},
      {"empty CR LF line", "1\r\n\r\n2", {1, 0, 2}},
      {"empty LF line", "1\n\n2", {1, 0, 2}},
      {"CR CR LF", "1\r\r\n2", {1, 0, 2}},
      {"two commas", "1,,2", {1, 0, 2}},
      {"comma at a line end", "1,\r\n2", {1, 0, 2}},
      {"comma at an LF line end", "1,\n2", {1, 0, 2}},
      {"blank comma, then the line end", "1 ,\r\n2", {1, 0, 2}},
      {"last number without a line end", "1\r\n2", {1, 2}},
      {"trailing comma", "1,", {1}},
      {"text and trailing text", "abc 12abc", {0, 12}},
      {"number syntax", "-.25,1.5E3 &H10", {-0.25, 1500, 16}},
      {"code 0 dropped", std::string("1\0" "2 3", 5), {12, 3}},
      {"end-of-file mark", "1 2\x1a 3 4", {1, 2}},
      {"end-of-file mark in a field", "12\x1a" "3", {12}},
      {"only blanks after the last line", "7\r\n   ", {7}},
      {"255 characters, then a comma", digits255 + ",5", {1, 0, 5}},
      {"255 characters, then a digit", digits255 + "5", {1, 5}},
      {"255 characters, then CR LF", digits255 + "\r\n5", {1, 0, 5}},
      {"255 characters and a blank", digits255 + " 5", {1, 5}},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldReader reader(c.text);
    for (double expected : c.values) {
      const double value = reader.next().value();
      EXPECT_EQ(value, expected) << exact(value);
    }
    EXPECT_EQ(fatalMessageOf([&] { reader.next(); }), "Input past end");
  }
}

TEST(FieldCutting, EmptyTextIsPastEndAndOverflowStops) {
  EXPECT_EQ(fatalMessageOf([] { FieldReader("").next(); }), "Input past end");
  EXPECT_EQ(fatalMessageOf([] { FieldReader("\x1a" "1").next(); }), "Input past end");
  FieldReader reader("1 1E39");
  EXPECT_EQ(reader.next(), 1);
  EXPECT_EQ(fatalMessageOf([&] { reader.next(); }), "Overflow");
}

// The fields as the number syntax gets them, for a check of what the reader makes of them.
TEST(FieldCutting, FieldsAsTextWithoutAnOverflowOrAnEnd) {
  constexpr char kText[] = "-.7O71068 , 1E39\r\n\r\nab\0c\x1a" "9";
  const std::string text(kText, sizeof kText - 1);
  FieldReader reader(text);
  EXPECT_EQ(reader.nextField(), "-.7O71068");
  EXPECT_EQ(reader.nextField(), "1E39");
  EXPECT_EQ(reader.nextField(), "");
  EXPECT_EQ(reader.nextField(), "abc");
  EXPECT_EQ(reader.nextField(), std::nullopt);
}

// A filter file's text: the six header items, then whatever follows.
std::string filterText(const std::string& poleCount, const std::string& zeroCount,
                       const std::string& rest) {
  return "1 2.5 3 4 " + poleCount + " " + zeroCount + "\r\n" + rest;
}

TEST(Record, HeaderListsAndScalarsInFileOrder) {
  const std::string tail = "11 12 13 14 15 16 17 18 19 20\r\n";
  const TransferFunction filter = parseTransferFunction(
      filterText("3", "2", "-1,1\r\n-2,-1\r\n-0.5,0.5\r\n-0.5,-0.5\r\n-3,0\r\n7\r\n8\r\n" + tail),
      true);
  EXPECT_EQ(filter.printerFlag, 1);
  EXPECT_EQ(filter.domainCode, 2.5);
  EXPECT_EQ(filter.responseType, 3);
  EXPECT_EQ(filter.approxCode, 4);
  EXPECT_EQ(filter.poleCount, 3);
  EXPECT_EQ(filter.zeroCount, 2);
  EXPECT_EQ(filter.zeroRe(1), -1);
  EXPECT_EQ(filter.zeroIm(1), 1);
  EXPECT_EQ(filter.zeroRe(2), -2);
  EXPECT_EQ(filter.zeroIm(2), -1);
  EXPECT_EQ(filter.poleRe(1), -0.5);
  EXPECT_EQ(filter.poleIm(2), -0.5);
  EXPECT_EQ(filter.poleRe(3), -3);
  EXPECT_EQ(filter.sweepScale, 7);
  EXPECT_EQ(filter.freqScale, 8);
  for (int k = 0; k < kTailCount; ++k) EXPECT_EQ(filter.tail[k], 11 + k);
  EXPECT_EQ(filter.overallGain(), 19);
}

TEST(Record, EntriesBeyondACountOrTheCapacityReadZero) {
  const TransferFunction filter =
      parseTransferFunction(filterText("1", "1", "5 6\r\n-1 2\r\n0 0\r\n"), false);
  for (int i : {-1, 0, 2, kZeroCapacity, kZeroCapacity + 1, 1000}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(filter.zeroRe(i), 0);
    EXPECT_EQ(filter.zeroIm(i), 0);
  }
  for (int i : {-1, 0, 2, kPoleCapacity, kPoleCapacity + 1, 1000}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(filter.poleRe(i), 0);
    EXPECT_EQ(filter.poleIm(i), 0);
  }
  EXPECT_EQ(filter.poleIm(1), 2);
}

TEST(Record, CountsReadAsSinglePrecisionBounds) {
  struct CountCase {
    const char* zeroCount;
    int entriesRead;
  };
  const CountCase cases[] = {
      {"0", 0}, {"0.5", 0}, {"-2", 0}, {"1", 1}, {"2.5", 2},
      // 2.9999999 rounds to 3 in single precision.
      {"2.9999999", 3}, {"2.999999", 2},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.zeroCount);
    // Enough numbered items for every case; the first one not taken by the list is sweepScale.
    const TransferFunction filter =
        parseTransferFunction(filterText("0", c.zeroCount, "1 1 2 2 3 3 4 4 5 5"), false);
    EXPECT_EQ(filter.sweepScale, c.entriesRead + 1);
    EXPECT_EQ(filter.zeroRe(c.entriesRead), c.entriesRead);
    EXPECT_EQ(filter.zeroRe(c.entriesRead + 1), 0);
  }
}

TEST(Record, CapacityIsCheckedRightAfterTheHeader) {
  struct CapacityCase {
    const char* poleCount;
    const char* zeroCount;
    const char* report;  // with only the header in the file
  };
  const CapacityCase cases[] = {
      {"0", "100", "Input past end"},
      {"0", "100.99", "Input past end"},
      {"0", "100.999999", "Subscript out of range"},  // 101 in single precision
      {"0", "101", "Subscript out of range"},
      {"101", "0", "Input past end"},
      {"101.5", "0", "Input past end"},
      {"102", "0", "Subscript out of range"},
      {"1E30", "0", "Subscript out of range"},
  };
  for (const CapacityCase& c : cases) {
    SCOPED_TRACE(std::string(c.poleCount) + " poles, " + c.zeroCount + " zeros");
    EXPECT_EQ(fatalMessageOf([&] { parseTransferFunction(filterText(c.poleCount, c.zeroCount, ""),
                                                       false); }),
              c.report);
  }
}

TEST(Record, FullListsFillTheCapacity) {
  std::string lists;
  for (int i = 1; i <= kZeroCapacity + kPoleCapacity; ++i) lists += std::to_string(i) + ",0\r\n";
  const TransferFunction filter = parseTransferFunction(filterText("101", "100", lists + "9 9"),
                                                        false);
  EXPECT_EQ(filter.zeroRe(kZeroCapacity), kZeroCapacity);
  EXPECT_EQ(filter.poleRe(1), kZeroCapacity + 1);
  EXPECT_EQ(filter.poleRe(kPoleCapacity), kZeroCapacity + kPoleCapacity);
  EXPECT_EQ(filter.freqScale, 9);
}

TEST(Record, TailIsReadOnlyWhenAsked) {
  const std::string designFile = filterText("0", "0", "1\r\n1\r\n");
  EXPECT_EQ(fatalMessageOf([&] { parseTransferFunction(designFile, false); }), "");
  EXPECT_EQ(fatalMessageOf([&] { parseTransferFunction(designFile, true); }), "Input past end");
  EXPECT_EQ(fatalMessageOf([&] { parseTransferFunction(designFile + "1 2 3 4 5 6 7 8 9", true); }),
            "Input past end");
  EXPECT_EQ(fatalMessageOf([] { parseTransferFunction(filterText("1", "0", "-1"), false); }),
            "Input past end");
}

}  // namespace

}  // namespace suite
