// The magnitude of the built filter against the ideal as a text plot for the console.
#include "qr/textplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qr {

namespace {

constexpr int kLabelWidth = 6;  // " -60 |"
constexpr double kRangeDb = 60;

// The grid point whose frequency lies nearest column `c` of `columns` on a log axis.
size_t pointAt(const std::vector<double>& hertz, int c, int columns) {
  const double position = columns > 1 ? double(c) / (columns - 1) : 0;
  const double f = hertz.front() * std::pow(hertz.back() / hertz.front(), position);
  const auto at = std::lower_bound(hertz.begin(), hertz.end(), f);
  if (at == hertz.end()) return hertz.size() - 1;
  if (at != hertz.begin() && f / *(at - 1) < *at / f) return (at - hertz.begin()) - 1;
  return at - hertz.begin();
}

std::string frequencyText(double hertz) {
  char text[24];
  if (hertz >= 1e3) {
    std::snprintf(text, sizeof text, "%.3gk", hertz / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.3g", hertz);
  }
  return text;
}

}  // namespace

std::vector<std::string> textPlot(const Evaluation& e, int width, int height) {
  const int rows = std::max(height - 3, 2);
  // One column stays free: a full row would move the cursor on by itself.
  const int columns = std::max(width - kLabelWidth - 1, 2);
  double peak = -1e300;
  for (const Complex& g : e.ideal) peak = std::max(peak, analysis::decibels(g));
  for (const Complex& g : e.built) peak = std::max(peak, analysis::decibels(g));
  const double top = std::ceil(peak / 10) * 10;
  const double step = kRangeDb / rows;
  std::vector<std::string> grid(rows, std::string(columns, ' '));
  const auto rowOfLevel = [&](double db) {
    return static_cast<int>(std::floor((top - db) / step));
  };
  const auto rowOf = [&](Complex gain) { return rowOfLevel(analysis::decibels(gain)); };
  // The builds' band beneath both curves.
  if (!e.envelopeLowDb.empty()) {
    for (int c = 0; c < columns; ++c) {
      const size_t i = pointAt(e.hertz, c, columns);
      const int from = std::max(rowOfLevel(e.envelopeHighDb[i]), 0);
      const int to = std::min(rowOfLevel(e.envelopeLowDb[i]), rows - 1);
      for (int r = from; r <= to; ++r) grid[r][c] = ':';
    }
  }
  // The built curve joined from column to column, so a steep slope shows as a line.
  int previous = -1;
  for (int c = 0; c < columns; ++c) {
    const size_t i = pointAt(e.hertz, c, columns);
    const int ideal = rowOf(e.ideal[i]), built = rowOf(e.built[i]);
    if (ideal >= 0 && ideal < rows) grid[ideal][c] = '.';
    const int from = previous < 0 ? built : (built > previous ? previous + 1 : built);
    const int to = previous < 0 ? built : (built > previous ? built : previous - 1);
    for (int r = std::max(from, 0); r <= std::min(to, rows - 1); ++r) grid[r][c] = '*';
    if (built >= 0 && built < rows) grid[built][c] = '*';
    previous = std::clamp(built, -1, rows);
  }
  std::vector<std::string> lines;
  if (e.envelopeLowDb.empty()) {
    lines.push_back(width >= 60 ? "MAGNITUDE IN DB: * AS BUILT, . IDEAL" : "DB: * BUILT . IDEAL");
  } else {
    lines.push_back(width >= 60 ? "MAGNITUDE IN DB: * AS BUILT, . IDEAL, : 1-99 % OF BUILDS"
                                : "DB: * BUILT . IDEAL : 1-99%");
  }
  for (int r = 0; r < rows; ++r) {
    char label[16] = "";
    // The row that holds a multiple of 10 dB is labelled with it.
    const double level = top - r * step;
    const double tens = std::floor(level / 10) * 10;
    if (tens > level - step) std::snprintf(label, sizeof label, "%4d", static_cast<int>(tens));
    char head[16];
    std::snprintf(head, sizeof head, "%4s |", label);
    lines.push_back(head + grid[r]);
  }
  lines.push_back(std::string(kLabelWidth - 1, ' ') + "+" + std::string(columns, '-'));
  const std::string left = frequencyText(e.hertz.front());
  const std::string right = frequencyText(e.hertz.back()) + " HZ";
  std::string axis(kLabelWidth, ' ');
  axis += left;
  const int gap = columns - static_cast<int>(left.size() + right.size());
  axis += std::string(std::max(gap, 1), ' ') + right;
  lines.push_back(axis.substr(0, width - 1));
  return lines;
}

}  // namespace qr
