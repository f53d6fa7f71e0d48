// Whole repeated runs of the built program, each sweep in a worker process of its own: the
// medians in VANT.results and every trial in VANT.sweeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "expected_text.h"
#include "program_run.h"
#include "results_shape.h"
#include "support.h"
#include "sweeps_file.h"

// Three sweeps of one copy, and two of two copies at once: the console, the medians in
// VANT.results after the copies' header, and VANT.sweeps read back and matched with them.
TEST(Sweeps, RepeatedRunsWriteTheMediansAndTheSweepsFile) {
  const struct {
    int32_t sweeps;
    int32_t copies;
  } cases[] = {{3, 1}, {2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sweeps) + " sweeps of " + std::to_string(c.copies));
    const std::string folder = fresh_folder();
    RunSetup setup;
    setup.input = "2048\nn\n";
    setup.arguments = {"--sweeps", std::to_string(c.sweeps), "--seed", "11",
                       "--copies", std::to_string(c.copies)};
    const RunOutcome run = run_program(folder, setup);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_status, 0) << run.console;
    EXPECT_EQ(run.errors, "");  // the workers print nothing

    // After the probe report (and the copies' line): each sweep's line with its marks, the
    // later ones with the time left, then the net figure and the block of the levels.
    std::string sweeps_lines = "Sweep 1 of " + std::to_string(c.sweeps) + ": \\.[.#]*\n";
    for (int32_t i = 2; i <= c.sweeps; ++i) {
      sweeps_lines += "Sweep " + std::to_string(i) + " of " + std::to_string(c.sweeps) +
                      ", about [0-9.]+ (?:second|minute|hour)s? left: [.#]+\n";
    }
    const std::regex shape(
        "[^]*Grid: 67108864 wide by 134217728 high\\.\n"
        "(?:[^\n]+\n)*"  // the copies' lines, a warning
        "\nSweeps: " +
        std::to_string(c.sweeps) + ", each in a process of its own \\(seed 11\\)\n" + sweeps_lines +
        "\nDone with " + std::to_string(c.sweeps) +
        " sweeps\\. Now computing net ZELTS\n"
        "\nFinished with ([0-9]+\\.[0-9]{6}) net ZELTs\n"
        "\n(" +
        std::to_string(c.sweeps) +
        " sweeps, net ZELTS [^\n]+\n(?:  [^\n]+\n)*)"  // the sweeps' net figure, the levels
        "\nWould you like to submit this run\\? \\(Y\\) or \\(N\\)\n"
        "Choose Quit from the File menu to exit VANT\n");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(run.console, parts, shape)) << run.console;

    // The results: the copies' six header lines, then data lines, each count's median, their
    // times never falling, and the net figure they fold to.
    const std::string results_bytes = file_contents(folder + "/VANT.results");
    std::string data_lines = results_bytes;
    for (int line = 0; line < (c.copies > 1 ? 6 : 0); ++line) {
      EXPECT_EQ(data_lines[0], '#');
      data_lines.erase(0, data_lines.find('\n') + 1);
    }
    ResultsContent results;
    ASSERT_TRUE(read_results(data_lines, &results));
    EXPECT_TRUE(data_lines_consistent(results.data));
    EXPECT_TRUE(net_agrees(results.data, std::stod(parts[1].str())));

    // The block after the net figure says what vant-plot's summary says of the same files.
    RunSetup plot;
    plot.program = VANT_PLOT_BINARY;
    plot.arguments = {"VANT.results", "-o", "chart.svg"};
    const RunOutcome plotted = run_program(folder, plot);
    EXPECT_EQ(plotted.exit_status, 0) << plotted.errors;
    const size_t summary = plotted.console.find("file 1: ");
    ASSERT_NE(summary, std::string::npos) << plotted.console;
    const size_t chart_line = plotted.console.find("chart written to chart.svg\n", summary);
    ASSERT_NE(chart_line, std::string::npos) << plotted.console;
    EXPECT_EQ(plotted.console.substr(summary + 8, chart_line - summary - 8), parts[2].str());

    SweepsFile file{};
    std::string message;
    ASSERT_TRUE(load_sweeps_file((folder + "/VANT.sweeps").c_str(), &file, &message)) << message;
    EXPECT_EQ(file.seed, 11u);
    EXPECT_EQ(file.sweeps.size(), static_cast<size_t>(c.sweeps));
    EXPECT_EQ(file.copies, c.copies);
    EXPECT_TRUE(file.own_processes);
    EXPECT_TRUE(file.memory_limited);
    EXPECT_EQ(file.memory_limit, 2048u * 1024u);
    ResultsData data{};
    ParseError error{};
    ASSERT_TRUE(parse_results(results_bytes.data(), results_bytes.size(), &data, &error))
        << error.message;
    EXPECT_EQ(data.header.present, c.copies > 1);
    EXPECT_TRUE(sweeps_match_results(file, data, &message)) << message;
    // The first sweep rises through the sweep's counts; each later one times them in an order
    // of its own, and every trial of every count is a row (13 a timing).
    EXPECT_EQ(file.counts, sweep_counts(file.counts.size()));
    EXPECT_EQ(file.sweeps[0].order, file.counts);
    std::set<std::vector<int32_t>> orders;
    for (const SweepsSweep& sweep : file.sweeps) orders.insert(sweep.order);
    if (file.counts.size() >= 8) {  // alike once in 8! at most
      EXPECT_EQ(orders.size(), file.sweeps.size());
    }
    EXPECT_GE(file.trials.size(), file.sweeps.size() * 13 * file.counts.size());
  }
}

