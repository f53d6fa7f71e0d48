// The chart as a real SVG renderer draws it: well-formed, the right size, lines where they belong.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plot_test_support.h"

namespace {
constexpr uint32_t WIDTH = 820;
constexpr uint32_t PLOT_LEFT = 90, PLOT_RIGHT = 790, PLOT_TOP = 50, PLOT_BOTTOM = 390;
constexpr uint32_t LEGEND_TOP = 450, LEGEND_ROW = 20;

struct Colour {
  int r, g, b;
};
constexpr Colour FIRST_SERIES = {0x1f, 0x5f, 0xa8};
constexpr Colour SECOND_SERIES = {0xc8, 0x32, 0x2d};

bool near(const uint8_t* pixel, Colour colour) {
  return std::abs(pixel[0] - colour.r) < 40 && std::abs(pixel[1] - colour.g) < 40 &&
         std::abs(pixel[2] - colour.b) < 40 && pixel[3] > 200;
}

// Pixels of the given colour in the box [x0, x1) x [y0, y1).
int count_colour(const Image& image, Colour colour, uint32_t x0, uint32_t y0, uint32_t x1,
                 uint32_t y1) {
  int count = 0;
  for (uint32_t y = y0; y < y1; ++y) {
    for (uint32_t x = x0; x < x1; ++x) count += near(image.pixel(x, y), colour);
  }
  return count;
}

// Renders the chart of args to a PNG through the real tools and decodes it.
void render(const std::vector<std::string>& args, const std::string& folder, Image* image) {
  const std::string svg = folder + "/chart.svg";
  const std::string png = folder + "/chart.png";
  std::vector<std::string> all = args;
  all.insert(all.end(), {"-o", svg});
  const PlotRun run = run_vant_plot(all);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(std::system((std::string(XMLLINT) + " --noout " + svg).c_str()), 0)
      << "not well-formed XML";
  ASSERT_EQ(std::system((std::string(RSVG_CONVERT) + " -o " + png + " " + svg).c_str()), 0);
  std::string why;
  ASSERT_TRUE(read_png(png, image, &why)) << why;
}
}  // namespace

TEST(RenderedChart, RealRunAndHandMadeFileDrawTheirLinesInsideThePlotArea) {
  const std::string folder = fresh_folder();
  Image image;
  render({"machine.results", "submitted.results", "--cache", "L1=48K,L2=1M"}, folder, &image);
  if (HasFatalFailure() || IsSkipped()) return;
  ASSERT_EQ(image.width, WIDTH);
  ASSERT_EQ(image.height, LEGEND_TOP + 2 * LEGEND_ROW);

  const uint8_t* corner = image.pixel(2, 2);
  EXPECT_TRUE(corner[0] == 255 && corner[1] == 255 && corner[2] == 255) << "white background";
  // The real run has dozens of points: its line crosses most of the plot area.
  EXPECT_GT(count_colour(image, FIRST_SERIES, PLOT_LEFT + 1, PLOT_TOP + 1, PLOT_RIGHT, PLOT_BOTTOM),
            300);
  EXPECT_GT(
      count_colour(image, SECOND_SERIES, PLOT_LEFT + 1, PLOT_TOP + 1, PLOT_RIGHT, PLOT_BOTTOM), 40);
  // Neither series strays outside the plot area but for the legend's samples.
  EXPECT_EQ(count_colour(image, FIRST_SERIES, 0, 0, WIDTH, PLOT_TOP - 5), 0);
  EXPECT_EQ(count_colour(image, SECOND_SERIES, PLOT_RIGHT + 5, 0, WIDTH, image.height), 0);
  // Each legend row shows its series' colour.
  EXPECT_GT(
      count_colour(image, FIRST_SERIES, PLOT_LEFT, LEGEND_TOP - 6, PLOT_LEFT + 31, LEGEND_TOP + 6),
      20);
  EXPECT_GT(count_colour(image, SECOND_SERIES, PLOT_LEFT, LEGEND_TOP + LEGEND_ROW - 6,
                         PLOT_LEFT + 31, LEGEND_TOP + LEGEND_ROW + 6),
            20);
}

TEST(RenderedChart, TimeAxisAndAwkwardLabelsStillRender) {
  const std::string folder = fresh_folder();
  const std::string awkward = folder + "/awkward & <odd>.results";
  write_file(awkward, std::string("0.0002000000 8000000 1600 200 16800\n") +
                          "0.0000000001 9000000 0 2 168\n");  // the shortest time printed
  Image image;
  render({"--x", "time", awkward, "bare.results"}, folder, &image);
  if (HasFatalFailure() || IsSkipped()) return;
  EXPECT_EQ(image.height, LEGEND_TOP + 2 * LEGEND_ROW);
  EXPECT_GT(
      count_colour(image, SECOND_SERIES, PLOT_LEFT + 1, PLOT_TOP + 1, PLOT_RIGHT, PLOT_BOTTOM), 40);
}

// 150 thousand ZELTS beside 134 million: on the default logarithmic axis the lower line stands
// clear of the plot area's bottom, where a linear axis lays it flat.
TEST(RenderedChart, ALineOfPeaksFarBelowTheOthersStandsClearOfZero) {
  const std::string folder = fresh_folder();
  const std::string lower = "../../archive/data/two_copies.results";
  Image image;
  render({"machine.results", lower}, folder, &image);
  if (HasFatalFailure() || IsSkipped()) return;
  constexpr uint32_t BOTTOM_STRIP = PLOT_BOTTOM - 20;
  EXPECT_EQ(count_colour(image, SECOND_SERIES, PLOT_LEFT, BOTTOM_STRIP, PLOT_RIGHT, PLOT_BOTTOM),
            0);
  EXPECT_GT(count_colour(image, SECOND_SERIES, PLOT_LEFT, PLOT_TOP, PLOT_RIGHT, BOTTOM_STRIP), 300);

  render({"machine.results", lower, "--scale", "linear"}, folder, &image);
  if (HasFatalFailure() || IsSkipped()) return;
  EXPECT_GT(
      count_colour(image, SECOND_SERIES, PLOT_LEFT, BOTTOM_STRIP, PLOT_RIGHT, PLOT_BOTTOM + 5),
      300);
}
