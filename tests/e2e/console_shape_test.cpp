// The console reader on fixed consoles: how it counts the re-timing marks of many kernels.
#include "console_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_text.h"
#include "program_run.h"
#include "support.h"

namespace {
// A console of many kernels at once that re-timed counts with retiming_lines between the first
// pass and the net figure.
RunOutcome console_with(const std::string& retiming_lines) {
  RunOutcome run;
  run.finished = true;
  run.exit_status = 0;
  run.console = banner_text() + MEMORY_PROMPT + PROBE_REPORT + "...\n" +
                "Done with first pass. Now computing net ZELTS\n" + retiming_lines +
                "\nFinished with 12.500000 net ZELTs\n";
  return run;
}

struct RetimingCase {
  const char* name;
  std::string lines;
  int retimings;
  std::vector<long> retimed;
};

TEST(ConsoleShape, CountsEveryReTimingLineWhateverItsNumberOfMarks) {
  const std::string ten = "##########";
  const std::vector<RetimingCase> cases = {
      {"fewer than ten", "Re-timing 2 subintervals, at most 999 tries: ###\n", 3, {2}},
      // The tries end right after a note of the tries left: the line ends there.
      {"exactly ten",
       "Re-timing 2 subintervals, at most 999 tries: " + ten + " 989 left \n",
       10,
       {2}},
      {"exactly twenty",
       "Re-timing 3 subintervals, at most 999 tries: " + ten + " 989 left " + ten +
           " 979 left \nRe-timing 2 subintervals, at most 999 tries: #\n",
       21,
       {3, 2}},
      {"past a note",
       "Re-timing 2 subintervals, at most 999 tries: " + ten + " 989 left ##\n",
       12,
       {2}},
  };
  for (const RetimingCase& one : cases) {
    SweepReport report;
    std::string after_net;
    ASSERT_TRUE(ran_to_net_figure(console_with(one.lines), 0, &report, &after_net)) << one.name;
    EXPECT_EQ(report.retimings, one.retimings) << one.name;
    EXPECT_EQ(report.retimed, one.retimed) << one.name;
    EXPECT_EQ(report.net_zelts, "12.500000") << one.name;
    EXPECT_EQ(after_net, "") << one.name;
  }
}
}  // namespace