// A plain run writes no sweeps file.
TEST(Sweeps, APlainRunWritesNone) {
  const std::string folder = fresh_folder();
  RunSetup setup;
  setup.input = "1024\nn\n";
  const RunOutcome run = run_program(folder, setup);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(std::filesystem::exists(folder + "/VANT.results"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/VANT.sweeps"));
}

// Ctrl-C at a terminal, which reaches the run and its worker alike: in the first sweep it stops
// that sweep as a plain run's first pass stops, in a later one it leaves that sweep out; either
// way the run goes on with the one sweep it has, so it writes no sweeps file.
TEST(Sweeps, CtrlCStopsTheFirstSweepOrLeavesALaterOneOut) {
  const struct {
    const char* shown;  // what is on the screen when Ctrl-C is typed
    const char* said;
  } cases[] = {
      {"Sweep 1 of 3: ..........", "\nSweeps stopped by the user during the first sweep\n"},
      {"Sweep 2 of 3, about ", "\nSweeps stopped by the user: sweep 2 is left out\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string folder = fresh_folder();
    RunSetup setup;
    setup.arguments = {"--sweeps", "3"};
    TerminalRun terminal(folder, setup);
    std::string screen;
    ASSERT_TRUE(terminal.wait_until_shown(MEMORY_PROMPT, &screen)) << screen;
    terminal.type_line("2048");
    ASSERT_TRUE(terminal.wait_until_seen(c.shown, &screen)) << screen;
    terminal.type_interrupt();
    ASSERT_TRUE(terminal.wait_until_shown(SUBMIT_PROMPT, &screen)) << screen;
    terminal.type_line("n");
    const RunOutcome run = terminal.finish();
    EXPECT_EQ(run.exit_status, 0) << run.console;
    EXPECT_NE(
        run.console.find(std::string(c.said) + "\nDone with 1 sweep. Now computing net ZELTS\n"),
        std::string::npos)
        << run.console;
    ResultsContent results;
    ASSERT_TRUE(read_results(file_contents(folder + "/VANT.results"), &results));
    EXPECT_TRUE(data_lines_consistent(results.data));
    EXPECT_FALSE(std::filesystem::exists(folder + "/VANT.sweeps"));
  }
}
