// The chart's geometry: cache names clear of data and of each other, axes that follow the data.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart_layout.h"
#include "chart_test_support.h"
#include "results_parse.h"
#include "text_out.h"

namespace {
constexpr double TITLE_BOTTOM = 32;    // the 16 px title's descenders, below its baseline at 28
constexpr double FRAME_CLEARANCE = 5;  // a cache line nearer the frame reads as the frame

// A made-up file: point i at 168 * 2^(i * spread) bytes and rate(i).
PlotFile made_up(int32_t points, double spread, double (*rate)(int32_t)) {
  PlotFile file{};
  file.path = "made-up";
  for (int32_t i = 0; i < points; ++i) {
    const double memory = 168 * std::pow(2.0, i * spread);
    file.data.points.push_back(
        {1e-3, rate(i), 1e-3 * rate(i), memory / 84, static_cast<int64_t>(memory)});
  }
  describe_plot_file(&file);
  return file;
}

bool overlap(const ChartBox& a, const ChartBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside(const ChartBox& box, double x, double y) {
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// Whether the segment from a to b comes into box, sampled every tenth of a unit.
bool touches(const ChartBox& box, ChartPoint a, ChartPoint b) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const int32_t steps = static_cast<int32_t>(length * 10) + 1;
  for (int32_t s = 0; s <= steps; ++s) {
    const double t = static_cast<double>(s) / steps;
    if (inside(box, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t)) return true;
  }
  return false;
}

std::string box_text(const ChartBox& box) {
  char text[96];
  std::snprintf(text, sizeof text, "[%.1f,%.1f %.1f,%.1f]", box.left, box.top, box.right,
                box.bottom);
  return text;
}

// Every name on the chart, within the chart and below the title, clear of every point's marker,
// every data line, every other cache's line and every other name.
void expect_names_clear(const ChartLayout& layout) {
  for (size_t m = 0; m < layout.marks.size(); ++m) {
    const CacheMark& mark = layout.marks[m];
    const ChartBox& box = mark.box;
    SCOPED_TRACE(mark.name + " at " + box_text(box));
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, layout.width);
    EXPECT_GE(box.top, TITLE_BOTTOM);
    EXPECT_GE(mark.line_top, TITLE_BOTTOM);
    EXPECT_LE(box.bottom, layout.plot.bottom);
    for (const std::vector<ChartPoint>& points : layout.series) {
      for (size_t i = 0; i < points.size(); ++i) {
        const ChartPoint& p = points[i];
        const ChartBox marker = {p.x - MARKER_REACH, p.y - MARKER_REACH, p.x + MARKER_REACH,
                                 p.y + MARKER_REACH};
        EXPECT_FALSE(overlap(box, marker)) << "covers the point at " << p.x << "," << p.y;
        if (i == 0) continue;
        EXPECT_FALSE(touches(box, points[i - 1], p)) << "crosses a data line at " << p.x;
      }
    }
    for (size_t o = 0; o < layout.marks.size(); ++o) {
      if (o == m) continue;
      const CacheMark& other = layout.marks[o];
      EXPECT_FALSE(overlap(box, other.box)) << "covers " << other.name;
      if (other.edge == 0) {
        EXPECT_FALSE(
            touches(box, {other.line_x, other.line_top}, {other.line_x, layout.plot.bottom}))
            << "crosses the line of " << other.name;
      }
    }
  }
}

// A cache within the points' memory gets a line clear of the frame with its name beside it; one
// beyond them is named at that edge with an arrow.
void expect_marks_placed(const ChartLayout& layout, const PlotFile* files, int32_t count,
                         const CacheList& caches) {
  int64_t fewest = INT64_MAX, most = 0;
  for (int32_t i = 0; i < count; ++i) {
    for (const DataPoint& point : files[i].data.points) {
      fewest = std::min(fewest, point.memory);
      most = std::max(most, point.memory);
    }
  }
  ASSERT_EQ(layout.marks.size(), static_cast<size_t>(caches.count));
  for (int32_t c = 0; c < caches.count; ++c) {
    const CacheMark& mark = layout.marks[c];
    const int64_t bytes = caches.markers[c].bytes;
    SCOPED_TRACE(mark.name);
    EXPECT_NE(mark.name.find(caches.markers[c].name), std::string::npos);
    if (bytes >= fewest && bytes <= most) {
      ASSERT_EQ(mark.edge, 0);
      EXPECT_GE(mark.line_x, layout.plot.left + FRAME_CLEARANCE);
      EXPECT_LE(mark.line_x, layout.plot.right - FRAME_CLEARANCE);
      const double beside =
          mark.anchor_end ? mark.line_x - mark.box.right : mark.box.left - mark.line_x;
      EXPECT_GT(beside, 0);
      EXPECT_LT(beside, 8);
      EXPECT_LE(mark.line_top, mark.box.bottom);  // the line reaches up to its name
    } else if (mark.edge != 0) {
      const bool right = bytes > most;
      EXPECT_NE(mark.name.find(right ? " \u2192" : "\u2190 "), std::string::npos);
      EXPECT_NEAR(right ? mark.box.right : mark.box.left,
                  right ? layout.plot.right : layout.plot.left, 8);
    }
    if (mark.edge == 0) {
      EXPECT_GE(mark.line_x, layout.plot.left + FRAME_CLEARANCE);
      EXPECT_LE(mark.line_x, layout.plot.right - FRAME_CLEARANCE);
    }
  }
  // The axis follows the points: a power beyond them at most, where a cache line needs the room.
  if (most == 0) return;
  EXPECT_LE(std::pow(2.0, layout.x.low), fewest);
  EXPECT_GE(std::pow(2.0, layout.x.high), most);
  EXPECT_GE(layout.x.low, std::floor(std::log2(fewest)) - 1);
  EXPECT_LE(layout.x.high, std::ceil(std::log2(most)) + 1);
}

// The chart of files on scale with caches: every point inside the plot area, names clear,
// marks placed, lines cache lines drawn and, when names_above holds a value, names above the plot
// area or not as it says.
void expect_case_laid_out(const std::vector<PlotFile>& files, const CacheList& caches,
                          ValueScale scale, int32_t lines, std::optional<bool> names_above) {
  const int32_t count = static_cast<int32_t>(files.size());
  const ChartLayout layout = lay_out_chart(files.data(), count, AXIS_MEMORY, scale, &caches);
  ASSERT_EQ(layout.series.size(), files.size());
  for (const std::vector<ChartPoint>& points : layout.series) {
    for (const ChartPoint& p : points) EXPECT_TRUE(inside(layout.plot, p.x, p.y));
  }
  expect_names_clear(layout);
  expect_marks_placed(layout, files.data(), count, caches);
  bool above = false;
  int32_t drawn = 0;
  for (const CacheMark& mark : layout.marks) {
    above = above || mark.box.bottom < layout.plot.top;
    drawn += mark.edge == 0;
  }
  if (names_above.has_value()) {
    EXPECT_EQ(above, *names_above);
  }
  EXPECT_EQ(drawn, lines);
  EXPECT_EQ(layout.height, layout.legend_top + layout.legend_row * count);
}

double flat_top(int32_t) {
  return 6e8;  // exactly the top of the value axis, across the whole chart
}
double zigzag(int32_t i) {
  return i % 2 == 0 ? 1e5 : 6e8;  // every height at once
}
double rising(int32_t i) {
  return 1e7 * (i + 1);
}
}  // namespace

