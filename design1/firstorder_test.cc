// Tests of the first-order low-pass and high-pass circuits.
#include "design1/firstorder.h"

#include "design1/circuit_testing.h"

namespace suite {

namespace {

const QuotedLine kLowPassDrawing[] = {
    {R"(               -----------C-----------------)", 44},
    {R"(               |                           |)", 44},
    {R"(               |                           |)", 44},
    {R"(               |----------R2---------------|)", 44},
    {R"(               |                           |)", 44},
    {R"(               |                _          |)", 44},
    {R"(               |               |  \        |)", 44},
    {R"(    -----R1--------------------| - \       |              )", 58},
    {R"(                               |    \______|__________)", 54},
    {R"(                               |    /)", 37},
    {R"(                            ---| + /)", 36},
    {R"(                           |   |_ /)", 35},
    {R"(                           |)", 28},
    {R"(                           --)", 29},
    {R"(                           \/)", 29},
};

const QuotedLine kHighPassDrawing[] = {
    {R"(                              ------------- )", 44},
    {R"(                              |   _        |)", 44},
    {R"(                              |  |  \      |)", 44},
    {R"(                              ---| - \     |)", 44},
    {R"(                                 |    \____|______  )", 52},
    {R"(                                 |    /)", 39},
    {R"(      ------------C1-------------| + /)", 38},
    {R"(                              |  |_ /)", 37},
    {R"(                              |      )", 37},
    {R"(                              R1      )", 38},
    {R"(                              |    )", 35},
    {R"(                              |        )", 39},
    {R"(                              --)", 32},
    {R"(                              \/)", 32},
};

TEST(FirstOrderDrawings, EveryLineHasItsStatedLength) {
  expectStatedLengths(kLowPassDrawing);
  expectStatedLengths(kHighPassDrawing);
}

using FirstOrderTest = CircuitTest;

struct LowPassCase {
  double D0, K, N0, freqScale;
  std::string values;
};

TEST_F(FirstOrderTest, LowPassDrawsThenWritesItsValues) {
  const LowPassCase cases[] = {
      {1, 1, 1, 1, "R1=  10000 \nR2=  10000 \nC=  .0001 \n"},
      {2, 0.5, 1, 4, "R1=  40000 \nR2=  10000 \nC=  .0000125 \n"},
      {2, 1, 0.5, 8, "R1=  40000 \nR2=  10000 \nC=  6.25E-06 \n"},
      {-1, 1, 1, 1, "R1= -10000 \nR2=  10000 \nC= -.0001 \n"},
  };
  for (const LowPassCase& c : cases) {
    SCOPED_TRACE(c.values);
    clearOutput();
    showFirstOrderLowPass(firstOrderSection({.N0 = c.N0, .D0 = c.D0, .K = c.K}),
                          filterWith(c.freqScale));
    EXPECT_EQ(screenOut.text, "\n" + joinLines(kLowPassDrawing) + c.values);
  }
  EXPECT_EQ(printerOut.text(), "");
}

struct HighPassCase {
  double D0, K, freqScale;
  std::string values;
};

TEST_F(FirstOrderTest, HighPassValuesDependOnD0AndFreqScaleOnly) {
  const HighPassCase cases[] = {
      {1, 1, 1, "C1=  .00001 \nR1=  100000 \n"},
      {1, 7, 1, "C1=  .00001 \nR1=  100000 \n"},
      {4, 0.1, 2, "C1=  .000005 \nR1=  25000 \n"},
  };
  for (const HighPassCase& c : cases) {
    SCOPED_TRACE(c.values);
    clearOutput();
    showFirstOrderHighPass(firstOrderSection({.N1 = 1, .D0 = c.D0, .K = c.K}),
                           filterWith(c.freqScale));
    EXPECT_EQ(screenOut.text, "\n" + joinLines(kHighPassDrawing) + c.values);
  }
}

TEST_F(FirstOrderTest, PrinterBlocks) {
  const SectionState lowPass = firstOrderSection({.N0 = 1, .D0 = 2, .K = 0.5});
  printFirstOrderLowPassValues(lowPass, filterWith(4, 1));
  EXPECT_EQ(printerOut.text(), "R1=  40000 \nR2=  10000 \nC=  .0000125 \n");
  clearOutput();
  printFirstOrderHighPassValues(firstOrderSection({.N1 = 1, .D0 = 4, .K = 3}), filterWith(2, 1));
  EXPECT_EQ(printerOut.text(), "R1=  25000 \n");
  EXPECT_EQ(screenOut.text, "");
}

struct FailureCase {
  const char* what;
  bool highPass;
  SectionState section;
  double freqScale;
  std::string afterDrawing;  // what stands on the screen after the schematic
};

TEST_F(FirstOrderTest, DivisionByZeroStopsAtItsOperation) {
  const FailureCase cases[] = {
      {"low-pass N0 = 0 at R1", false, firstOrderSection({.D0 = 1, .K = 1}), 1, ""},
      {"low-pass K = 0 at R1", false, firstOrderSection({.N0 = 1, .D0 = 1, .K = 0}), 1, ""},
      {"low-pass D0 = 0 at C", false, firstOrderSection({.N0 = 1, .K = 1}), 1, ""},
      {"low-pass freqScale = 0 before any value", false,
       firstOrderSection({.N0 = 1, .D0 = 1, .K = 1}), 0, ""},
      {"high-pass D0 = 0 after its label", true, firstOrderSection({.N1 = 1, .K = 1}), 1,
       "C1=  .00001 \nR1= "},
      {"high-pass freqScale = 0 after its label", true,
       firstOrderSection({.N1 = 1, .D0 = 1, .K = 1}), 0, "C1= "},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    clearOutput();
    const TransferFunction filter = filterWith(c.freqScale);
    EXPECT_EQ(fatalMessageOf([&] {
                c.highPass ? showFirstOrderHighPass(c.section, filter)
                           : showFirstOrderLowPass(c.section, filter);
              }),
              "Division by zero");
    const std::string drawing = c.highPass ? joinLines(kHighPassDrawing)
                                            : joinLines(kLowPassDrawing);
    EXPECT_EQ(screenOut.text, "\n" + drawing + c.afterDrawing);
  }
}

}  // namespace

}  // namespace suite
