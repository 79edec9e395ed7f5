// The multiple-feedback low-pass, band-pass and high-pass: one amplifier, one drawing skeleton.
#include "design1/multifeedback.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/console.h"
#include "design1/constants.h"
#include "design1/drawing.h"

namespace suite {

namespace {

// The parts that the three drawings name differently, two characters each: the two parts
// hanging from node A's upper side, the input part and the part into the inverting input, and
// the part from node A to ground.
struct SkeletonParts {
  std::string_view upperLeft, upperRight, input, inner, lowerLeft;
};

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

void drawSkeleton(const SkeletonParts& parts) {
  const std::string upper = joined({"                 ", parts.upperLeft, "           ",
                                    parts.upperRight, "           |"});
  const std::string input =
      joined({"    ----", parts.input, "------------", parts.inner, R"(---------| - \     |)"});
  const std::string lower = joined({"                 ", parts.lowerLeft, "           ---| + /"});
  const std::string_view lines[] = {
      R"(                 -------------------------- )",
      R"(                 |            |            |)",
      R"(                 |            |            |)",
      upper,
      R"(                 |            |   _        |)",
      R"(                 |            |  |  \      |)",
      input,
      R"(                 |               |    \____|______  )",
      R"(                 |               |    /)",
      lower,
      R"(                 |            |  |_ /)",
      R"(                 |            |        )",
      R"(                 --           --)",
      R"(                 \/           \/)",
  };
  drawSchematic(screen(), lines);
}

// R1 into node A; R2 to the output, C1 to ground, R3 to the inverting input; C2 feeds back:
// -K*N0 / (s^2 + D1*s + D0).
void designLowPass(const SectionState& section, Components& values) {
  values.C2 = C0;
  const Real w0 = sqrt(section.D0);
  const Real H = section.K * section.N0 / section.D0;
  const Real q = w0 / section.D1;
  values.C1 = 4 * (H + 1) * values.C2 * q * q;
  values.R1 = 0.5 / (values.C2 * q * w0 * H);
  values.R2 = 0.5 / (values.C2 * q * w0);
  values.R3 = 0.5 / ((H + 1) * values.C2 * q * w0);
}

// R1 into node A; R2 to ground, C1 to the output, C2 to the inverting input; R3 feeds back:
// -K*N1*s / (s^2 + D1*s + D0).
void designBandPass(const SectionState& section, Components& values) {
  values.C1 = C0;
  values.C2 = C0;
  const Real w0 = sqrt(section.D0);
  const Real q = w0 / section.D1;
  const Real H = section.K * section.N1 / section.D1;
  values.R1 = q / (values.C1 * w0 * H);
  values.R2 = q / ((2 * (q * q) - H) * values.C1 * w0);
  values.R3 = 2 * q / (values.C1 * w0);
}

// C1 into node A; C2 to the output, R1 to ground, C3 to the inverting input; R2 feeds back:
// -K*N2*s^2 / (s^2 + D1*s + D0).
void designHighPass(const SectionState& section, Components& values) {
  const Real w0 = sqrt(section.D0);
  const Real H = section.N2 * section.K;
  const Real q = w0 / section.D1;
  values.C1 = C0;
  values.C2 = C0 / H;
  values.C3 = C0;
  values.R1 = 1 / ((1 / H + 2) * q * values.C1 * w0);
  values.R2 = (2 * H + 1) / (values.C1 * w0) * q;
}

using ValueItems = std::array<ValueItem, 5>;

ValueItems valueItems(MultipleFeedback circuit, const Components& v, Real freqScale) {
  switch (circuit) {
    case MultipleFeedback::LowPass:
      return {{{"R1=", v.R1},
               {"R2=", v.R2},
               {"R3=", v.R3},
               {"C1=", v.C1, freqScale},
               {"C2=", v.C2, freqScale}}};
    case MultipleFeedback::BandPass:
      return {{{"R1= ", v.R1},
               {"R2= ", v.R2},
               {"R3= ", v.R3},
               {"C1= ", v.C1, freqScale},
               {"C2= ", v.C2, freqScale}}};
    case MultipleFeedback::HighPass:
      return {{{"R1= ", v.R1},
               {"R2= ", v.R2},
               {"C1= ", v.C1, freqScale},
               {"C2= ", v.C2, freqScale},
               {"C3= ", v.C3, freqScale}}};
  }
  return {};
}

struct Variant {
  SkeletonParts parts;
  void (*design)(const SectionState&, Components&);
};

Variant variantOf(MultipleFeedback circuit) {
  switch (circuit) {
    case MultipleFeedback::LowPass: return {{"R2", "C2", "R1", "R3", "C1"}, designLowPass};
    case MultipleFeedback::BandPass: return {{"C1", "R3", "R1", "C2", "R2"}, designBandPass};
    case MultipleFeedback::HighPass: return {{"C2", "R2", "C1", "C3", "R1"}, designHighPass};
  }
  return {};
}

}  // namespace

void designMultipleFeedback(MultipleFeedback circuit, const SectionState& section,
                            Components& values) {
  variantOf(circuit).design(section, values);
}

void showMultipleFeedback(MultipleFeedback circuit, const SectionState& section,
                          const TransferFunction& filter, Components& values) {
  const Variant variant = variantOf(circuit);
  printLineEnd(screen());
  drawSkeleton(variant.parts);
  variant.design(section, values);
  writeValueItems(screen(), valueItems(circuit, values, filter.freqScale));
}

void printMultipleFeedbackValues(MultipleFeedback circuit, const TransferFunction& filter,
                                 const Components& values) {
  printLineEnd(printer());
  writeValueItems(printer(), valueItems(circuit, values, filter.freqScale));
}

}  // namespace suite
