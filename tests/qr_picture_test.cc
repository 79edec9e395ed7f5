// qr's SVG picture rendered by rsvg-convert (Debian package librsvg2-bin) and read back with
// libpng: the ideal curve must cross -3 dB where the response table says it does, and the
// builds' band must span the percentiles the table gives.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/program_run.h"
#include "tests/qr/qr_run.h"

namespace {

// The geometry qr(1) documents for the magnitude panel.
constexpr double kLeft = 80, kRight = 760, kTop = 40, kBottom = 320;
constexpr double kTopDb = 10, kBottomDb = -90;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

Picture readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << "cannot read " << path << ": " << image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGBA;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
    ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
  }
  return picture;
}

bool isIdealBlue(const unsigned char* p) { return p[2] > 180 && p[0] < 90 && p[1] < 90; }

// The middle row of the ideal curve's pixels in column x of the magnitude panel, or -1.
double curveRow(const Picture& picture, int x) {
  double sum = 0;
  int count = 0;
  for (int y = static_cast<int>(kTop); y <= static_cast<int>(kBottom); ++y) {
    if (isIdealBlue(picture.at(x, y))) {
      sum += y;
      ++count;
    }
  }
  return count ? sum / count : -1;
}

struct Crossing {
  const char* example;
  const char* circuits;
};

class QrPicture : public testing::TestWithParam<Crossing> {};

TEST_P(QrPicture, TheIdealCurveCrossesMinusThreeDecibelsWhereTheTableDoes) {
  ScratchDir dir;
  dir.write("TFILE", exampleText(GetParam().example));
  const RunResult qr = runProgram(QR_PROGRAM, {"--circuits", GetParam().circuits}, dir);
  ASSERT_EQ(qr.status, 0) << qr.err;
  const RunResult render =
      runProgram(installed("rsvg-convert", "librsvg2-bin"), {"-o", "qr.png", "qr.svg"}, dir);
  ASSERT_EQ(render.status, 0) << render.err;
  EXPECT_EQ(render.err, "");
  const Picture picture = readPng(dir.pathOf("qr.png"));
  ASSERT_EQ(picture.width, 800);
  ASSERT_EQ(picture.height, 600);

  const std::vector<TableRow> table = readTable(dir.read("qr.csv"));
  const double low = std::log10(table.front().hertz), high = std::log10(table.back().hertz);
  // The table's first crossing of -3 dB below its peak, from above, by interpolation in log f.
  double peak = -1e300;
  for (const TableRow& r : table) peak = std::max(peak, r.idealDb);
  const double level = peak - 3;
  double expected = 0;
  for (size_t i = 1; i < table.size() && expected == 0; ++i) {
    const double a = table[i - 1].idealDb - level, b = table[i].idealDb - level;
    if ((a >= 0) != (b >= 0)) {
      const double t = a / (a - b);
      expected = std::log10(table[i - 1].hertz) +
                 t * (std::log10(table[i].hertz) - std::log10(table[i - 1].hertz));
    }
  }
  ASSERT_NE(expected, 0);
  // The picture's crossing: the first column whose curve lies below the level's row after a
  // column above it, in the direction the table crosses.
  const double levelRow = kTop + (kTopDb - level) / (kTopDb - kBottomDb) * (kBottom - kTop);
  double previous = -1, seen = 0;
  for (int x = static_cast<int>(kLeft) + 2; x < static_cast<int>(kRight) - 2; ++x) {
    const double row = curveRow(picture, x);
    if (row < 0) continue;
    if (previous >= 0 && (previous <= levelRow) != (row <= levelRow)) {
      seen = x - 0.5;
      break;
    }
    previous = row;
  }
  ASSERT_NE(seen, 0) << "no crossing of row " << levelRow << " found";
  const double seenLog = low + (seen - kLeft) / (kRight - kLeft) * (high - low);
  const double pixel = (high - low) / (kRight - kLeft);
  std::printf("-3 dB: table %.2f Hz, picture %.2f Hz (one pixel %.2f%%)\n", std::pow(10, expected),
              std::pow(10, seenLog), (std::pow(10, pixel) - 1) * 100);
  EXPECT_NEAR(seenLog, expected, 2 * pixel);
}

INSTANTIATE_TEST_SUITE_P(Qr, QrPicture,
                         testing::Values(Crossing{"butterworth5_lowpass.tfile", "design1"},
                                         Crossing{"chebyshev4_highpass.tfile", "design2"},
                                         Crossing{"butterworth4_bandpass.tfile", "design1"}));

}  // namespace

namespace {

bool isEnvelopePink(const unsigned char* p) {
  return p[0] > 235 && p[1] > 150 && p[1] < 210 && p[2] > 150 && p[2] < 210;
}

double rowOf(double db) { return kTop + (kTopDb - db) / (kTopDb - kBottomDb) * (kBottom - kTop); }

TEST(QrPicture, TheBuildsBandSpansTheTablesPercentiles) {
  ScratchDir dir;
  dir.write("TFILE", exampleText("elliptic5_lowpass.tfile"));
  const RunResult qr = runProgram(
      QR_PROGRAM, {"--circuits", "design1", "--tolerance", "R=1%,C=5%", "--runs", "2000"}, dir);
  ASSERT_EQ(qr.status, 0) << qr.err;
  const RunResult render =
      runProgram(installed("rsvg-convert", "librsvg2-bin"), {"-o", "qr.png", "qr.svg"}, dir);
  ASSERT_EQ(render.status, 0) << render.err;
  const Picture picture = readPng(dir.pathOf("qr.png"));
  ASSERT_EQ(picture.width, 800);
  const std::vector<TableRow> table = readTable(dir.read("qr.csv"));
  const double low = std::log10(table.front().hertz), high = std::log10(table.back().hertz);
  // The columns where the response is flat and the band's edges lie in the panel, clear of the
  // curves drawn over it.
  int checked = 0;
  for (size_t i = 1; i + 1 < table.size(); ++i) {
    const TableRow& r = table[i];
    const double curve = rowOf(r.builtDb);
    if (std::abs(table[i + 1].builtDb - table[i - 1].builtDb) > 0.5 || rowOf(r.p1Db) - curve < 6 ||
        curve - rowOf(r.p99Db) < 6 || r.p1Db < kBottomDb + 2 || r.p99Db > kTopDb - 2) {
      continue;
    }
    const int x = static_cast<int>(
        std::lround(kLeft + (std::log10(r.hertz) - low) / (high - low) * (kRight - kLeft)));
    int top = -1, bottom = -1;
    for (int y = static_cast<int>(kTop); y <= static_cast<int>(kBottom); ++y) {
      if (!isEnvelopePink(picture.at(x, y))) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    EXPECT_NEAR(top, rowOf(r.p99Db), 3) << r.hertz << " Hz";
    EXPECT_NEAR(bottom, rowOf(r.p1Db), 3) << r.hertz << " Hz";
    ++checked;
  }
  std::printf("the band checked in %d columns\n", checked);
  EXPECT_GT(checked, 10);
}

}  // namespace
