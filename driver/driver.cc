// The section-design driver shared by design1 and design2.
#include "driver/driver.h"

#include "common/console.h"
#include "common/progctl.h"
#include "common/tfile_read.h"

namespace suite {

namespace {

// The column of "Q= " on a quadratic section's function line.
constexpr int kQColumn = 65;

bool printing(const TransferFunction& filter) { return filter.printerFlag == 1; }

// The first sweep point lies just above 0: 1E-5 as the nearest single-precision number.
Real sweepOffset() {
  static const Real offset = toSingle(1e-5);
  return offset;
}

void cutFirstOrder(SectionState& section, const TransferFunction& filter) {
  if (filter.responseType == 0) {
    section.N0 = 1;
  } else {
    section.N1 = 1;
  }
  section.D0 = -filter.poleRe(section.poleIndex);
  section.D1 = 1;
  section.poleIndex += 1;
}

// A zero pair gives s^2 + ZP: no s term, whatever the zeros' real parts.
Real zeroProduct(const SectionState& section, const TransferFunction& filter) {
  const int z = section.zeroIndex;
  return filter.zeroRe(z) * filter.zeroRe(z + 1) - filter.zeroIm(z) * filter.zeroIm(z + 1);
}

void setNotchNumerator(SectionState& section, const TransferFunction& filter) {
  section.N2 = 1;
  section.N0 = zeroProduct(section, filter);
}

// The numerator of a quadratic section by response type and approximation (the branches exclude
// one another); other codes leave it 0.
void setQuadraticNumerator(SectionState& section, const TransferFunction& filter) {
  const Real response = filter.responseType;
  const bool allPole = filter.approxCode <= 1;
  const bool finiteZeros = filter.approxCode == 2;
  if (response == 2 || (finiteZeros && (response == 0 || response == 3))) {
    setNotchNumerator(section, filter);
  } else if (response == 0 && allPole) {
    section.N0 = 1;
  } else if (response == 3 && allPole) {
    section.N2 = 1;
  } else if (response == 1 && allPole) {
    section.N1 = 1;
  } else if (response == 1 && finiteZeros) {
    // The band-pass section whose first pole number equals zeroCount carries no zero pair.
    if (Real(section.poleIndex) == filter.zeroCount) {
      section.N1 = 1;
    } else {
      setNotchNumerator(section, filter);
    }
  }
}

void cutQuadratic(SectionState& section, const TransferFunction& filter) {
  setQuadraticNumerator(section, filter);
  const int p = section.poleIndex;
  section.D2 = 1;
  section.D1 = -filter.poleRe(p + 1) - filter.poleRe(p);
  section.D0 = filter.poleRe(p) * filter.poleRe(p + 1) - filter.poleIm(p) * filter.poleIm(p + 1);
  section.Q = sqrt(section.D0) / section.D1;
  section.poleIndex += 2;
  section.zeroIndex += 2;
}

Real square(Real x) { return x * x; }

Real sweepFrequency(int i, Real scale) {
  if (i == kSweepPoints) return 100;
  return Real(2 * i - 2) * scale / 100 + sweepOffset();
}

void sweepPoint(SectionState& section, int i, CircuitSet& circuits) {
  const Real w = section.sweepW;
  const Real numerMagSq =
      square(section.N0 - section.N2 * square(w)) + square(section.N1 * w);
  section.denomMagSq = square(section.D0 - section.D2 * square(w)) + square(section.D1 * w);
  const Real prevLogGain = section.logGainTable[i];
  section.logGainTable[i] = ln(sqrt(numerMagSq / section.denomMagSq)) + prevLogGain;
  circuits.atSweepPoint(section, i, prevLogGain);
  if (i == 1 || section.logGainTable[i] > section.gMax) section.gMax = section.logGainTable[i];
}

// The screen and the printer copy form the constant terms of a quadratic section in different
// orders (N0*K*F*F and F*D0*F against F*F*N0*K and F*F*D0), which can differ in the last bit.
enum class Grouping { Screen, Printer };

void printTerm(Channel& out, Real value, std::string_view power) {
  printItem(out, single(value));
  printItem(out, power);
}

// The function line up to ")/(": the numerator scaled by K, denormalised by F.
void printNumerator(Channel& out, const SectionState& s, Real F, Grouping grouping) {
  const bool quadratic = s.D2 != 0;
  printItem(out, "(");
  if (s.N2 != 0) printTerm(out, s.N2 * s.K, "S^2");
  if (s.N2 != 0 && (s.N1 != 0 || s.N0 != 0)) printItem(out, "+");
  if (s.N1 != 0) printTerm(out, quadratic ? s.N1 * s.K * F : s.N1 * s.K, "S");
  if (s.N1 != 0 && s.N0 != 0) printItem(out, "+");
  if (s.N0 != 0 && quadratic) {
    printItem(out, single(grouping == Grouping::Screen ? s.N0 * s.K * F * F : F * F * s.N0 * s.K));
  }
  if (s.N0 != 0 && !quadratic) printItem(out, single(s.N0 * s.K * F));
  printItem(out, ")/(");
}

// The rest of the function line: the denominator, then Q at column 65 for a quadratic section.
void printDenominator(Channel& out, const SectionState& s, Real F, Grouping grouping) {
  const bool quadratic = s.D2 != 0;
  if (quadratic) printTerm(out, s.D2, "S^2+");
  if (s.D1 != 0) printTerm(out, quadratic ? F * s.D1 : s.D1, "S+");
  if (s.D0 != 0 && quadratic) {
    printTerm(out, grouping == Grouping::Screen ? F * s.D0 * F : F * F * s.D0, ")");
  }
  if (s.D0 != 0 && !quadratic) printTerm(out, F * s.D0, ")");
  if (quadratic) {
    printTab(out, kQColumn);
    printItem(out, "Q= ");
    printItem(out, single(s.Q), Then::LineEnd);
  } else {
    printLineEnd(out);
  }
}

void printFunctionLine(Channel& out, const SectionState& section, Real F, Grouping grouping) {
  printNumerator(out, section, F, grouping);
  printDenominator(out, section, F, grouping);
}

// The pause before the next program on the printer path: an empty count, its step volatile so
// that the compiler keeps the loop.
void idle(int count) {
  volatile int step = 0;
  while (step < count) step = step + 1;
}

}  // namespace

void takeCodesAsDriver(TransferFunction& filter) {
  if (filter.approxCode == 3) filter.approxCode = 2;
}

void beginFilter(TransferFunction& filter) {
  takeCodesAsDriver(filter);
  if (filter.domainCode == 2) {
    printItem(screen(), "THE QUADRATIC FUNCTIONS ARE", Then::LineEnd);
    if (printing(filter)) printItem(printer(), "THE QUADRATIC FUNCTIONS ARE", Then::LineEnd);
  }
}

void cutSection(SectionState& section, const TransferFunction& filter) {
  const bool firstOrderResponse = filter.responseType == 0 || filter.responseType == 3;
  if (filter.poleIm(section.poleIndex) == 0 && firstOrderResponse) {
    cutFirstOrder(section, filter);
  } else {
    cutQuadratic(section, filter);
  }
}

void sweepGain(SectionState& section, const TransferFunction& filter, CircuitSet& circuits) {
  const Real scale = filter.sweepScale == 0 ? Real(1) : filter.sweepScale;
  circuits.beforeSweep(section);
  for (int i = 1; i <= kSweepPoints; ++i) {
    section.sweepW = sweepFrequency(i, scale);
    sweepPoint(section, i, circuits);
  }
  section.K = 1 / exp(section.gMax);
  const Real logK = ln(section.K);
  for (int i = 1; i <= kSweepPoints; ++i) section.logGainTable[i] = logK + section.logGainTable[i];
  circuits.afterSweep(section);
}

void writeSectionHeader(const SectionState& section, const TransferFunction& filter) {
  const bool copy = printing(filter);
  clearScreen();
  printLineEnd(screen());
  if (copy) printLineEnd(printer());
  printItem(screen(), "THE  QUADRATIC FUNCTION IS ", Then::LineEnd);
  if (copy) printItem(printer(), "THE QUADRATIC FUCTION IS ", Then::LineEnd);
  printLineEnd(screen());
  if (copy) printLineEnd(printer());
  printFunctionLine(screen(), section, filter.freqScale, Grouping::Screen);
  if (copy) printFunctionLine(printer(), section, filter.freqScale, Grouping::Printer);
}

void printFunctionLines(Channel& out, const SectionState& section, Real F) {
  printFunctionLine(out, section, F, Grouping::Screen);
  printFunctionLine(out, section, F, Grouping::Printer);
}

void endSection(SectionState& section, const TransferFunction& filter) {
  section.N0 = section.N1 = section.N2 = 0;
  section.D0 = section.D1 = section.D2 = 0;
  if (filter.printerFlag == 0) promptLine("PRESS <RET> TO CONTINUE ");
}

void runSection(SectionState& section, const TransferFunction& filter, CircuitSet& circuits) {
  cutSection(section, filter);
  sweepGain(section, filter, circuits);
  writeSectionHeader(section, filter);
  circuits.designCircuits(section, filter);
  endSection(section, filter);
}

// A printerFlag other than 0 and 1 ends like 0, so the loop never runs past the pole table.
void runSections(SectionState& section, const TransferFunction& filter, CircuitSet& circuits) {
  do {
    runSection(section, filter, circuits);
  } while (!(Real(section.poleIndex) > filter.poleCount));
}

void runDriver(const DesignProgram& program) {
  // The program's one filter record and section state, for the whole run.
  static TransferFunction filter;
  static SectionState section;
  readTransferFunction(filter, false);
  beginFilter(filter);
  runSections(section, filter, program.circuits);
  if (printing(filter)) idle(program.idleCount);
  startProgram(program.nextProgram);
}

}  // namespace suite
