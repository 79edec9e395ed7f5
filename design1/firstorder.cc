// The first-order low-pass and high-pass circuits, shared by design1 and design2.
#include "design1/firstorder.h"

#include <array>

#include "common/console.h"
#include "design1/constants.h"
#include "design1/drawing.h"

namespace suite {

namespace {

constexpr std::string_view kLowPassSchematic[] = {
    R"(               -----------C-----------------)",
    R"(               |                           |)",
    R"(               |                           |)",
    R"(               |----------R2---------------|)",
    R"(               |                           |)",
    R"(               |                _          |)",
    R"(               |               |  \        |)",
    R"(    -----R1--------------------| - \       |              )",
    R"(                               |    \______|__________)",
    R"(                               |    /)",
    R"(                            ---| + /)",
    R"(                           |   |_ /)",
    R"(                           |)",
    R"(                           --)",
    R"(                           \/)",
};

constexpr std::string_view kHighPassSchematic[] = {
    R"(                              ------------- )",
    R"(                              |   _        |)",
    R"(                              |  |  \      |)",
    R"(                              ---| - \     |)",
    R"(                                 |    \____|______  )",
    R"(                                 |    /)",
    R"(      ------------C1-------------| + /)",
    R"(                              |  |_ /)",
    R"(                              |      )",
    R"(                              R1      )",
    R"(                              |    )",
    R"(                              |        )",
    R"(                              --)",
    R"(                              \/)",
};

// The double-precision reciprocal of the single-precision C0 (not 100000).
constexpr double kReciprocalC0 = 100000.00252621254;

std::array<ValueItem, 3> lowPassItems(const FirstOrderLowPassValues& values) {
  return {{{"R1= ", values.R1}, {"R2= ", values.R2}, {"C= ", values.C}}};
}

// The high-pass follower's R1 to ground, formed after its label.
ValueItem highPassR1(const SectionState& section) {
  return {"R1= ", kReciprocalC0, section.D0};
}

}  // namespace

// R1 feeds the inverting input; R2 and C in parallel feed back: -K*N0 / (s + D0).
FirstOrderLowPassValues designFirstOrderLowPass(const SectionState& section,
                                                const TransferFunction& filter) {
  FirstOrderLowPassValues values;
  values.R2 = 10000;
  values.R1 = values.R2 / (section.K * section.N0) * section.D0;
  values.C = 1 / (section.K * section.N0 * values.R1);
  values.C = values.C / filter.freqScale;
  return values;
}

// The quotients the value items form, in the same order.
FirstOrderHighPassValues designFirstOrderHighPass(const SectionState& section,
                                                  const TransferFunction& filter) {
  return {C0 / filter.freqScale, kReciprocalC0 / section.D0};
}

void showFirstOrderLowPass(const SectionState& section, const TransferFunction& filter) {
  printLineEnd(screen());
  drawSchematic(screen(), kLowPassSchematic);
  writeValueItems(screen(), lowPassItems(designFirstOrderLowPass(section, filter)));
}

// A unity-gain follower behind C1 and R1: s / (s + D0), whatever K is.
void showFirstOrderHighPass(const SectionState& section, const TransferFunction& filter) {
  printLineEnd(screen());
  drawSchematic(screen(), kHighPassSchematic);
  const ValueItem items[] = {{"C1= ", C0, filter.freqScale}, highPassR1(section)};
  writeValueItems(screen(), items);
}

// The printer gets the same three items, without an empty line before them. The values are
// designed again: the same formulas give the same values that the screen showed.
void printFirstOrderLowPassValues(const SectionState& section, const TransferFunction& filter) {
  writeValueItems(printer(), lowPassItems(designFirstOrderLowPass(section, filter)));
}

void printFirstOrderHighPassValues(const SectionState& section, const TransferFunction&) {
  const ValueItem items[] = {highPassR1(section)};
  writeValueItems(printer(), items);
}

}  // namespace suite
