// Verification of results files: every file the benchmark writes passes, every forgery is refused
// with its one reason.
#include "verify.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "archive_test_support.h"
#include "grid.h"
#include "results_edits.h"
#include "results_format.h"
#include "sweep_rules.h"

namespace {
// "" when file passes every check, else the one line that refuses it.
std::string refusal_of(const std::string& file, VerifyReport* report = nullptr) {
  ResultsData data;
  VerifyReport own;
  VerifyReport* r = report ? report : &own;
  std::string reason;
  if (!verify_structure(file.data(), file.size(), &data, r, &reason)) return reason;
  return verify_kernel(&data, r, &reason) == KERNEL_AGREES ? "" : reason;
}

struct RealFile {
  const char* name;
  std::string bytes;
  int64_t kernels;
};

std::vector<RealFile> real_files() {
  return {{"machine (64 MB limit, 91 points)", plot_fixture("machine.results"), 1},
          {"one copy, submitted", archive_fixture("one_copy.results"), 1},
          {"two copies", archive_fixture("two_copies.results"), 2},
          {"two ranks of a cluster", archive_fixture("cluster.results"), 2}};
}
}  // namespace

// Files of real (sped-up and full) runs pass, their net figure within a bound narrow enough that
// a forgery of one percent shows.
TEST(Verify, PassesEveryFileTheBenchmarkWrote) {
  for (const RealFile& file : real_files()) {
    SCOPED_TRACE(file.name);
    VerifyReport report;
    EXPECT_EQ(refusal_of(file.bytes, &report), "");
    EXPECT_TRUE(report.kernel_checked);
    EXPECT_EQ(report.kernels, file.kernels);
    EXPECT_LE(report.largest_deviation, 0.5);
    EXPECT_LE(report.net_low, report.net_recomputed);
    EXPECT_GE(report.net_high, report.net_recomputed);
    EXPECT_LT(report.net_high - report.net_low, 0.01 * report.net_recomputed);
  }
}

