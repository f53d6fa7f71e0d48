// The summary table, CSV and JSON against golden files, and the recomputed net figure.
#include <gtest/gtest.h>

#include <memory>

#include "plot_file.h"
#include "plot_test_support.h"

namespace {
const std::string GOLDEN = std::string(PLOT_DATA_DIR) + "/golden/";
}

TEST(Summary, MatchesGoldenTableForFilesWithAndWithoutTrailer) {
  const std::string folder = fresh_folder();
  const std::string chart = folder + "/chart.svg";
  const PlotRun run = run_vant_plot({"bare.results", "submitted.results", "-o", chart});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, file_contents(GOLDEN + "summary.txt") + "chart written to " + chart + "\n");
}

TEST(Export, CsvAndJsonMatchGoldenFilesOnStandardOutputAndInAFile) {
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    const std::string golden = file_contents(GOLDEN + "export." + format);
    const std::string option = std::string("--") + format;
    const PlotRun to_stdout = run_vant_plot({option, "bare.results", "submitted.results"});
    ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, golden);

    const std::string folder = fresh_folder();
    const std::string path = folder + "/points." + format;
    const PlotRun to_file =
        run_vant_plot({option, "-o", path, "bare.results", "submitted.results"});
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "");  // the file replaces standard output; no table either
    EXPECT_EQ(file_contents(path), golden);
  }
}

TEST(RecomputedNet, FollowsTheFileFromTheLargestCountDown) {
  struct Case {
    const char* what;
    std::vector<PlotPoint> points;  // file order: largest count first
    double net;
  };
  const Case cases[] = {
      {"one line: its rate", {{0.5, 42, 21, 10, 840}}, 42},
      {"two lines", {{2.0, 80, 160, 200, 16800}, {1.0, 100, 100, 100, 8400}}, 130},
      {"equal times add nothing", {{1.0, 80, 80, 200, 16800}, {1.0, 100, 100, 100, 8400}}, 80},
      // Each term is scaled by the time of the line above it, not the first line's time.
      {"three lines",
       {{4.0, 50, 200, 300, 25200}, {2.0, 80, 160, 200, 16800}, {1.0, 100, 100, 100, 8400}},
       50 + (80 - (80 / 4.0) * 2.0) + (100 - (100 / 2.0) * 1.0)},
  };
  auto data = std::make_unique<ResultsData>();
  for (const Case& c : cases) {
    data->points = c.points;
    EXPECT_EQ(recomputed_net_zelts(data.get()), c.net) << c.what;
  }
}
