// The chart and the summary figures as a program without vant-plot's command line takes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart_test_support.h"
#include "scaling.h"
#include "svg_chart.h"
#include "text_width.h"
#include "trailer_value.h"

// Written into memory, as a server writes a response, the chart is the very one vant-plot
// writes into its file (the golden file is its output).
TEST(ChartLibrary, WritesTheSameChartIntoMemory) {
  std::vector<PlotFile> files = {fixture("bare.results"), fixture("submitted.results")};
  for (PlotFile& file : files) {  // as vant-plot has them by default
    withhold_personal_answers(&file.data);
    describe_plot_file(&file);
  }
  const CacheList caches = caches_of("L0=1K,L1=48K,L2=1M,L3=8G");
  char* bytes = nullptr;
  size_t size = 0;
  FILE* memory = open_memstream(&bytes, &size);
  ASSERT_NE(memory, nullptr);
  write_svg_chart(memory, files.data(), 2, AXIS_MEMORY, SCALE_LINEAR, &caches);
  ASSERT_EQ(std::fclose(memory), 0);
  const std::string chart(bytes, size);
  std::free(bytes);
  EXPECT_EQ(chart, file_contents(std::string(PLOT_DATA_DIR) + "/golden/chart.svg"));
}

namespace {
// file as if its trailer named the machine model with processor.
PlotFile named(PlotFile file, const char* model, const char* processor) {
  file.data.trailer.present = true;
  file.data.trailer.values[trailer_index("model")] = model;
  file.data.trailer.values[trailer_index("processor")] = processor;
  return file;
}

// The chart of files on scale, as write_svg_element writes it into a page.
std::string svg_of(const std::vector<PlotFile>& files, ValueScale scale) {
  const CacheList no_caches{};
  return printed_by([&](FILE* out) {
    write_svg_element(out, files.data(), static_cast<int32_t>(files.size()), AXIS_MEMORY, scale,
                      &no_caches);
  });
}
}  // namespace

// Each file of copies or of a cluster against the first one-copy file of its machine, whatever
// its place; files that name no machine are one machine only where the caller says so.
TEST(ChartLibrary, ComparesEveryFileOfSeveralKernelsWithAOneCopyFileOfItsMachine) {
  const PlotFile copies = fixture("copies.results");    // names no machine
  const PlotFile cluster = fixture("cluster.results");  // names no machine
  const PlotFile machine = fixture("machine.results");  // "Cloud VM, 2 vCPU", "AMD EPYC"
  const PlotFile bare = fixture("bare.results");        // names no machine
  PlotFile idle = bare;
  for (DataPoint& point : idle.data.points) point.rate = 0;
  describe_plot_file(&idle);
  struct Case {
    const char* what;
    std::vector<PlotFile> files;
    UnnamedMachines unnamed;
    std::vector<int32_t> baselines;  // of each file compared, in order
  };
  const Case cases[] = {
      {"unnamed alike: another machine's file is passed over",
       {copies, cluster, machine, bare},
       UNNAMED_ALIKE,
       {3, 3}},
      {"unnamed apart: nothing to compare with",
       {copies, cluster, machine, bare},
       UNNAMED_APART,
       {-1, -1}},
      {"named alike",
       {bare, named(copies, "Cloud VM, 2 vCPU", "AMD EPYC"), machine},
       UNNAMED_APART,
       {2}},
      {"the same model on another processor",
       {named(copies, "Cloud VM, 2 vCPU", "AMD EPYC 2"), machine},
       UNNAMED_ALIKE,
       {-1}},
      {"named beside unnamed", {named(copies, "Box", ""), bare}, UNNAMED_ALIKE, {-1}},
      {"a one-copy file whose peak is 0 is no baseline", {idle, copies, bare}, UNNAMED_ALIKE, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ScalingComparison> lines =
        compare_scaling(c.files.data(), static_cast<int32_t>(c.files.size()), c.unnamed);
    ASSERT_EQ(lines.size(), c.baselines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
      EXPECT_EQ(lines[l].baseline, c.baselines[l]) << l;
      if (lines[l].baseline < 0) continue;
      EXPECT_DOUBLE_EQ(lines[l].peak_ratio, c.files[lines[l].file].summary.peak_rate /
                                                c.files[lines[l].baseline].summary.peak_rate);
    }
  }
  const std::vector<PlotFile> files = {copies, cluster, bare};
  const std::vector<ScalingComparison> lines = compare_scaling(files.data(), 3, UNNAMED_ALIKE);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].file, 0);
  EXPECT_EQ(lines[0].kernels, "2 copies");
  EXPECT_EQ(lines[0].ideal, 2);
  EXPECT_FALSE(lines[0].counts_kernels);
  EXPECT_EQ(lines[1].file, 1);
  EXPECT_EQ(lines[1].kernels, "4 ranks x 2 copies");
  EXPECT_EQ(lines[1].ideal, 8);
  EXPECT_TRUE(lines[1].counts_kernels);
}

