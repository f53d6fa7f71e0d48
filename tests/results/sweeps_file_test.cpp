// The sweeps file: a whole file read and written back, every kind of fault, and its match with
// the results file it stands beside.
#include "sweeps_file.h"

#include <gtest/gtest.h>

#include <string>

#include "results_parse.h"

namespace {
// Two sweeps of the counts 2 and 3: the first in rising order, the second the other way round;
// the second sweep re-timed 3 once. Every figure is exact at the digits written.
const std::string GOOD =
    "# VANT sweeps file: 1\n"
    "# seed: 18446744073709551615\n"
    "# sweeps: 2\n"
    "# copies: 4\n"
    "# ranks: 1\n"
    "# processes: own\n"
    "# memory limit: 8388608 bytes\n"
    "# calibration: 2048 subintervals, 0.8125 seconds per call\n"
    "# cache sizes: hwloc L1=49152 L2=1048576 L3=33554432\n"
    "# transparent huge pages: always [madvise] never\n"
    "# huge page defrag: always defer defer+madvise [madvise] never\n"
    "# address space randomisation: 2\n"
    "# sweep 1: net 120.500000 ZELTS, 61.250 seconds, steal 0.12%, load 4.02 of 8 processors "
    "busy, throttling 0 events\n"
    "# sweep 2: net 119.250000 ZELTS, 60.500 seconds, steal unknown, load unknown, throttling "
    "unknown\n"
    "sweep,position,subintervals,repetitions,timing,trial,seconds_per_call,"
    "settled_seconds_per_call,settled_zelts\n"
    "1,1,2,1000,1,1,0.5,0.25,100\n"
    "1,1,2,1000,1,2,0.25,0.25,100\n"
    "1,2,3,700,1,1,0.5,0.5,80\n"
    "2,1,3,700,1,1,0.75,0.5,80\n"
    "2,1,3,700,2,1,0.5,0.5,80\n"
    "2,2,2,1000,1,1,1.5e-07,0.125,200\n";

// Holds the parser's verdict and both of its outputs, so a test can read the file after a success
// and the line and message after a refusal.
struct Parsed {
  bool ok;
  SweepsFile file;
  ParseError error;
};

Parsed parse(const std::string& text) {
  // The empty braces start ok at false and give file and error their empty state before the parser
  // fills them in.
  Parsed parsed{};
  // The size is passed beside the pointer, so the empty text of the fault table reaches the parser
  // as a length of 0.
  parsed.ok = parse_sweeps_file(text.data(), text.size(), &parsed.file, &parsed.error);
  return parsed;
}

// GOOD with the first occurrence of from replaced by to.
std::string edited(const std::string& from, const std::string& to) {
  std::string text = GOOD;
  const size_t at = text.find(from);
  // An ASSERT cannot stand in a function that returns a value. When from is missing, this prints
  // it before replace throws std::out_of_range for a position past the end.
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(SweepsFile, ReadsAWholeFileAndWritesItBackByteForByte) {
  const Parsed parsed = parse(GOOD);
  ASSERT_TRUE(parsed.ok) << parsed.error.line << ": " << parsed.error.message;
  const SweepsFile& file = parsed.file;
  // 18446744073709551615 is 2^64 - 1, so the seed must be read as an unsigned 64-bit number; a
  // signed one or a double could not hold it.
  EXPECT_EQ(file.seed, UINT64_MAX);
  EXPECT_EQ(file.copies, 4);
  EXPECT_TRUE(file.own_processes);
  EXPECT_TRUE(file.memory_limited);
  EXPECT_EQ(file.memory_limit, 8388608u);
  EXPECT_EQ(file.calibration_count, 2048);
  EXPECT_EQ(file.calibration_seconds, 0.8125);
  EXPECT_EQ(file.cache_source, "hwloc");
  // Sizes are asserted before elements are indexed, so a short vector ends the test here instead
  // of being read past its end.
  ASSERT_EQ(file.caches.size(), 3u);
  EXPECT_EQ(file.caches[2].name, "L3");
  EXPECT_EQ(file.caches[2].bytes, 33554432);
  EXPECT_EQ(file.huge_pages, "always [madvise] never");
  EXPECT_EQ(file.randomisation, "2");
  ASSERT_EQ(file.sweeps.size(), 2u);
  EXPECT_EQ(file.sweeps[0].net_zelts, 120.5);
  EXPECT_TRUE(file.sweeps[0].during.load_known);
  EXPECT_EQ(file.sweeps[0].during.processors, 8);
  // Sweep 2's header says "unknown", which must stay distinct from a measured zero such as sweep
  // 1's "throttling 0 events".
  EXPECT_FALSE(file.sweeps[1].during.steal_known);
  EXPECT_FALSE(file.sweeps[1].during.throttle_known);
  // Each sweep's settled figures come in the order of the counts, whatever order it timed them.
  EXPECT_EQ(file.counts, (std::vector<int32_t>{2, 3}));
  // Sweep 2 timed 3 first, so order is {3, 2}, but its settled figures follow counts {2, 3}: 0.125
  // s and 200 come from its last row, 0.5 s and 80 from the two rows before.
  EXPECT_EQ(file.sweeps[1].order, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(file.sweeps[1].settled_seconds, (std::vector<double>{0.125, 0.5}));
  EXPECT_EQ(file.sweeps[1].settled_zelts, (std::vector<double>{200, 80}));
  ASSERT_EQ(file.trials.size(), 6u);
  // Trials lie in one list in row order across the sweeps. Index 4 is the fifth row,
  // "2,1,3,700,2,1", the second timing of count 3.
  EXPECT_EQ(file.trials[4].timing, 2);
  // 1.5e-07 has no exact binary form, so equality needs the parser to round to the same double as
  // the compiler does for this literal.
  EXPECT_EQ(file.trials[5].seconds_per_call, 1.5e-07);

  // Comparing the whole text also covers what is not checked above, such as the ranks, the defrag
  // setting and the number formats.
  EXPECT_EQ(sweeps_file_text(file), GOOD);
}

TEST(SweepsFile, WritesUnknownsAndCutsHostileSettings) {
  SweepsFile file = parse(GOOD).file;
  // memory_limit still holds 8388608, so the "none" expected below must come from this flag and
  // not from the number.
  file.memory_limited = false;
  file.own_processes = false;
  file.cache_source.clear();
  file.huge_pages = std::string(300, 'x');
  // The newline and the escape byte must each come out as one "?", giving "a?b?". A newline
  // written raw would split the setting over two header lines.
  file.huge_page_defrag = "a\nb\x1b";
  file.randomisation.clear();
  const std::string text = sweeps_file_text(file);
  EXPECT_NE(text.find("# processes: shared\n# memory limit: none\n"), std::string::npos);
  EXPECT_NE(text.find("# cache sizes: unknown\n# transparent huge pages: " +
                      std::string(SWEEPS_SETTING_LIMIT, 'x') +
                      "\n# huge page defrag: a?b?\n# address space randomisation: unknown\n"),
            std::string::npos);
  const Parsed again = parse(text);
  ASSERT_TRUE(again.ok) << again.error.line << ": " << again.error.message;
  // The first writing loses part of the settings, so the test asks for a stable text instead of
  // equal fields: what was cut, replaced or written as unknown must read back and write out the
  // same.
  EXPECT_EQ(sweeps_file_text(again.file), text);
}

TEST(SweepsFile, RefusesEveryFaultWithItsLine) {
  // Each case but the empty text makes one edit to GOOD. Lines count from 1: header lines are 1 to
  // 14, the CSV header is 15, the rows are 16 to 21. A fault seen only once a sweep is complete is
  // reported on the line after its last row: 22 with all rows present, 21 when an edit removed
  // one.
  const struct {
    std::string text;
    int32_t line;
    const char* message;
  } cases[] = {
      {"", 1, "the file ends too soon"},
      {edited("file: 1", "file: 2"), 1, "version 2 of the sweeps file is unknown (known: 1)"},
      {edited("# seed", "# Seed"), 2, "line 2 should begin with \"# seed:\""},
      {edited("sweeps: 2", "sweeps: 1"), 3,
       "the value of \"# sweeps\" is not one the file can hold"},
      {edited("sweeps: 2", "sweeps: 1001"), 3,
       "the value of \"# sweeps\" is not one the file can hold"},
      {edited("copies: 4", "copies: 04x"), 4,
       "the value of \"# copies\" is not one the file can hold"},
      {edited("own", "mine"), 6, "the value of \"# processes\" is not one the file can hold"},
      {edited("8388608 bytes", "8388608"), 7,
       "the value of \"# memory limit\" is not one the file can hold"},
      {edited("hwloc L1", "lstopo L1"), 9,
       "the value of \"# cache sizes\" is not one the file can hold"},
      {edited("L3=33554432", "L9=33554432"), 9,
       "the value of \"# cache sizes\" is not one the file can hold"},
      {edited("randomisation: 2", "randomisation: "), 12,
       "the value of \"# address space randomisation\" is not one the file can hold"},
      {edited("steal 0.12%", "steal 100.5%"), 13,
       "not the line of sweep 1 (\"# sweep 1: net ...\")"},
      {edited("4.02 of 8", "9.5 of 8"), 13, "not the line of sweep 1 (\"# sweep 1: net ...\")"},
      {edited("# sweep 2", "# sweep 3"), 14, "not the line of sweep 2 (\"# sweep 2: net ...\")"},
      {edited("sweep,position", "sweep,pos"), 15,
       "the CSV header should be \"sweep,position,subintervals,repetitions,timing,trial,"
       "seconds_per_call,settled_seconds_per_call,settled_zelts\""},
      {edited("1,1,2,1000,1,2,0.25", "1,1,2,1000,1,2, 0.25"), 17,
       "not a row of the sweeps file: 1,1,2,1000,1,2, 0.25,0.2..."},
      {edited("1,1,2,1000,1,2,0.25", "1,1,2,1000,1,2,nan"), 17,
       "not a row of the sweeps file: 1,1,2,1000,1,2,nan,0.25,..."},
      {edited("2,2,2,1000,1,1,1.5e-07,0.125", "3,2,2,1000,1,1,1.5e-07,0.125"), 21,
       "not a row of the sweeps file: 3,2,2,1000,1,1,1.5e-07,0..."},
      {edited("1,1,2,1000,1,2", "1,1,2,1000,1,3"), 17,
       "row out of order: sweep, position, timing and trial go up by 1"},
      {edited("2,1,3,700,2,1", "2,1,3,700,3,1"), 20,
       "row out of order: sweep, position, timing and trial go up by 1"},
      {edited("1,1,2,1000,1,2,0.25,0.25,100", "1,1,2,1000,1,2,0.25,0.25,101"), 17,
       "a row of one count differs from the count's other rows"},
      {edited("1,2,3,700", "1,2,1,700"), 18, "the first sweep's counts do not rise"},
      {edited("2,2,2,1000,1,1,1.5e-07,0.125,200\n", ""), 21,
       "sweep 2 does not time the first sweep's counts"},
      {edited("2,2,2,1000,1,1,1.5e-07,0.125", "2,2,2,1000,1,1,1.5e-07,0.625"), 22,
       "sweep 2's settled time falls at 3 subintervals"},
      {edited("1,2,3,700,1,1,0.5,0.5,80\n2", "2"), 21,
       "sweep 2 does not time the first sweep's counts"},
      {edited("2,1,3,700,1,1", "2,1,3,700,1,1\x7f"), 19, "a byte that is not printable ASCII"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = parse(c.text);
    EXPECT_FALSE(parsed.ok) << c.message;
    EXPECT_EQ(parsed.error.line, c.line) << c.message;
    // Equality also fixes how a long row is quoted: its first 24 characters, then three dots.
    EXPECT_EQ(parsed.error.message, c.message);
  }
}

TEST(SweepsFile, ListsItsPathBesideTheResultsFile) {
  EXPECT_EQ(sweeps_path_beside("VANT.results"), "VANT.sweeps");
  EXPECT_EQ(sweeps_path_beside("runs/a/VANT.results"), "runs/a/VANT.sweeps");
  // Only the folder is taken from the given path, so "x.y" leaves no trace in the result, and the
  // root's slash must survive.
  EXPECT_EQ(sweeps_path_beside("/x.y"), "/VANT.sweeps");
}

TEST(SweepsFile, MatchesTheResultsFileOfItsMedians) {
  const SweepsFile file = parse(GOOD).file;
  // The median of two sweeps is the mean of their settled times: (0.25 + 0.125) / 2 = 0.1875 for
  // count 2, and 0.5 for count 3.
  ResultsData results{};
  // Data lines fall in count; the medians of (0.25, 0.125) and (0.5, 0.5).
  results.points = {{0.5, 80, 40, 3, 252}, {0.1875, 100, 18.75, 2, 168}};
  std::string why;
  EXPECT_TRUE(sweeps_match_results(file, results, &why)) << why;
  // Index 1 is the line of count 2, as the larger count comes first. A change of 0.0001 must
  // already break the match.
  results.points[1].time = 0.1876;
  EXPECT_FALSE(sweeps_match_results(file, results, &why));
  EXPECT_EQ(why, "the results file's line for 2 subintervals is not the sweeps' median");
  // This removes the line just spoiled. The one left, for count 3, still has the right median, so
  // the refusal can only come from the number of lines.
  results.points.pop_back();
  EXPECT_FALSE(sweeps_match_results(file, results, &why));
  EXPECT_EQ(why, "the results file has 1 data lines, the sweeps file 2 counts");
}
}  // namespace
