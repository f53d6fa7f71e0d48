// A whole run of two copies at once, from start to end, and its results file read by vant-plot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "console_shape.h"
#include "program_run.h"
#include "results_shape.h"
#include "support.h"

namespace {
constexpr long MEMORY_LIMIT_BYTES = 2048 * 1024;

// Removes the line that follows the probe report's last line from console and returns it.
std::string take_line_after_probe(std::string* console) {
  const std::string grid = "Grid: 67108864 wide by 134217728 high.\n";
  const size_t grid_at = console->find(grid);
  if (grid_at == std::string::npos) return "";
  const size_t start = grid_at + grid.size();
  const size_t end = console->find('\n', start);
  if (end == std::string::npos) return "";
  std::string line = console->substr(start, end + 1 - start);
  console->erase(start, end + 1 - start);
  return line;
}

// Removes the first line (CR LF included) from text and returns it.
std::string take_line(std::string* text) {
  const size_t end = text->find("\r\n");
  std::string line = text->substr(0, end == std::string::npos ? text->size() : end + 2);
  text->erase(0, line.size());
  return line;
}
}  // namespace

TEST(Copies, TwoCopiesRunFromStartToEndAndVantPlotReadsTheirFile) {
  const std::string folder = fresh_folder();
  RunSetup setup;
  setup.input = "2048\nn\n";
  setup.arguments = {"--copies", "2"};
  RunOutcome run = run_program(folder, setup);

  // Told once, right after the probe report; the rest but for the share of the limit below is
  // the one-copy console.
  const std::string copies_line = take_line_after_probe(&run.console);
  EXPECT_TRUE(copies_line.starts_with("Copies: 2 at once, one per ")) << copies_line;
  EXPECT_TRUE(copies_line.ends_with(" NUMA node)\n") || copies_line.ends_with(" NUMA nodes)\n"))
      << copies_line;
  EXPECT_EQ(run.console.find("Copies:"), std::string::npos);  // once only
  // Then each copy's share of the limit, which every copy's arrays charge together.
  EXPECT_EQ(take_line_after_probe(&run.console),
            "Memory: the limit of 2048 KB is shared, 1024 KB for each of the 2 copies\n");
  SweepReport report;
  std::string after_net;
  ASSERT_TRUE(ran_to_net_figure(run, 0, &report, &after_net));
  EXPECT_EQ(after_net, std::string(SUBMIT_PROMPT) + CLOSING_LINE);

  // The header, then data lines as one copy writes them; the limit covers both copies' arrays.
  std::string file = file_contents(folder + "/VANT.results");
  EXPECT_EQ(take_line(&file), "#Copies: 2\r\n");
  EXPECT_TRUE(take_line(&file).starts_with("#Placement: cores="));
  EXPECT_TRUE(take_line(&file).starts_with("#Topology: packages="));
  // What the machine did during the sweep: this Linux machine gives steal and load figures;
  // throttling counts only where the processors keep them.
  const std::regex steal("#Steal during sweep: [0-9]+\\.[0-9]{2}%\r\n");
  const std::regex load("#Load during sweep: [0-9]+\\.[0-9]{2} of [1-9][0-9]* processors busy\r\n");
  const std::regex throttling("#Throttling during sweep: ([0-9]+ events|unknown)\r\n");
  for (const std::regex* line : {&steal, &load, &throttling}) {
    const std::string read = take_line(&file);
    EXPECT_TRUE(std::regex_match(read, *line)) << read;
  }
  ResultsContent results;
  if (report.memory_limited) {
    ASSERT_TRUE(results_of_cut_sweep(file, report, &results));
    EXPECT_LT(2 * 96 * static_cast<long>(results.data.front().subintervals), MEMORY_LIMIT_BYTES);
    EXPECT_GE(2 * 96 * report.limited_count, MEMORY_LIMIT_BYTES);
  } else {  // a slow build on a busy machine may see the rate fall to a tenth of its best first
    ASSERT_TRUE(read_results(file, &results));
    ASSERT_TRUE(data_lines_consistent(results.data));
  }
  const double net = std::strtod(report.net_zelts.c_str(), nullptr);
  EXPECT_TRUE(net_agrees(results.data, net));

  RunSetup plot;
  plot.program = VANT_PLOT_BINARY;
  plot.arguments = {"--csv", "VANT.results"};
  const RunOutcome exported = run_program(folder, plot);
  EXPECT_EQ(exported.exit_status, 0) << exported.errors;
  EXPECT_NE(exported.console.find("VANT.results [2 copies],"), std::string::npos)
      << exported.console;
}
