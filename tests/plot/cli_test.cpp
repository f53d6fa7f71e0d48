// The command line: usage errors, help and version, bad files, and output left whole or untouched.
#include <gtest/gtest.h>

#include <filesystem>

#include "plot_run.h"
#include "plot_test_support.h"
#include "results_load.h"

namespace {
// Stands in for the real cache lookup, so the expected text doesn't depend on the machine running
// the test. The list is cleared first, then two entries are filled and count is set to match. The
// returned string is the source name that the summary prints after "cache sizes from".
const char* fake_sysfs_probe(CacheList* caches) {
  *caches = {};
  caches->markers[0] = {"L1", 48 * 1024, 0};
  caches->markers[1] = {"L2", 1024 * 1024, 0};
  caches->count = 2;
  return "sysfs";
}

// The lookup that finds nothing: a count of zero and a null source name. The run must still
// succeed, with a line saying so and no cache marks drawn.
const char* empty_probe(CacheList* caches) {
  caches->count = 0;
  return nullptr;
}

// Bare names of the direct entries, without descending into subfolders. The iterator gives no
// fixed order, so callers compare a size, emptiness or a single name. It throws if the folder
// cannot be opened.
std::vector<std::string> folder_entries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}
}  // namespace

TEST(CommandLine, UsageErrorsExitWithTwoAndOneLineOfExplanation) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each message leaves out the "vant-plot: " prefix and the closing hint, which the loop adds.
  // The long option shows the cut: two dashes and 62 letters make 64 bytes, then "...". Literals
  // are split after \x9b because a hex escape would otherwise take in the digit that follows.
  const Case cases[] = {
      {{}, "no results file given"},
      {{"--frobnicate", "bare.results"}, "unknown option '--frobnicate'"},
      // An argument is shown escaped and cut past 64 bytes, so it cannot drive the terminal.
      {{"--frob\x1b\x9b"
        "2J\xc3\xa9",
        "bare.results"},
       "unknown option '--frob\\x1b\\x9b2J\\xc3\\xa9'"},
      {{"--" + std::string(100000, 'f'), "bare.results"},
       "unknown option '--" + std::string(62, 'f') + "...'"},
      {{"--x",
        "\x9b"
        "1m",
        "bare.results"},
       "--x takes memory or time, not '\\x9b1m'"},
      {{"bare.results", "-o"}, "-o needs a value"},
      {{"--csv", "--json", "bare.results"}, "--csv and --json exclude each other"},
      {{"--x", "sideways", "bare.results"}, "--x takes memory or time, not 'sideways'"},
      {{"--cache=L1=48Q", "bare.results"},
       "--cache takes auto or NAME=SIZE,... such as L1=48K,L2=1M (at most 8), not 'L1=48Q'"},
      {{"--cache", "auto", "--json", "bare.results"},
       "--cache marks the chart; it has no place in --csv or --json"},
      {{"--cache", "L1=48K", "--x", "time", "bare.results"},
       "--cache needs the memory axis, not --x time"},
      {{"--scale", "steep", "bare.results"},
       "--scale takes linear, log, normalised or auto, not 'steep'"},
      {{"--scale=log", "--csv", "bare.results"},
       "--scale shapes the chart; it has no place in --csv or --json"},
  };
  for (const Case& c : cases) {
    const PlotRun run = run_vant_plot(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err,
              "vant-plot: " + c.message + "\nTry 'vant-plot --help' for more information.\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  for (const char* option : {"-h", "--help"}) {
    // The unknown option comes second and must not turn the run into a usage error: help wins once
    // it is met.
    const PlotRun run = run_vant_plot({option, "--no-such-option"});
    EXPECT_EQ(run.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(run.out.rfind("Usage: vant-plot [OPTION]... FILE...\n", 0), 0u);
    EXPECT_NE(run.out.find("--cache auto"), std::string::npos);
    EXPECT_NE(run.out.find("--scale normalised"), std::string::npos);
  }
  for (const char* option : {"-V", "--version"}) {
    const PlotRun run = run_vant_plot({option, "--no-such-option"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "vant-plot 1.0.0\n");
  }
}

TEST(CommandLine, EveryBadFileIsReportedAndNothingIsWritten) {
  const std::string folder = fresh_folder();
  const std::string bad = folder + "/bad.results";
  write_file(bad, "0.1 20 2 4 336\n0.1 2 x 3 4\n");
  const std::string chart = folder + "/chart.svg";
  // Old content at the output path shows whether a failed run touched it.
  write_file(chart, "an older chart");

  // One sound file sits among three bad ones. The errors must come in argument order, which shows
  // that reading goes on after a failure.
  const PlotRun run = run_vant_plot({"-o", chart, "missing.results", "bare.results", bad, "."});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "cannot open missing.results: No such file or directory\n" + bad +
                         ":2: field 3 (quality) is not a number: \"x\"\n"
                         "cannot read .: not a regular file\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(file_contents(chart), "an older chart");
  EXPECT_EQ(folder_entries(folder).size(), 2u);  // no temporary file left behind
}

// The input is good and only the output path fails, hence status 1 where usage errors and bad
// input give 2.
TEST(CommandLine, UnwritableOutputExitsWithOneAndLeavesNoFile) {
  const std::string folder = fresh_folder();
  const std::string chart = folder + "/no-such-folder/chart.svg";
  const PlotRun run = run_vant_plot({"-o", chart, "bare.results"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vant-plot: cannot write " + chart + ": No such file or directory\n");
  EXPECT_EQ(run.out, "");  // no table for a chart that was not written
  EXPECT_TRUE(folder_entries(folder).empty());
}

TEST(CommandLine, ChartReplacesAnOldOneWholeUnderTheDefaultName) {
  const std::string folder = fresh_folder();
  // Must be resolved before the working folder changes below, or the relative name would point
  // into the empty folder.
  const std::string input = std::filesystem::absolute("bare.results").string();
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  write_file("vant-chart.svg", "an older chart");
  const PlotRun run = run_vant_plot({input});
  // The working folder belongs to the whole process, and other tests open their fixtures by
  // relative name, so it is put back before anything is checked.
  std::filesystem::current_path(here);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder_entries(folder), std::vector<std::string>{"vant-chart.svg"});
  const std::string svg = file_contents(folder + "/vant-chart.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  // The closing tag and its newline are 7 bytes; with the opening check above, this shows that
  // nothing of the old text remains at either end.
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(CommandLine, CacheAutoSaysWhichSourceItUsedAndMarksTheChart) {
  const std::string folder = fresh_folder();
  const std::string chart = folder + "/chart.svg";
  PlotRun run = run_vant_plot({"--cache", "auto", "-o", chart, "bare.results"}, fake_sysfs_probe);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("cache sizes from sysfs: L1 48 KiB, L2 1 MiB\n", 0), 0u);
  const std::string svg = file_contents(chart);
  // Both caches lie beyond the file's 16 KiB: named at the edge, pointing out.
  EXPECT_NE(svg.find(">L1 48 KiB \u2192</text>"), std::string::npos);
  EXPECT_NE(svg.find(">L2 1 MiB \u2192</text>"), std::string::npos);

  // Writes to the same path as the run before, so the missing cache class below also shows that
  // the marked chart was replaced.
  run = run_vant_plot({"--cache", "auto", "-o", chart, "bare.results"}, empty_probe);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("cache sizes: none found in sysfs or sysconf\n", 0), 0u);
  EXPECT_EQ(file_contents(chart).find("class=\"cache\""), std::string::npos);
}

TEST(CommandLine, AFileIsReadWholeUpToTheSizeLimitAndRefusedOneByteBeyond) {
  // One data line padded with spaces, read in many blocks.
  const std::string folder = fresh_folder();
  const std::string path = folder + "/padded.results";
  const std::string start = "0.5 42 21 10";
  const std::string end = " 840\n";
  for (const size_t size : {LARGEST_RESULTS_FILE, LARGEST_RESULTS_FILE + 1}) {
    SCOPED_TRACE(size);
    // The fixed parts take 12 and 5 bytes, so a file of 1048576 bytes gets 1048559 spaces. The
    // last field comes after the padding, so a read that stopped early would lose 840.
    write_file(path, start + std::string(size - start.size() - end.size(), ' ') + end);
    const PlotRun run = run_vant_plot({"--csv", path});
    if (size == LARGEST_RESULTS_FILE) {
      EXPECT_EQ(run.status, 0) << run.err;
      // The path appears twice, as file and as label. Then come the net figure 42, yes for
      // recomputed as there is no trailer, one copy and one rank, and the five fields of the data
      // line.
      EXPECT_NE(run.out.find(path + "," + path + ",42,yes,1,1,0.5,42,21,10,840,"),
                std::string::npos);
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, "cannot read " + path +
                             ": larger than 1048576 bytes, too large for a results file\n");
    }
  }
}

TEST(CommandLine, TakesAsManyFilesAsGiven) {
  const PlotRun one = run_vant_plot({"--csv", "bare.results"});
  const size_t header_end = one.out.find('\n') + 1;
  const std::vector<std::string> seventeen(17, "bare.results");
  std::vector<std::string> args = {"--csv"};
  args.insert(args.end(), seventeen.begin(), seventeen.end());
  std::string expected = one.out.substr(0, header_end);
  // Repeated names are kept, not merged: the header appears once, followed by the same rows 17
  // times.
  for (int i = 0; i < 17; ++i) expected += one.out.substr(header_end);
  const PlotRun run = run_vant_plot(args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}
