// Tests of the multiple-feedback low-pass, band-pass and high-pass.
#include "design1/multifeedback.h"

#include <cmath>

#include "design1/circuit_testing.h"

namespace suite {

namespace {

const QuotedLine kLowPassDrawing[] = {
    {R"(                 -------------------------- )", 44},
    {R"(                 |            |            |)", 44},
    {R"(                 |            |            |)", 44},
    {R"(                 R2           C2           |)", 44},
    {R"(                 |            |   _        |)", 44},
    {R"(                 |            |  |  \      |)", 44},
    {R"(    ----R1------------R3---------| - \     |)", 44},
    {R"(                 |               |    \____|______  )", 52},
    {R"(                 |               |    /)", 39},
    {R"(                 C1           ---| + /)", 38},
    {R"(                 |            |  |_ /)", 37},
    {R"(                 |            |        )", 39},
    {R"(                 --           --)", 32},
    {R"(                 \/           \/)", 32},
};

const QuotedLine kBandPassDrawing[] = {
    {R"(                 -------------------------- )", 44},
    {R"(                 |            |            |)", 44},
    {R"(                 |            |            |)", 44},
    {R"(                 C1           R3           |)", 44},
    {R"(                 |            |   _        |)", 44},
    {R"(                 |            |  |  \      |)", 44},
    {R"(    ----R1------------C2---------| - \     |)", 44},
    {R"(                 |               |    \____|______  )", 52},
    {R"(                 |               |    /)", 39},
    {R"(                 R2           ---| + /)", 38},
    {R"(                 |            |  |_ /)", 37},
    {R"(                 |            |        )", 39},
    {R"(                 --           --)", 32},
    {R"(                 \/           \/)", 32},
};

const QuotedLine kHighPassDrawing[] = {
    {R"(                 -------------------------- )", 44},
    {R"(                 |            |            |)", 44},
    {R"(                 |            |            |)", 44},
    {R"(                 C2           R2           |)", 44},
    {R"(                 |            |   _        |)", 44},
    {R"(                 |            |  |  \      |)", 44},
    {R"(    ----C1------------C3---------| - \     |)", 44},
    {R"(                 |               |    \____|______  )", 52},
    {R"(                 |               |    /)", 39},
    {R"(                 R1           ---| + /)", 38},
    {R"(                 |            |  |_ /)", 37},
    {R"(                 |            |        )", 39},
    {R"(                 --           --)", 32},
    {R"(                 \/           \/)", 32},
};

TEST(MultipleFeedbackDrawings, EveryLineHasItsStatedLength) {
  expectStatedLengths(kLowPassDrawing);
  expectStatedLengths(kBandPassDrawing);
  expectStatedLengths(kHighPassDrawing);
}

std::string drawingOf(MultipleFeedback circuit) {
  switch (circuit) {
    case MultipleFeedback::LowPass: return joinLines(kLowPassDrawing);
    case MultipleFeedback::BandPass: return joinLines(kBandPassDrawing);
    case MultipleFeedback::HighPass: return joinLines(kHighPassDrawing);
  }
  return "";
}

using MultipleFeedbackTest = CircuitTest;

struct ValuesCase {
  const char* what;
  MultipleFeedback circuit;
  SectionState section;
  double freqScale;
  std::string values;
};

const ValuesCase kValueCases[] = {
    {"low-pass H = 1, q = 1/sqrt(2)", MultipleFeedback::LowPass,
     quadraticSection({.N0 = 1, .D1 = std::sqrt(2.0), .D0 = 1, .K = 1}), 1,
     "R1= 70710.68 \nR2= 70710.68 \nR3= 35355.34 \nC1= .00004 \nC2= .00001 \n"},
    {"low-pass, K*N0 = 1 split, freqScale doubled", MultipleFeedback::LowPass,
     quadraticSection({.N0 = 2, .D1 = std::sqrt(2.0), .D0 = 1, .K = 0.5}), 2,
     "R1= 70710.68 \nR2= 70710.68 \nR3= 35355.34 \nC1= .00002 \nC2= .000005 \n"},
    {"band-pass q = 10, H = 1", MultipleFeedback::BandPass,
     quadraticSection({.N1 = 1, .D1 = 0.1, .D0 = 1, .K = 0.1}), 1,
     "R1=  1000000 \nR2=  5025.126 \nR3=  2000000 \nC1=  .00001 \nC2=  .00001 \n"},
    {"band-pass freqScale doubled", MultipleFeedback::BandPass,
     quadraticSection({.N1 = 1, .D1 = 0.1, .D0 = 1, .K = 0.1}), 2,
     "R1=  1000000 \nR2=  5025.126 \nR3=  2000000 \nC1=  .000005 \nC2=  .000005 \n"},
    {"band-pass 2q^2 < H: R2 negative", MultipleFeedback::BandPass,
     quadraticSection({.N1 = 2, .D1 = 1, .D0 = 1, .K = 2}), 1,
     "R1=  25000 \nR2= -50000 \nR3=  200000 \nC1=  .00001 \nC2=  .00001 \n"},
    {"high-pass q = 2, H = 1", MultipleFeedback::HighPass,
     quadraticSection({.N2 = 1, .D1 = 0.5, .D0 = 1, .K = 1}), 1,
     "R1=  16666.67 \nR2=  600000 \nC1=  .00001 \nC2=  .00001 \nC3=  .00001 \n"},
    {"high-pass H = 2", MultipleFeedback::HighPass,
     quadraticSection({.N2 = 1, .D1 = 0.5, .D0 = 1, .K = 2}), 1,
     "R1=  20000 \nR2=  1000000 \nC1=  .00001 \nC2=  .000005 \nC3=  .00001 \n"},
    {"high-pass freqScale doubled", MultipleFeedback::HighPass,
     quadraticSection({.N2 = 2, .D1 = 0.5, .D0 = 1, .K = 0.5}), 2,
     "R1=  16666.67 \nR2=  600000 \nC1=  .000005 \nC2=  .000005 \nC3=  .000005 \n"},
};

TEST_F(MultipleFeedbackTest, DrawsThenWritesTheDesignedValues) {
  for (const ValuesCase& c : kValueCases) {
    SCOPED_TRACE(c.what);
    clearOutput();
    Components values;
    showMultipleFeedback(c.circuit, c.section, filterWith(c.freqScale), values);
    EXPECT_EQ(screenOut.text, "\n" + drawingOf(c.circuit) + c.values);
  }
  EXPECT_EQ(printerOut.text(), "");
}

TEST_F(MultipleFeedbackTest, PrinterGetsAnEmptyLineAndTheSameValues) {
  for (const ValuesCase& c : kValueCases) {
    SCOPED_TRACE(c.what);
    clearOutput();
    Components values;
    const TransferFunction filter = filterWith(c.freqScale, 1);
    showMultipleFeedback(c.circuit, c.section, filter, values);
    printMultipleFeedbackValues(c.circuit, filter, values);
    EXPECT_EQ(printerOut.text(), "\n" + c.values);
  }
}

struct FailureCase {
  const char* what;
  MultipleFeedback circuit;
  SectionState section;
  double freqScale;
  std::string afterDrawing;  // what stands on the screen after the schematic
  std::string message;
};

TEST_F(MultipleFeedbackTest, FailuresStopAtTheirOperation) {
  const FailureCase cases[] = {
      {"low-pass N0 = 0 at R1", MultipleFeedback::LowPass,
       quadraticSection({.D1 = 1, .D0 = 1, .K = 1}), 1, "", "Division by zero"},
      {"low-pass D1 = 0 at q", MultipleFeedback::LowPass,
       quadraticSection({.N0 = 1, .D0 = 1, .K = 1}), 1, "", "Division by zero"},
      {"low-pass D0 < 0 at the root", MultipleFeedback::LowPass,
       quadraticSection({.N0 = 1, .D1 = 1, .D0 = -1, .K = 1}), 1, "", "Illegal function call"},
      {"low-pass freqScale = 0 after the C1 label", MultipleFeedback::LowPass,
       quadraticSection({.N0 = 1, .D1 = std::sqrt(2.0), .D0 = 1, .K = 1}), 0,
       "R1= 70710.68 \nR2= 70710.68 \nR3= 35355.34 \nC1=", "Division by zero"},
      {"band-pass N1 = 0 at R1", MultipleFeedback::BandPass,
       quadraticSection({.D1 = 1, .D0 = 1, .K = 1}), 1, "", "Division by zero"},
      {"band-pass 2q^2 = H at R2", MultipleFeedback::BandPass,
       quadraticSection({.N1 = 1, .D1 = 1, .D0 = 1, .K = 2}), 1, "", "Division by zero"},
      {"band-pass D1 = 0 at q", MultipleFeedback::BandPass,
       quadraticSection({.N1 = 1, .D0 = 1, .K = 1}), 1, "", "Division by zero"},
      {"band-pass freqScale = 0 after the C1 label", MultipleFeedback::BandPass,
       quadraticSection({.N1 = 1, .D1 = 0.1, .D0 = 1, .K = 0.1}), 0,
       "R1=  1000000 \nR2=  5025.126 \nR3=  2000000 \nC1= ", "Division by zero"},
      {"high-pass K = 0 at C2", MultipleFeedback::HighPass,
       quadraticSection({.N2 = 1, .D1 = 1, .D0 = 1, .K = 0}), 1, "", "Division by zero"},
      {"high-pass D0 < 0 at the root", MultipleFeedback::HighPass,
       quadraticSection({.N2 = 1, .D1 = 1, .D0 = -1, .K = 1}), 1, "", "Illegal function call"},
      {"high-pass freqScale = 0 after the C1 label", MultipleFeedback::HighPass,
       quadraticSection({.N2 = 1, .D1 = 0.5, .D0 = 1, .K = 1}), 0,
       "R1=  16666.67 \nR2=  600000 \nC1= ", "Division by zero"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    clearOutput();
    Components values;
    EXPECT_EQ(fatalMessageOf([&] {
                showMultipleFeedback(c.circuit, c.section, filterWith(c.freqScale), values);
              }),
              c.message);
    EXPECT_EQ(screenOut.text, "\n" + drawingOf(c.circuit) + c.afterDrawing);
  }
}

}  // namespace

}  // namespace suite
