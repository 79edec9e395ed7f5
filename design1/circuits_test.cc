// Tests of design1's circuit selection and its two phases.
#include "design1/circuits.h"

#include <vector>

#include "design1/circuit_testing.h"

namespace suite {

namespace {

// A line that only the drawing (or value lines) of one circuit contains.
struct Mark {
  const char* circuit;
  std::string_view line;
};

const Mark kMarks[] = {
    {"multiple-feedback low-pass", "                 R2           C2           |\n"},
    {"first-order low-pass", "               -----------C-----------------\n"},
    {"multiple-feedback band-pass", "                 C1           R3           |\n"},
    {"first-order high-pass", "      ------------C1-------------| + /\n"},
    {"multiple-feedback high-pass", "                 C2           R2           |\n"},
    {"twin-T notch", "RA= 4700\n"},
};

// The circuits found on the screen, in the order they were drawn.
std::vector<std::string> circuitsDrawn(const std::string& screen) {
  std::vector<std::pair<size_t, std::string>> found;
  for (const Mark& mark : kMarks) {
    for (size_t at = screen.find(mark.line); at != std::string::npos;
         at = screen.find(mark.line, at + 1)) {
      found.emplace_back(at, mark.circuit);
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (const auto& [at, name] : found) names.push_back(name);
  return names;
}

using Design1CircuitsTest = CircuitTest;

struct SelectionCase {
  const char* what;
  SectionState section;
  std::vector<std::string> drawn;
};

TEST_F(Design1CircuitsTest, EachSectionFormGetsItsCircuit) {
  const SelectionCase cases[] = {
      {"quadratic, N0",
       quadraticSection({.N0 = 1, .D1 = 1, .D0 = 1, .K = 1}),
       {"multiple-feedback low-pass"}},
      {"first-order, N0", firstOrderSection({.N0 = 1, .D0 = 1, .K = 1}), {"first-order low-pass"}},
      {"quadratic, N1",
       quadraticSection({.N1 = 1, .D1 = 1, .D0 = 1, .K = 1}),
       {"multiple-feedback band-pass"}},
      {"first-order, N1", firstOrderSection({.N1 = 1, .D0 = 1, .K = 1}), {"first-order high-pass"}},
      {"quadratic, N2",
       quadraticSection({.N2 = 1, .D1 = 1, .D0 = 1, .K = 1}),
       {"multiple-feedback high-pass"}},
      {"quadratic, N2 and N0",
       quadraticSection({.N2 = 1, .N0 = 0.5, .D1 = 0.5, .D0 = 1, .K = 1}),
       {"twin-T notch"}},
      {"quadratic, N1 and N0: no rule",
       quadraticSection({.N1 = 1, .N0 = 1, .D1 = 1, .D0 = 1, .K = 1}),
       {}},
      {"quadratic, N2 and N1: no rule",
       quadraticSection({.N2 = 1, .N1 = 1, .D1 = 1, .D0 = 1, .K = 1}),
       {}},
      {"quadratic, N2, N1 and N0: no rule",
       quadraticSection({.N2 = 1, .N1 = 1, .N0 = 1, .D1 = 1, .D0 = 1, .K = 1}),
       {}},
      {"first-order, N1 and N0: no rule",
       firstOrderSection({.N1 = 1, .N0 = 1, .D0 = 1, .K = 1}),
       {}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    clearOutput();
    design1Circuits().designCircuits(c.section, filterWith(1, 1));
    EXPECT_EQ(circuitsDrawn(screenOut.text), c.drawn);
    if (c.drawn.empty()) {
      EXPECT_EQ(screenOut.text, "");
      EXPECT_EQ(printerOut.text(), "");
    }
  }
}

TEST_F(Design1CircuitsTest, TwoRulesHoldingStopAtTheFirstCircuit) {
  struct Case {
    const char* what;
    SectionState section;
    std::string drawing;  // the first line of the one drawing that goes out
  };
  const Case cases[] = {
      {"quadratic, numerator all zero: low-pass, then band-pass",
       quadraticSection({.D1 = 1, .D0 = 1, .K = 1}),
       "                 -------------------------- \n"},
      {"first-order, numerator all zero: low-pass, then high-pass",
       firstOrderSection({.D0 = 1, .K = 1}), "               -----------C-----------------\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearOutput();
    EXPECT_EQ(fatalMessageOf([&] { design1Circuits().designCircuits(c.section, filterWith(1)); }),
              "Division by zero");
    EXPECT_TRUE(screenOut.text.starts_with("\n" + c.drawing)) << screenOut.text;
    EXPECT_EQ(circuitsDrawn(screenOut.text).size(), 1u);
    EXPECT_TRUE(screenOut.text.ends_with("\\/\n")) << "a value item went out";
  }
}

struct PrinterCase {
  const char* what;
  SectionState section;
  double freqScale;
  std::string printed;
};

TEST_F(Design1CircuitsTest, PrinterPhaseWritesEachCircuitsBlock) {
  const PrinterCase cases[] = {
      {"multiple-feedback low-pass",
       quadraticSection({.N0 = 1, .D1 = 1.4142135623730951, .D0 = 1, .K = 1}), 1,
       "\nR1= 70710.68 \nR2= 70710.68 \nR3= 35355.34 \nC1= .00004 \nC2= .00001 \n"},
      {"first-order low-pass", firstOrderSection({.N0 = 1, .D0 = 2, .K = 0.5}), 4,
       "R1=  40000 \nR2=  10000 \nC=  .0000125 \n"},
      {"multiple-feedback band-pass", quadraticSection({.N1 = 1, .D1 = 0.1, .D0 = 1, .K = 0.1}), 2,
       "\nR1=  1000000 \nR2=  5025.126 \nR3=  2000000 \nC1=  .000005 \nC2=  .000005 \n"},
      {"first-order high-pass", firstOrderSection({.N1 = 1, .D0 = 1, .K = 1}), 1, "R1=  100000 \n"},
      {"multiple-feedback high-pass", quadraticSection({.N2 = 1, .D1 = 0.5, .D0 = 1, .K = 2}), 1,
       "\nR1=  20000 \nR2=  1000000 \nC1=  .00001 \nC2=  .000005 \nC3=  .00001 \n"},
      {"twin-T notch", quadraticSection({.N2 = 1, .N0 = 0.5, .D1 = 0.5, .D0 = 1, .K = 4}), 1,
       "R5=  5000                                        "},
  };
  for (const PrinterCase& c : cases) {
    SCOPED_TRACE(c.what);
    clearOutput();
    design1Circuits().designCircuits(c.section, filterWith(c.freqScale, 0));
    const std::string screenAlone = screenOut.text;
    for (double printerFlag : {0.0, 2.0, 1.0}) {
      SCOPED_TRACE(printerFlag);
      clearOutput();
      design1Circuits().designCircuits(c.section, filterWith(c.freqScale, printerFlag));
      EXPECT_EQ(screenOut.text, screenAlone);
      EXPECT_EQ(printerOut.text(), printerFlag == 1 ? c.printed : "");
    }
  }
}

}  // namespace

}  // namespace suite