// 80 ZELTS beside 300 million: the decades from 10 to 1 billion, 42.5 units apart from the
// plot area's bottom at 390; the plot area's left side at 30 + 82.80 + 9, room for "100
// thousand" (14132 units of 2048 at 12 px); minor ticks at 2 to 9 times each decade.
TEST(ChartLibrary, DrawsFarApartPeaksOnALogarithmicAxisLabelledInWords) {
  const std::string svg =
      svg_of({fixture("bare.results"), fixture("submitted.results")}, SCALE_AUTO);
  std::string labels;
  const std::string start = "text-anchor=\"end\">";
  for (size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    labels += svg.substr(at + start.size(), svg.find('<', at) - at - start.size()) + "|";
  }
  EXPECT_EQ(labels,
            "10|100|1 thousand|10 thousand|100 thousand|1 million|10 million|100 million|"
            "1 billion|");
  for (const char* fragment : {
           "<line class=\"grid\" stroke=\"#e4e4e4\" x1=\"121.80\" y1=\"177.50\" x2=\"790.00\" "
           "y2=\"177.50\"/>\n<line class=\"axis\" stroke=\"#000\" x1=\"115.80\" y1=\"177.50\" "
           "x2=\"121.80\" y2=\"177.50\"/>\n<text x=\"112.80\" y=\"181.50\" "
           "text-anchor=\"end\">1 million</text>\n",
           // 2 million: 390 - 42.5 * (log10(2e6) - 1)
           "<line class=\"axis\" stroke=\"#000\" x1=\"118.80\" y1=\"164.71\" x2=\"121.80\" "
           "y2=\"164.71\"/>\n",
           "transform=\"rotate(-90 22.00 220.00)\">ZELTS (logarithmic scale)</text>\n",
       }) {
    EXPECT_NE(svg.find(fragment), std::string::npos) << fragment << "\nin\n" << svg;
  }
}

// The legend says what each line's 100 stands for, and what a logarithmic axis left out.
TEST(ChartLibrary, TheLegendNamesEachPeakWhenNormalisedAndTheZerosLeftOut) {
  std::vector<PlotFile> files = {fixture("bare.results"), fixture("submitted.results")};
  EXPECT_NE(svg_of(files, SCALE_NORMALISED)
                .find(">Ann &lt;&quot;Q&quot;&gt; &amp; Co (Box 5 &amp; 6): net 1.23 thousand "
                      "ZELTS, peak 300 million</text>\n"),
            std::string::npos);
  EXPECT_NE(svg_of(files, SCALE_NORMALISED)
                .find("transform=\"rotate(-90 22.00 220.00)\">ZELTS as a percent of each "
                      "line's peak</text>\n"),
            std::string::npos);
  files[0].data.points[0].rate = 0;
  describe_plot_file(files.data());
  const std::string log = svg_of(files, SCALE_LOG);
  EXPECT_NE(log.find(" ZELTS (recomputed), 1 point of 0 not shown</text>"), std::string::npos)
      << log;
  EXPECT_EQ(svg_of(files, SCALE_LINEAR).find("not shown"), std::string::npos);
}

// A label too long for the chart is cut with an ellipsis so that its legend row, figures and
// all, stays inside the chart's width; a short one stays whole.
TEST(ChartLibrary, CutsALongLabelSoItsLegendRowFitsTheChart) {
  PlotFile long_named = fixture("machine.results");
  long_named.data.trailer.values[trailer_index("model")] =
      std::string(300, 'W') + " \xC3\xA9tag\xC3\xA8re";  // wide letters, then two-byte ones
  withhold_personal_answers(&long_named.data);           // the label is the model alone
  describe_plot_file(&long_named);
  const std::vector<PlotFile> files = {fixture("bare.results"), long_named};
  const std::string svg = svg_of(files, SCALE_LINEAR);
  const std::string width_at = "viewBox=\"0 0 ";
  const double width = std::strtod(svg.c_str() + svg.find(width_at) + width_at.size(), nullptr);
  const std::string row_at = ">WWW";
  const size_t row = svg.find(row_at);
  ASSERT_NE(row, std::string::npos) << svg;
  const size_t x_at = svg.rfind("<text x=\"", row) + std::strlen("<text x=\"");
  const double x = std::strtod(svg.c_str() + x_at, nullptr);
  const std::string text = svg.substr(row + 1, svg.find("</text>", row) - row - 1);
  EXPECT_LE(x + text_width(text.c_str(), CHART_FONT_SIZE), width) << text;
  EXPECT_NE(text.find("W\xE2\x80\xA6: net 1.41 billion ZELTS"), std::string::npos) << text;
  EXPECT_NE(svg.find(">bare.results: net 130 ZELTS (recomputed)</text>"), std::string::npos);
}

// Cut on whole characters only, never inside a UTF-8 sequence.
TEST(ChartLibrary, CutsTextOnWholeCharacters) {
  const std::string text = "ab\xC3\xA9\xC3\xA9\xC3\xA9";
  EXPECT_EQ(text_cut_to_width(text, 12, text_width(text.c_str(), 12)), text);
  const double whole = text_width(text.c_str(), 12);
  for (int width = 0; width < whole; ++width) {
    const std::string cut = text_cut_to_width(text, 12, width);
    ASSERT_TRUE(cut.ends_with("\xE2\x80\xA6")) << width;
    const std::string kept = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(text.substr(0, kept.size()), kept);
    EXPECT_TRUE(kept.size() <= 2 || kept.size() % 2 == 0) << width;  // after "ab", whole pairs
    EXPECT_TRUE(kept.empty() || text_width(cut.c_str(), 12) <= width) << width;
  }
}
