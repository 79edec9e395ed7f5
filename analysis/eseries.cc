// The preferred-number series E6 to E192 of standard resistors and capacitors.
#include "analysis/eseries.h"

#include <array>
#include <cctype>
#include <cmath>
#include <span>
#include <string>

namespace analysis {

namespace {

// Two significant figures; E12 and E6 take every second and every fourth.
constexpr std::array<int, 24> kE24 = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                      33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

// Three significant figures; E96 and E48 take every second and every fourth.
constexpr std::array<int, 192> kE192 = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120, 121, 123,
    124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145, 147, 149, 150, 152,
    154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176, 178, 180, 182, 184, 187, 189,
    191, 193, 196, 198, 200, 203, 205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234,
    237, 240, 243, 246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277, 280, 284, 287, 291,
    294, 298, 301, 305, 309, 312, 316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361,
    365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448,
    453, 459, 464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673, 681, 690,
    698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988};

struct Table {
  std::span<const int> figures;
  int stride;
  int digits;
};

Table tableOf(Series series) {
  switch (series) {
    case Series::E6: return {kE24, 4, 2};
    case Series::E12: return {kE24, 2, 2};
    case Series::E24: return {kE24, 1, 2};
    case Series::E48: return {kE192, 4, 3};
    case Series::E96: return {kE192, 2, 3};
    case Series::E192: return {kE192, 1, 3};
  }
  return {kE24, 1, 2};
}

// figures * 10^exponent, correctly rounded: the powers up to 10^22 are exact doubles.
double scaled(int figures, int exponent) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const int magnitude = std::abs(exponent);
  const double power = magnitude <= 22 ? kPowers[magnitude] : std::pow(10.0, magnitude);
  return exponent >= 0 ? figures * power : figures / power;
}

// The value at place `index` of the whole series: index / size decades above 1.
double valueAt(const Table& table, long index) {
  const long size = static_cast<long>(table.figures.size()) / table.stride;
  const long decade = index >= 0 ? index / size : -((-index + size - 1) / size);
  const long place = index - decade * size;
  return scaled(table.figures[place * table.stride], static_cast<int>(decade) - table.digits + 1);
}

// The place of the largest series value not above `magnitude`.
long placeBelow(const Table& table, double magnitude) {
  const long size = static_cast<long>(table.figures.size()) / table.stride;
  long index = static_cast<long>(std::floor(std::log10(magnitude))) * size;
  while (valueAt(table, index) > magnitude) index -= size;
  while (valueAt(table, index + size) <= magnitude) index += size;
  while (valueAt(table, index + 1) <= magnitude) ++index;
  return index;
}

bool onSeriesScale(double value) { return value != 0 && std::isfinite(value); }

}  // namespace

std::string_view nameOf(Series series) {
  static constexpr std::string_view names[] = {"E6", "E12", "E24", "E48", "E96", "E192"};
  return names[static_cast<int>(series)];
}

std::optional<Series> seriesNamed(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (Series series :
       {Series::E6, Series::E12, Series::E24, Series::E48, Series::E96, Series::E192}) {
    if (nameOf(series) == upper) return series;
  }
  return std::nullopt;
}

std::vector<double> decadeValues(Series series) {
  const Table table = tableOf(series);
  std::vector<double> values;
  for (size_t i = 0; i < table.figures.size(); i += table.stride) {
    values.push_back(scaled(table.figures[i], 1 - table.digits));
  }
  return values;
}

double nearestValue(double value, Series series) {
  if (!onSeriesScale(value)) return value;
  const Table table = tableOf(series);
  const double magnitude = std::abs(value);
  const long below = placeBelow(table, magnitude);
  const double low = valueAt(table, below), high = valueAt(table, below + 1);
  const double nearest = std::log(magnitude / low) <= std::log(high / magnitude) ? low : high;
  return value < 0 ? -nearest : nearest;
}

double stepValue(double value, Series series, int steps) {
  if (!onSeriesScale(value)) return value;
  const Table table = tableOf(series);
  const double magnitude = std::abs(value);
  const double stepped = valueAt(table, placeBelow(table, nearestValue(magnitude, series)) + steps);
  return value < 0 ? -stepped : stepped;
}

}  // namespace analysis
