// Tests of the results file layout.
#include "coeffs/results.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A filter from the text of a filter file, with the ten further numbers; the ninth is the gain.
TransferFunction filterOf(const std::string& header, const std::string& lists,
                          const std::string& overallGain, const std::string& freqScale = "1") {
  return parseTransferFunction(header + "\r\n" + lists + "\r\n0\r\n" + freqScale +
                                   "\r\n0 0 0 0 0 0 0 0 " + overallGain + " 0\r\n",
                               true);
}

std::string resultsOf(const TransferFunction& filter) {
  return resultsFileText(filter, buildNumerator(filter), buildDenominator(filter));
}

TEST(ResultsFile, WorkedExampleByteForByte) {
  const TransferFunction filter = filterOf("0 0 0 0 2 0", "-1,1\r\n-1,-1", "1");
  EXPECT_EQ(resultsOf(filter),
            " 0 \r\n 1 \r\n 0 \r\n 2 \r\n"
            " 1 \r\n"
            " 2 \r\n 2 \r\n 1 \r\n"
            "NOTEOF\r\n 1 \r\n"
            "-1 \r\n 1 \r\n-1 \r\n-1 \r\n"
            "\x1a");
}

TEST(ResultsFile, ZerosAsReadAndNoPoles) {
  const TransferFunction filter = filterOf("1 2 0 0 0 1", "2,0", "3", "6.5");
  EXPECT_EQ(resultsOf(filter),
            " 1 \r\n 3 \r\n 1 \r\n 0 \r\n"
            "-6 \r\n 3 \r\n"
            " 1 \r\n"
            "NOTEOF\r\n 6.5 \r\n"
            " 2 \r\n 0 \r\n"
            "\x1a");
}

TEST(ResultsFile, FormFlagByDomainCode) {
  for (const auto& [domainCode, flag] : {std::pair{"0", " 0 "}, {"1", " 0 "}, {"1.5", " 1 "},
                                         {"2", " 1 "}, {"3", " 1 "}, {"-2", " 0 "}}) {
    SCOPED_TRACE(domainCode);
    const std::string text =
        resultsOf(filterOf(std::string("0 ") + domainCode + " 0 0 0 0", "", "1"));
    EXPECT_EQ(text.substr(0, text.find("\r\n")), flag);
  }
}

TEST(ResultsFile, NumbersInDoublePrecision) {
  // Gain 1/3 and a pole at 1E-17: sixteen digits, and the "D" exponent form.
  const TransferFunction filter =
      filterOf("0 0 0 0 1 0", "-1E-17,0", ".3333333333333333333", "12345678901234567");
  EXPECT_EQ(resultsOf(filter),
            " 0 \r\n .3333333333333333 \r\n 0 \r\n 1 \r\n"
            " .3333333333333333 \r\n"
            " 1D-17 \r\n 1 \r\n"
            "NOTEOF\r\n 1.234567890123457D+16 \r\n"
            "-1D-17 \r\n 0 \r\n"
            "\x1a");
}

}  // namespace