TEST(ChartLayout, NamesKeepClearOfDataAndEachOtherAndAxesFollowTheData) {
  struct Case {
    const char* what;
    std::vector<PlotFile> files;
    CacheList caches;
    int32_t lines;     // how many caches are drawn as lines
    bool names_above;  // whether some name must go above the plot area
  };
  const Case cases[] = {
      {"this machine's caches from hwloc, L3 far beyond the run",
       {fixture("machine.results")},
       caches_of("L1=48K,L2=1M,L3=508M", 1),
       2,
       false},
      {"every cache within the run",
       {fixture("machine.results")},
       caches_of("L1=48K,L2=1M,L3=32M"),
       3,
       false},
      {"a cache at the axis's end (the run ends at 49 MiB)",
       {fixture("machine.results")},
       caches_of("L1=48K,L3=64M,L4=62M"),
       3,
       false},
      {"five files and eight caches, three of them crowded",
       {fixture("machine.results"), fixture("copies.results"), fixture("cluster.results"),
        fixture("submitted.results"), fixture("bare.results")},
       caches_of("L1=32K,L2=256K,L3=8M,L4=64M,A=1K,B=2K,C=4K,D=16M"),
       8,
       true},
      {"every cache beyond the points",
       {fixture("copies.results"), fixture("bare.results")},
       caches_of("L1=48K,L2=1M,L3=508M"),
       0,
       false},
      {"caches below the points",
       {fixture("submitted.results")},
       caches_of("A=64,B=128,C=1K,L1=48K"),
       1,
       false},
      {"a flat line along the top",
       {made_up(40, 0.5, flat_top)},
       caches_of("L1=32K,L2=512K,L3=16M"),
       3,
       false},
      {"lines at every height leave no room inside",
       {made_up(120, 0.2, zigzag), made_up(120, 0.2, rising)},
       caches_of("L1=32K,L2=40K,L3=48K,L4=56K,L5=1M,L6=8M,L7=9M,L8=10M", 4),
       8,
       true},
  };
  // The value axis moves every point and, on the logarithmic scale, the plot area's left side:
  // names keep clear on every scale.
  for (const Case& c : cases) {
    for (const ValueScale scale : {SCALE_LINEAR, SCALE_LOG, SCALE_NORMALISED}) {
      SCOPED_TRACE(std::string(c.what) + " on the scale " + value_scale_name(scale));
      expect_case_laid_out(c.files, c.caches, scale, c.lines,
                           scale == SCALE_LINEAR ? c.names_above : std::optional<bool>());
    }
  }
}

