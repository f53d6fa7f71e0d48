// The chart and the summary figures as a program without vant-plot's command line takes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "chart_test_support.h"
#include "scaling.h"
#include "svg_chart.h"

// Written into memory, as a server writes a response, the chart is the very one vant-plot
// writes into its file (the golden file is its output).
TEST(ChartLibrary, WritesTheSameChartIntoMemory) {
  const std::vector<PlotFile> files = {fixture("bare.results"), fixture("submitted.results")};
  const CacheList caches = caches_of("L0=1K,L1=48K,L2=1M,L3=8G");
  char* bytes = nullptr;
  size_t size = 0;
  FILE* memory = open_memstream(&bytes, &size);
  ASSERT_NE(memory, nullptr);
  write_svg_chart(memory, files.data(), 2, AXIS_MEMORY, &caches);
  ASSERT_EQ(std::fclose(memory), 0);
  const std::string chart(bytes, size);
  std::free(bytes);
  EXPECT_EQ(chart, file_contents(std::string(PLOT_DATA_DIR) + "/golden/chart.svg"));
}

// Each file of copies or of a cluster against the first one-copy file, whatever its place.
TEST(ChartLibrary, ComparesEveryFileOfSeveralKernelsWithTheFirstOneCopyFile) {
  const std::vector<PlotFile> files = {fixture("copies.results"), fixture("cluster.results"),
                                       fixture("machine.results"), fixture("bare.results")};
  const std::vector<ScalingComparison> lines = compare_scaling(files.data(), 4);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].file, 0);
  EXPECT_EQ(lines[0].kernels, "2 copies");
  EXPECT_EQ(lines[0].baseline, 2);
  EXPECT_EQ(lines[0].ideal, 2);
  EXPECT_FALSE(lines[0].counts_kernels);
  EXPECT_DOUBLE_EQ(lines[0].peak_ratio, files[0].summary.peak_rate / files[2].summary.peak_rate);
  EXPECT_EQ(lines[1].file, 1);
  EXPECT_EQ(lines[1].kernels, "4 ranks x 2 copies");
  EXPECT_EQ(lines[1].ideal, 8);
  EXPECT_TRUE(lines[1].counts_kernels);

  const std::vector<ScalingComparison> alone = compare_scaling(files.data(), 2);
  ASSERT_EQ(alone.size(), 2u);
  EXPECT_EQ(alone[0].baseline, -1);
  EXPECT_EQ(alone[1].baseline, -1);
}
