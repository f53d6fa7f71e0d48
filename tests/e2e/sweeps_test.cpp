// A whole repeated run of the built program: three sweeps, each in a worker process of its own,
// the medians in VANT.results and every trial in VANT.sweeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "program_run.h"
#include "results_shape.h"
#include "support.h"
#include "sweeps_file.h"

TEST(Sweeps, ThreeSweepsWriteTheMediansAndTheSweepsFile) {
  const std::string folder = fresh_folder();
  RunSetup setup;
  setup.input = "2048\nn\n";
  setup.arguments = {"--sweeps", "3", "--seed", "11"};
  const RunOutcome run = run_program(folder, setup);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_status, 0) << run.console;
  EXPECT_EQ(run.errors, "");  // the workers print nothing

  // After the probe report: the sweeps' lines, each with its marks, then the net figure.
  const std::regex shape(
      "[^]*Grid: 67108864 wide by 134217728 high\\.\n"
      "(?:Warning: [^\n]*\n)?"
      "\nSweeps: 3, each in a process of its own \\(seed 11\\)\n"
      "Sweep 1 of 3: \\.[.#]*\n"
      "Sweep 2 of 3, about [0-9.]+ (?:second|minute|hour)s? left: [.#]+\n"
      "Sweep 3 of 3, about [0-9.]+ (?:second|minute|hour)s? left: [.#]+\n"
      "\nDone with 3 sweeps\\. Now computing net ZELTS\n"
      "\nFinished with ([0-9]+\\.[0-9]{6}) net ZELTs\n"
      "\nWould you like to submit this run\\? \\(Y\\) or \\(N\\)\n"
      "Choose Quit from the File menu to exit VANT\n");
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(run.console, parts, shape)) << run.console;

  // The results: one copy's data lines, each count's median, their times never falling, and
  // the net figure they fold to.
  const std::string results_bytes = file_contents(folder + "/VANT.results");
  ResultsContent results;
  ASSERT_TRUE(read_results(results_bytes, &results));
  EXPECT_TRUE(data_lines_consistent(results.data));
  EXPECT_TRUE(net_agrees(results.data, std::stod(parts[1].str())));

  SweepsFile file{};
  std::string message;
  ASSERT_TRUE(load_sweeps_file((folder + "/VANT.sweeps").c_str(), &file, &message)) << message;
  EXPECT_EQ(file.seed, 11u);
  EXPECT_EQ(file.sweeps.size(), 3u);
  EXPECT_EQ(file.copies, 1);
  EXPECT_TRUE(file.own_processes);
  EXPECT_TRUE(file.memory_limited);
  EXPECT_EQ(file.memory_limit, 2048u * 1024u);
  ResultsData data{};
  ParseError error{};
  ASSERT_TRUE(parse_results(results_bytes.data(), results_bytes.size(), &data, &error))
      << error.message;
  EXPECT_TRUE(sweeps_match_results(file, data, &message)) << message;
  // The first sweep rises through the sweep's counts; each later one times them in an order of
  // its own, and every trial of every count is a row (13 a timing).
  EXPECT_EQ(file.counts, sweep_counts(file.counts.size()));
  EXPECT_EQ(file.sweeps[0].order, file.counts);
  std::set<std::vector<int32_t>> orders;
  for (const SweepsSweep& sweep : file.sweeps) orders.insert(sweep.order);
  if (file.counts.size() >= 8) {  // alike once in 8! at most
    EXPECT_EQ(orders.size(), 3u);
  }
  EXPECT_GE(file.trials.size(), 3 * 13 * file.counts.size());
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
