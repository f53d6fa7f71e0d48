// The built vant-plot as a user starts it: its version, and files it must refuse without waiting.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "program_run.h"
#include "support.h"

namespace {
// vant-plot in folder with args, at the clock's own speed; a run that hangs is killed at the
// runner's deadline and counts as unfinished.
RunOutcome run_plot_program(const std::string& folder, const std::vector<std::string>& args,
                            const std::vector<int>& closed = {}) {
  RunSetup setup;
  setup.program = VANT_PLOT_BINARY;
  setup.arguments = args;
  setup.real_clock = true;
  setup.closed = closed;
  return run_program(folder, setup);
}
}  // namespace

TEST(PlotProgram, PrintsItsVersionUnderEitherOption) {
  for (const char* option : {"-V", "--version"}) {
    const RunOutcome run = run_plot_program(fresh_folder(), {option});
    EXPECT_EQ(run.exit_status, 0) << option;
    EXPECT_EQ(run.console, "vant-plot 1.0.0\n");
    EXPECT_EQ(run.errors, "");
  }
}

// An option it does not know is named on one short line, whatever its length and bytes.
TEST(PlotProgram, ShowsABadOptionEscapedAndCut) {
  const RunOutcome run =
      run_plot_program(fresh_folder(), {"--\x9b" + std::string(100000, 'x'), "a.results"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.errors, "vant-plot: unknown option '--\\x9b" + std::string(61, 'x') +
                            "...'\nTry 'vant-plot --help' for more information.\n");
  EXPECT_EQ(run.console, "");
}

TEST(PlotProgram, RefusesAFifoWithoutAWriterAtOnceAndNamesAMissingFile) {
  const std::string folder = fresh_folder();
  ASSERT_EQ(mkfifo((folder + "/fifo.results").c_str(), 0600), 0);
  const RunOutcome run = run_plot_program(folder, {"fifo.results", "missing.results"});
  ASSERT_TRUE(run.finished) << "vant-plot waited for a writer";
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.errors,
            "cannot read fifo.results: not a regular file\n"
            "cannot open missing.results: No such file or directory\n");
  EXPECT_EQ(run.console, "");
}

TEST(PlotProgram, StartedWithStandardOutputClosedItKeepsTheChartWhole) {
  // As `vant-plot >&-`: the chart's temporary file must not take descriptor 1, where the
  // console text goes; the chart comes out whole and holds nothing else.
  const std::string folder = fresh_folder();
  const std::string input = std::filesystem::absolute("bare.results").string();
  const RunOutcome run = run_plot_program(folder, {"-o", "chart.svg", input}, {STDOUT_FILENO});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.errors, "");
  const std::string svg = file_contents(folder + "/chart.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}
