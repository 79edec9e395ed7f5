// The preferred-number series E6 to E192 of standard resistors and capacitors.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace analysis {

enum class Series { E6, E12, E24, E48, E96, E192 };

std::string_view nameOf(Series series);
// "E96" (any letter case) to the series.
std::optional<Series> seriesNamed(std::string_view name);

// The values of one decade, from 1 up to below 10, as the series tables them (not rounded
// powers of ten: E24 has 2.7, 3.3, 4.7, 8.2, E192 9.20).
std::vector<double> decadeValues(Series series);

// The series value nearest to `value` in ratio, the sign kept; 0 and the open value stay.
double nearestValue(double value, Series series);

// The value `steps` places above (or below, for a negative count) `value`, which lies on the
// series, crossing decades as needed.
double stepValue(double value, Series series, int steps);

}  // namespace analysis