TEST(ChartLayout, TheDefaultScaleIsLogarithmicOnlyForPeaksMoreThanTenfoldApart) {
  struct Case {
    const char* what;
    std::vector<double> peaks;
    ValueScale chosen;
  };
  const Case cases[] = {
      {"one run", {150e3}, SCALE_LINEAR},
      {"exactly tenfold", {150e3, 1.5e6}, SCALE_LINEAR},
      {"just beyond tenfold", {150e3, 1.5e6 + 1}, SCALE_LOG},
      {"134 million beside 150 thousand, in either order", {1.34e8, 1.5e5}, SCALE_LOG},
      {"a peak of 0 is no lowest peak", {0, 1e5, 2e5}, SCALE_LINEAR},
      {"no peak above 0", {0, 0}, SCALE_LINEAR},
  };
  for (const Case& c : cases) {
    std::vector<PlotFile> files(c.peaks.size());
    for (size_t i = 0; i < files.size(); ++i) files[i].summary.peak_rate = c.peaks[i];
    const int32_t count = static_cast<int32_t>(files.size());
    EXPECT_EQ(chosen_value_scale(files.data(), count, SCALE_AUTO), c.chosen) << c.what;
    for (const ValueScale asked : {SCALE_LINEAR, SCALE_LOG, SCALE_NORMALISED}) {
      EXPECT_EQ(chosen_value_scale(files.data(), count, asked), asked) << c.what;
    }
  }
}

