// Tests of the twin-T notch.
#include "design1/twint.h"

#include "design1/circuit_testing.h"

namespace suite {

namespace {

const QuotedLine kInputDividerDrawing[] = {
    {R"(                          -------C1------------------------)", 59},
    {R"(    --------------        |                               |)", 59},
    {R"(   |             |   --R1---R2--    -----R5-------R6------|)", 59},
    {R"(   |    -        |   |          |   |        |      -     |)", 59},
    {R"(   |   |  \      |   |          |  --        |     |  \   |)", 59},
    {R"(    ---| - \      ---|          |  \/         -----| - \  |)", 59},
    {R"(       |    \ ___|   |          |                  |    \ _____)", 63},
    {R"(       |    /        --C3---C4-----------R7------  |    /    )", 61},
    {R"( --RA--| + /              |         |            |-| + /    )", 60},
    {R"(     | |  /               R3        C2           R4|  /    )", 59},
    {R"(    RB  -                 |         |            |  -    )", 57},
    {R"(     |                   --        --            --    )", 55},
    {R"(     --                  \/        \/            \/            )", 63},
    {R"(     \/ )", 8},
};

const QuotedLine kOutputAmplifierDrawing[] = {
    {R"(         -------C1------------------------)", 42},
    {R"(         |                               |)", 42},
    {R"(    --R1---R2--    -----R5-------R6------|)", 42},
    {R"(    |          |   |        |      -     |)", 42},
    {R"(    |          |  --        |     |  \   |        _      )", 57},
    {R"( ---|          |  \/         -----| - \  |       |  \     )", 58},
    {R"(    |          |                  |    \ ________| + \     )", 59},
    {R"(    --C3---C4-----------R7------  |    /         |    \_______ )", 63},
    {R"(         |         |            |-| + /          |    /  |      )", 64},
    {R"(         R3        C2           R4|  /        ---| - /   |      )", 64},
    {R"(         |         |            |  -          |  |_ /    |      )", 64},
    {R"(        --        --            --            |          |      )", 64},
    {R"(        \/        \/            \/     ----RB--------RA--    )", 61},
    {R"(                                       \/)", 41},
};

TEST(TwinTDrawings, EveryLineHasItsStatedLength) {
  expectStatedLengths(kInputDividerDrawing);
  expectStatedLengths(kOutputAmplifierDrawing);
}

// A printer line left open: the text, then blanks up to column 49.
std::string openPrinterLine(std::string text) {
  text.resize(49, ' ');
  return text;
}

using TwinTTest = CircuitTest;

struct TwinTCase {
  const char* what;
  SectionState section;
  double freqScale;
  bool inputDivider;
  std::string values;
  std::string printed;
};

// The section n = 0.5, d = 0.5: k = 4, G = 8/3; its first four value lines.
const std::string kNotchLines =
    joinLines({"R1=  5000               R2=  10000               R3=  1666.667 ",
               "R4=  7500               R5=  5000                R6=  15000 ",
               "R7=  0                  C1=  .0003               C2=  6.666667E-05 ",
               "C3=  .0004              C4=  .0002               RA= 4700"});

const TwinTCase kCases[] = {
    {"k > 1, input divider", quadraticSection({.N2 = 1, .N0 = 0.5, .D1 = 0.5, .D0 = 1, .K = 1}), 1,
     true, kNotchLines + "RB=  2820 \n", openPrinterLine("R4=  7500               R5=  5000")},
    {"k > 1, output amplifier", quadraticSection({.N2 = 1, .N0 = 0.5, .D1 = 0.5, .D0 = 1, .K = 4}),
     1, false, kNotchLines + "RB=  9400 \n", openPrinterLine("R5=  5000")},
    {"k > 1, freqScale doubled: only the capacitors change",
     quadraticSection({.N2 = 1, .N0 = 0.5, .D1 = 0.5, .D0 = 1, .K = 1}), 2, true,
     joinLines({"R1=  5000               R2=  10000               R3=  1666.667 ",
                "R4=  7500               R5=  5000                R6=  15000 ",
                "R7=  0                  C1=  .00015              C2=  3.333333E-05 ",
                "C3=  .0002              C4=  .0001               RA= 4700", "RB=  2820 "}),
     openPrinterLine("R4=  7500               R5=  5000")},
    {"k < 1: the divider R7, R4 from the designed R4",
     quadraticSection({.N2 = 1, .N0 = 9, .D1 = 1.25, .D0 = 1, .K = 1}), 1, false,
     joinLines({"R1=  1851.852           R2=  3703.704            R3=  11111.11 ",
                "R4=  46296.3            R5= INFINITY             R6=  0 ",
                "R7=  3703.705           C1=  .00081              C2=  .00018 ",
                "C3=  .00006             C4=  .00003              RA= 4700", "RB=  479.5918 "}),
     openPrinterLine("R5= INFINITY")},
    {"k = 1 exactly, output amplifier",
     quadraticSection({.N2 = 1, .N0 = 2, .D1 = 1.5, .D0 = 1, .K = 1}), 1, false,
     joinLines({"R1=  2500               R2=  5000                R3=  3333.333 ",
                "R4=  15000              R5= INFINITY             R6=  0 ",
                "R7=  0                  C1=  .0006               C2=  1.333333E-04 ",
                "C3=  .0002              C4=  .0001               RA= 4700", "RB=  2350 "}),
     openPrinterLine("R5= INFINITY")},
    {"k = 1 exactly, input divider",
     quadraticSection({.N2 = 1, .N0 = 2, .D1 = 1.5, .D0 = 1, .K = 0.25}), 1, true,
     joinLines({"R1=  2500               R2=  5000                R3=  3333.333 ",
                "R4=  15000              R5= INFINITY             R6=  0 ",
                "R7=  0                  C1=  .0006               C2=  1.333333E-04 ",
                "C3=  .0002              C4=  .0001               RA= 4700", "RB=  14100 "}),
     openPrinterLine("R4=  15000              R5= INFINITY")},
    {"k < 0 (pole Q below 0.4): R4 and G negative, written unchanged",
     quadraticSection({.N2 = 1, .N0 = 0.5, .D1 = 3, .D0 = 1, .K = 1}), 1, false,
     joinLines({"R1=  5000               R2=  10000               R3=  1666.667 ",
                "R4= -7500               R5= INFINITY             R6=  0 ",
                "R7=  15000              C1=  .0003               C2=  6.666667E-05 ",
                "C3=  .0004              C4=  .0002               RA= 4700", "RB= -1880 "}),
     openPrinterLine("R5= INFINITY")},
    {"K*N2 above G = 1 only beyond single precision: input divider, RB negative",
     quadraticSection({.N2 = 1, .N0 = 1, .D1 = 1, .D0 = 1, .K = 1 + 0x1p-30}), 1, true,
     joinLines({"R1=  3333.333           R2=  6666.667            R3=  2222.222 ",
                "R4=  10000              R5=  5000                R6=  5000 ",
                "R7=  0                  C1=  .00045              C2=  .0001 ",
                "C3=  .0003              C4=  .00015              RA= 4700", "RB= -5.046587E+12 "}),
     openPrinterLine("R4=  10000              R5=  5000")},
};

TEST_F(TwinTTest, DrawsTheChosenVariantThenTheValueLines) {
  for (const TwinTCase& c : kCases) {
    SCOPED_TRACE(c.what);
    clearOutput();
    Components values;
    showTwinT(c.section, filterWith(c.freqScale, 1), values);
    const std::string drawing =
        c.inputDivider ? joinLines(kInputDividerDrawing) : joinLines(kOutputAmplifierDrawing);
    EXPECT_EQ(screenOut.text, drawing + c.values);
    EXPECT_EQ(printerOut.text(), "");
    printTwinTValues(c.section, values);
    EXPECT_EQ(printerOut.text(), c.printed);
  }
}

// Expected values formed apart from the program, each operation rounded in double precision in
// the grouping of the formulas (the loop gain and the amplifier's 1 - k and k - 1 reduced to
// single precision first); the screen's single precision would hide a wrong last bit.
TEST_F(TwinTTest, ValuesToTheLastBitOfDoublePrecision) {
  const struct {
    const char* name;
    double N2, N0, D1, D0, K;
    double R1, R2, R3, R4, R5, R6, R7, C1, C2, C3, C4, loopGain, hfGain, RB;
  } cases[] = {
      {.name = "k > 1, input divider",
       .N2 = 1.3, .N0 = 0.77, .D1 = 0.41, .D0 = 1.7, .K = 0.9,
       .R1 = 0x1.4a4046ed29012p+0, .R2 = 0x1.4a4046ed29012p+1, .R3 = 0x1.32d6f132d6f13p-2,
       .R4 = 0x1.5931cf5931cf5p+0, .R5 = 1, .R6 = 0x1.28e3a2p+2, .R7 = 0,
       .C1 = 0x1.c898ad2134e85p-1, .C2 = 0x1.95dd0babbd404p-3, .C3 = 0x1.b4d48f786d5a5p+0,
       .C4 = 0x1.b4d48f786d5a5p-1, .loopGain = 0x1.68e3a2p+2, .hfGain = 0x1.0ba3a91b7d6c3p+2,
       .RB = 0x1.c871e54d55355p+10},
      {.name = "k <= 1, output amplifier",
       .N2 = 0.8, .N0 = 9.3, .D1 = 1.6, .D0 = 1.3, .K = 1.7,
       .R1 = 0x1.7b810262bad0dp-2, .R2 = 0x1.7b810262bad0dp-1, .R3 = 0x1.1acdacdacdacep+1,
       .R4 = 0x1.02a08f61d89d9p+3, .R5 = 1E10, .R6 = 0, .R7 = 0x1.dc3698a276277p+0,
       .C1 = 0x1.c65facf50087ap+1, .C2 = 0x1.93e3446800788p-1, .C3 = 0x1.0efee393685e0p-2,
       .C4 = 0x1.0efee393685e0p-3, .loopGain = 0x1.a03466p-1, .hfGain = 0x1.4ee5558a269f4p-4,
       .RB = 0x1.2ca1e6d2e7086p+8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Components v;
    showTwinT(quadraticSection({.N2 = c.N2, .N0 = c.N0, .D1 = c.D1, .D0 = c.D0, .K = c.K}),
              filterWith(1), v);
    const struct {
      const char* name;
      Real value;
      double expected;
    } checks[] = {
        {"R1", v.R1, c.R1}, {"R2", v.R2, c.R2}, {"R3", v.R3, c.R3}, {"R4", v.R4, c.R4},
        {"R5", v.R5, c.R5}, {"R6", v.R6, c.R6}, {"R7", v.R7, c.R7}, {"C1", v.C1, c.C1},
        {"C2", v.C2, c.C2}, {"C3", v.C3, c.C3}, {"C4", v.C4, c.C4},
        {"k", v.loopGain, c.loopGain}, {"G", v.hfGain, c.hfGain}, {"RB", v.RB, c.RB},
    };
    for (const auto& check : checks) {
      EXPECT_EQ(check.value.value(), check.expected)
          << check.name << ": " << exact(check.value.value());
    }
  }
}

TEST_F(TwinTTest, GainsOfTheMendedDividerBranch) {
  Components values;
  showTwinT(quadraticSection({.N2 = 1, .N0 = 9, .D1 = 1.25, .D0 = 1, .K = 1}), filterWith(1),
            values);
  EXPECT_EQ(values.loopGain, toSingle(25.0 / 27.0));
  // The divider R4 / (R4 + R7) equals k, and the load R4 + R7 stays 4.5 * R3.
  EXPECT_NEAR(values.R4.value() / (values.R4 + values.R7).value(), 25.0 / 27.0, 1e-7);
  EXPECT_NEAR((values.R4 + values.R7).value(), 4.5 * values.R3.value(), 1e-12);
  EXPECT_NEAR(values.hfGain.value(), 0.0925926, 1e-7);
}

// The value lines from "R1= " to the label "RB= ".
std::string valueLinesUpToRB(const std::string& screen) {
  const size_t from = screen.find("\nR1= ") + 1;
  return screen.substr(from, screen.rfind("RB= ") + 4 - from);
}

// The two sections take different variants when K*N2 equals G, so both divisors are met.
TEST_F(TwinTTest, RBWithAZeroDivisorStopsAfterItsLabel) {
  for (const SectionState& notch :
       {quadraticSection({.N2 = 1, .N0 = 0.5, .D1 = 0.5, .D0 = 1, .K = 1}),
        quadraticSection({.N2 = 1, .N0 = 9, .D1 = 1.25, .D0 = 1, .K = 1})}) {
    clearOutput();
    Components values;
    showTwinT(notch, filterWith(1), values);
    const std::string upToRB = valueLinesUpToRB(screenOut.text);
    clearOutput();
    SectionState section = notch;
    section.K = values.hfGain;  // K * N2 equals the notch's own gain G
    EXPECT_EQ(fatalMessageOf([&] { showTwinT(section, filterWith(1), values); }),
              "Division by zero");
    EXPECT_TRUE(screenOut.text.ends_with("RB= ")) << screenOut.text;
    EXPECT_EQ(valueLinesUpToRB(screenOut.text), upToRB);
  }
}

TEST_F(TwinTTest, FailuresBeforeTheDrawingWriteNothing) {
  struct Case {
    const char* what;
    SectionState section;
    std::string message;
  };
  const Case cases[] = {
      {"D0 < 0 at the root", quadraticSection({.N2 = 1, .N0 = 1, .D1 = 1, .D0 = -1, .K = 1}),
       "Illegal function call"},
      {"D0 = 0 at the damping", quadraticSection({.N2 = 1, .N0 = 1, .D1 = 1, .K = 1}),
       "Division by zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Components values;
    EXPECT_EQ(fatalMessageOf([&] { showTwinT(c.section, filterWith(1), values); }), c.message);
    EXPECT_EQ(screenOut.text, "");
  }
}

TEST_F(TwinTTest, FreqScaleZeroStopsAtTheFirstCapacitorAfterItsLabel) {
  Components values;
  EXPECT_EQ(fatalMessageOf([&] {
              showTwinT(quadraticSection({.N2 = 1, .N0 = 0.5, .D1 = 0.5, .D0 = 1, .K = 1}),
                        filterWith(0), values);
            }),
            "Division by zero");
  EXPECT_EQ(screenOut.text,
            joinLines(kInputDividerDrawing) +
                joinLines({"R1=  5000               R2=  10000               R3=  1666.667 ",
                           "R4=  7500               R5=  5000                R6=  15000 "}) +
                "R7=  0                  C1= ");
}

}  // namespace

}  // namespace suite
