// Whole runs of the program to their normal end under a memory limit, with each way of
// answering the submission question.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "console_shape.h"
#include "expected_text.h"
#include "program_run.h"
#include "results_shape.h"
#include "support.h"

namespace {
// 2048 KB: calibration gets measurable times and the sweep ends on the budget after some
// seventy counts, at the first count whose three arrays (96 bytes each) reach 2097152 bytes.
constexpr char MEMORY_ANSWER[] = "2048\n";
constexpr long MEMORY_LIMIT_BYTES = 2048 * 1024;

std::vector<std::string> answers_after_yes() {
  std::vector<std::string> answers = SAMPLE_ANSWERS;
  answers[0] = "s";  // the rest of the line "yes" answers the first question
  return answers;
}

struct WholeRunCase {
  const char* name;
  std::string after_memory_answer;  // the rest of standard input
  bool accepted;
  std::vector<std::string> answers;  // what the trailer must hold when accepted
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const WholeRunCase& c, std::ostream* out) {
  *out << c.name;
}

class WholeRun : public ::testing::TestWithParam<WholeRunCase> {};

TEST(SweepCounts, FollowTheDocumentedSequence) {
  const std::vector<int32_t> documented = {2,  3,  4,  5,  6,   7,   8,   9,   10,  11,  12,  13,
                                           14, 16, 18, 20, 23,  26,  29,  33,  37,  42,  48,  55,
                                           63, 72, 82, 94, 108, 124, 142, 163, 187, 215, 247, 284};
  EXPECT_EQ(sweep_counts(documented.size()), documented);
}

TEST_P(WholeRun, ShowsEveryLineInOrderAndWritesAConsistentFile) {
  const WholeRunCase& c = GetParam();
  const std::string folder = fresh_folder();
  const RunOutcome run = run_program(folder, {MEMORY_ANSWER + c.after_memory_answer});
  SweepReport report;
  std::string after_net;
  ASSERT_TRUE(ran_to_net_figure(run, 0, &report, &after_net));
  EXPECT_EQ(after_net,
            c.accepted ? submission_console() : std::string(SUBMIT_PROMPT) + CLOSING_LINE);

  ResultsContent results;
  ASSERT_TRUE(results_of_cut_sweep(file_contents(folder + "/VANT.results"), report, &results));
  // The refused count is the first whose arrays do not fit under the limit.
  EXPECT_LT(96 * static_cast<long>(results.data.front().subintervals), MEMORY_LIMIT_BYTES);
  EXPECT_GE(96 * report.limited_count, MEMORY_LIMIT_BYTES);

  EXPECT_EQ(results.trailer, c.accepted ? trailer(c.answers, report.net_zelts) : "");
  const double net = std::strtod(report.net_zelts.c_str(), nullptr);
  EXPECT_TRUE(net_agrees(results.data, net));
}

INSTANTIATE_TEST_SUITE_P(
    Submission, WholeRun,
    ::testing::Values(WholeRunCase{"Accepted", "y\n" + typed_answers(), true, SAMPLE_ANSWERS},
                      WholeRunCase{"Declined", "n\n", false, {}},
                      WholeRunCase{"AnsweredYes", "yes\n" + typed_answers(1), true,
                                   answers_after_yes()},
                      WholeRunCase{"InputEndsAtTheQuestion", "", false, {}}),
    [](const ::testing::TestParamInfo<WholeRunCase>& info) { return info.param.name; });
}  // namespace