// The logarithmic axis spans whole decades of the rates above 0, one decade as far up as the
// next, and leaves out (and counts) the rates of 0 it has no place for.
TEST(ChartLayout, TheLogarithmicAxisSpansTheDecadesAndCountsTheZerosItLeavesOut) {
  std::vector<PlotFile> files = {fixture("machine.results"), fixture("bare.results")};
  files[0].data.points[0].rate = 0;
  files[0].data.points[5].rate = 0;
  const CacheList no_caches{};
  const ChartLayout layout = lay_out_chart(files.data(), 2, AXIS_MEMORY, SCALE_LOG, &no_caches);
  EXPECT_EQ(layout.scale, SCALE_LOG);
  EXPECT_EQ(layout.y_log.base, 10);
  EXPECT_EQ(layout.y_log.low, 1);   // bare.results' 80
  EXPECT_EQ(layout.y_log.high, 9);  // machine.results' 134 million
  EXPECT_EQ(layout.left_out, (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(layout.series[0].size(), files[0].data.points.size() - 2);
  EXPECT_DOUBLE_EQ(chart_y(&layout, 1e5), (layout.plot.top + layout.plot.bottom) / 2);
  EXPECT_DOUBLE_EQ(chart_y(&layout, 10), layout.plot.bottom);
  EXPECT_DOUBLE_EQ(chart_y(&layout, 1e9), layout.plot.top);
  // "100 thousand", the widest label, needs more room than a linear axis's figures.
  EXPECT_GT(layout.plot.left, 90);
  for (const std::vector<ChartPoint>& points : layout.series) {
    for (const ChartPoint& p : points) EXPECT_TRUE(inside(layout.plot, p.x, p.y));
  }
  // Nothing above 0 at all: an empty chart on some decade, nothing drawn, everything counted.
  std::vector<PlotFile> zeros = {fixture("bare.results")};
  for (DataPoint& point : zeros[0].data.points) point.rate = 0;
  describe_plot_file(zeros.data());
  const ChartLayout empty = lay_out_chart(zeros.data(), 1, AXIS_MEMORY, SCALE_LOG, &no_caches);
  EXPECT_TRUE(empty.series[0].empty());
  EXPECT_EQ(empty.left_out[0], 2);
  EXPECT_GT(empty.y_log.high, empty.y_log.low);
}

// Each file's peak at 100, whatever its size; a file whose peak is 0 lies along 0.
TEST(ChartLayout, TheNormalisedScaleSetsEachPeakAtOneHundred) {
  std::vector<PlotFile> files = {fixture("machine.results"), fixture("bare.results"),
                                 fixture("bare.results")};
  for (DataPoint& point : files[2].data.points) point.rate = 0;
  describe_plot_file(&files[2]);
  const CacheList no_caches{};
  const ChartLayout layout =
      lay_out_chart(files.data(), 3, AXIS_MEMORY, SCALE_NORMALISED, &no_caches);
  EXPECT_EQ(layout.y.low, 0);
  EXPECT_EQ(layout.y.step * layout.y.step_count, 100);
  for (int32_t i = 0; i < 2; ++i) {
    double highest = layout.plot.bottom;
    for (const ChartPoint& p : layout.series[i]) highest = std::fmin(highest, p.y);
    EXPECT_DOUBLE_EQ(highest, layout.plot.top) << i;
  }
  // bare.results' 80 beside its peak of 100.
  EXPECT_DOUBLE_EQ(layout.series[1][0].y, chart_y(&layout, 80));
  for (const ChartPoint& p : layout.series[2]) EXPECT_DOUBLE_EQ(p.y, layout.plot.bottom);
}

TEST(ChartLayout, TheTimeAxisHasNoCacheMarksAndLeavesOutTimesOfZero) {
  std::vector<PlotFile> files = {fixture("bare.results"), fixture("machine.results")};
  files[0].data.points[0].time = 0;
  const CacheList caches = caches_of("L1=48K");
  const ChartLayout layout = lay_out_chart(files.data(), 2, AXIS_TIME, SCALE_LINEAR, &caches);
  EXPECT_TRUE(layout.marks.empty());
  EXPECT_EQ(layout.series[0].size(), 1u);
  EXPECT_EQ(layout.series[1].size(), files[1].data.points.size());
  EXPECT_EQ(layout.x.base, 10);
}

// The boxes the layout reckons with against the ink a real renderer draws: a name must never
// reach beyond its box, or names the layout keeps apart could touch each other or the data.
TEST(ChartLayout, NamesInkNoFurtherThanTheirBoxesWhenRendered) {
  const std::vector<PlotFile> files = {fixture("bare.results"), fixture("submitted.results")};
  const CacheList lists[] = {caches_of("L0=64,WWWWWWWWWWWWWWW=1047552,mmmm=2M,L3=8G", 128),
                             caches_of("A1=1K,L2=1M,Lj=3M,jpq=4G")};
  const std::string folder = fresh_folder();
  for (const CacheList& caches : lists) {
    const ChartLayout layout = lay_out_chart(files.data(), 2, AXIS_MEMORY, SCALE_LINEAR, &caches);
    std::string svg = printed_by([&](FILE* out) {
      std::fprintf(out,
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                   "font-family=\"sans-serif\" font-size=\"%.0f\"><rect width=\"100%%\" "
                   "height=\"100%%\" fill=\"#fff\"/>\n",
                   layout.width, layout.height, CHART_FONT_SIZE);
      for (const CacheMark& mark : layout.marks) {
        std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"%s\">", mark.text_x,
                     mark.baseline, mark.anchor_end ? "end" : "start");
        write_xml_text(out, mark.name.c_str());
        std::fputs("</text>\n", out);
      }
      std::fputs("</svg>\n", out);
    });
    write_file(folder + "/names.svg", svg);
    const std::string png = folder + "/names.png";
    ASSERT_EQ(std::system(
                  (std::string(RSVG_CONVERT) + " -o " + png + " " + folder + "/names.svg").c_str()),
              0);
    Image image;
    std::string why;
    ASSERT_TRUE(read_png(png, &image, &why)) << why;
    std::vector<uint32_t> ink_left(layout.marks.size(), image.width);
    std::vector<uint32_t> ink_right(layout.marks.size(), 0);
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) {
        if (image.pixel(x, y)[0] > 160) continue;  // blank, or the faintest edge of a glyph
        size_t m = 0;
        while (m < layout.marks.size() &&
               !inside({layout.marks[m].box.left - 1, layout.marks[m].box.top - 1,
                        layout.marks[m].box.right + 1, layout.marks[m].box.bottom + 1},
                       x + 0.5, y + 0.5)) {
          ++m;
        }
        ASSERT_LT(m, layout.marks.size()) << "ink outside every name's box at " << x << "," << y;
        ink_left[m] = std::min(ink_left[m], x);
        ink_right[m] = std::max(ink_right[m], x + 1);
      }
    }
    for (size_t m = 0; m < layout.marks.size(); ++m) {
      const ChartBox& box = layout.marks[m].box;
      EXPECT_GT(ink_right[m], ink_left[m] + 0.75 * (box.right - box.left))
          << layout.marks[m].name << ": the reckoned width wastes room";
    }
  }
}