TEST(Verify, RefusesEachForgeryWithItsReason) {
  const std::string machine = plot_fixture("machine.results");  // 91 data lines, then the trailer
  const std::string copies = archive_fixture("two_copies.results");
  const std::string cluster = archive_fixture("cluster.results");
  const struct {
    const char* what;
    std::string file;
    std::string reason;
  } cases[] = {
      {"column 3 one more", with_field(machine, 10, 3, "173688"),
       "line 10: field 3 (quality) is not field 1 x field 2"},
      {"column 3 one more, the rate to match", kernel_forgery(machine),
       "line 10: quality 173688 at count 173913 is not what the benchmark's kernel computes"},
      {"a kernel that skips one split", from_a_kernel_short_of_one_split(machine),
       "line 91: quality 0 at count 2 is not what the benchmark's kernel computes"},
      {"the net figure one percent up", with_line(machine, 109, "#Net ZELTS:  1419467359.416716"),
       "line 109: net ZELTS 1419467359.416716 is not what the data lines give, as they are "
       "printed"},
      {"cut in the trailer", first_lines(machine, 100),
       "line 101: trailer ends after 9 of 18 lines"},
      {"cut in the data lines", first_lines(machine, 50),
       "line 50: the smallest count is 653, but every sweep starts at 2"},
      {"a count not the sweep's",
       with_line(machine, 40, "0.0000200660  131015108     2629     2700     226800"),
       "line 40: count 2700 does not follow 2287 by the sweep's rule (the count before x 1.15, "
       "truncated, or one more)"},
      {"a time below the next count's",
       with_field(with_field(machine, 5, 1, "0.0050000000"), 5, 2, "69777200"),
       "line 5: time 0.0050000000 is below the next smaller count's 0.0060569948; the benchmark's "
       "times never fall as the count grows"},
      {"other number types", with_line(machine, 107, "#Vant Data Type for Computation: float"),
       "line 107: the trailer's \"#Vant Data Type for Computation:\" line is not the "
       "benchmark's \"double\""},
      {"another vendor", with_line(machine, 96, "#Vendor: Acme"),
       "line 96: the trailer's \"#Vendor:\" line is not the benchmark's \"Apple\""},
      {"another compiler", with_line(machine, 106, "#Compiler:        gcc 12"),
       "line 106: the trailer's \"#Compiler:\" line is not the benchmark's \"Metrowerks Code "
       "Warrior 9.0\""},
      {"another version", with_line(machine, 104, "#Vant version:\t9.9"),
       "line 104: the trailer's \"#Vant version:\" line is not the benchmark's \"1.0\""},
      {"a copies header for one copy", with_line(copies, 1, "#Copies: 1"),
       "copies header for one copy"},
      {"more copies than threads placed",
       with_line(copies, 2, "#Placement: cores=1 threads=1 packages=1 numa=1"),
       "placement names 1 hardware threads for 2 copies"},
      {"a host's copies beyond its threads", with_line(cluster, 2, "#Copies: 2"),
       "host vm runs more copies than it has hardware threads"},
      {"empty", "", "line 1: empty file: no data lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string reason = refusal_of(c.file);
    EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << reason;
  }
}

// A refusal names the line and the rule it broke, never a figure the archive computed (a forger
// would post until it said the right one): every number after the line's own is a field of that
// line as the file has it.
TEST(Verify, RefusesAForgeryWithNoFigureOfItsOwn) {
  const std::string machine = plot_fixture("machine.results");
  const std::string forgeries[] = {
      kernel_forgery(machine),
      from_a_kernel_short_of_one_split(machine),
      from_a_kernel_short_of_one_split(archive_fixture("cluster.results")),
      with_line(machine, 109, "#Net ZELTS:  1419467359.416716"),
      file_of({"0.0000000200  100000000            2            2        168"}),
  };
  const std::regex number("[0-9]+(\\.[0-9]+)?");
  for (const std::string& file : forgeries) {
    const std::string reason = refusal_of(file);
    SCOPED_TRACE(reason);
    int line = 0;
    int after = 0;
    ASSERT_EQ(std::sscanf(reason.c_str(), "line %d: %n", &line, &after), 1);
    ASSERT_GT(after, 0);
    std::istringstream words(lines_of(file).at(line - 1));
    const std::set<std::string> fields{std::istream_iterator<std::string>(words), {}};
    const std::string rest = reason.substr(after);
    for (std::sregex_iterator n(rest.begin(), rest.end(), number), end; n != end; ++n) {
      EXPECT_TRUE(fields.count(n->str())) << n->str() << " is not on line " << line;
    }
  }
}

// A file claiming a sweep to the grid's end (no memory limit: 6 GB of work arrays) but wrong at
// its smallest count costs that count's work alone: the pass stops where the first quality
// differs, its arrays barely touched.
TEST(Verify, StopsAtTheFirstQualityThatDiffers) {
  std::vector<std::string> lines;
  for (int32_t n = FIRST_SWEEP_COUNT; n < DOUBLE_INT_GRID.width; n = next_sweep_count(n)) {
    const double time = 1e-8 * n;
    const double rate = std::round(5 / time);  // quality 5 at every count: the kernel's is 1 at 2
    char line[200];
    std::snprintf(line, sizeof line, "%12.10f %10.0f %12.0f %12d %10lld", time, rate, time * rate,
                  n, static_cast<long long>(n) * REPORTED_BYTES_PER_SUBINTERVAL);
    lines.insert(lines.begin(), line);
  }
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  VerifyReport report;
  EXPECT_EQ(refusal_of(file_of(lines), &report),
            "line " + std::to_string(lines.size()) +
                ": quality 5 at count 2 is not what the benchmark's kernel computes");
  EXPECT_GT(report.largest_count, 60000000);
  EXPECT_EQ(report.counts_checked, 1);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer writes the shadow of every array it hands out
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 << 10);  // kilobytes: no whole pass
#endif
}
