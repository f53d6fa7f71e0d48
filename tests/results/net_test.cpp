// The net figure recomputed from the data lines, as the benchmark folds it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "results_parse.h"

TEST(RecomputedNet, FollowsTheFileFromTheLargestCountDown) {
  struct Case {
    const char* what;
    std::vector<DataPoint> points;  // file order: largest count first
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
