// Hostile input: cut, overlong, NUL and CR LF answers and memory answers whose bytes pass the
// 32-bit range.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "budget.h"
#include "flow.h"
#include "support.h"

namespace {

// A run at n that passes the memory budget: 1 microsecond per subinterval and a quality of n.
ScriptedRun steady_run(int32_t n, int32_t) {
  if (!(96 * static_cast<uint64_t>(n) < memory_limit)) return {-2.0, 0.0, STATUS_MEMORY};
  return {1e-6 * n, 9007199254740992.0 / n, STATUS_OK};
}

// One whole run on scripted timed runs, with the given bytes as standard input.
class WholeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    script = {};
    script.answer = steady_run;
    results_path_ = ::testing::TempDir() + "hostile_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".results";
  }
  void TearDown() override { std::remove(results_path_.c_str()); }

  void run(const std::string& input) {
    FILE* in = stream_with(input);
    FILE* out = stream_with("");
    reset_clock();
    status_ = run_vant(in, out, "vant", results_path_.c_str(), scripted_plan(), stepping_clock);
    console_ = contents_of(out);
    std::fclose(in);
    std::fclose(out);
    results_ = file_contents(results_path_);
  }

  // The console after the net figure's line.
  std::string console_after_net_figure() const {
    const size_t at = console_.find(" net ZELTs\n");
    return at == std::string::npos ? "<no net figure>" : console_.substr(at + 11);
  }

  // The net figure as the console shows it, "%lf".
  std::string net_figure() const {
    const size_t end = console_.find(" net ZELTs\n");
    const size_t start = console_.rfind("Finished with ", end) + 14;
    return console_.substr(start, end - start);
  }

  // The trailer: everything from the first line that begins with "#".
  std::string results_trailer() const {
    const size_t at = results_[0] == '#' ? 0 : results_.find("\n#");
    return at == std::string::npos ? "" : results_.substr(at == 0 ? 0 : at + 1);
  }

  const BudgetGuard budget_{NO_MEMORY_LIMIT};  // the flow sets the limit from the answer
  std::string results_path_;
  int status_ = -1;
  std::string console_;
  std::string results_;
};

const std::vector<std::string> ANSWERS = {
    "Ada Lovelace", "12 Grid Road", "Zelt City", "ZC", "Nowhere", "ada@example.org", "1994-06-01",
    "Model 9",      "System 7.5",   "PPC 601",   "66", "8 MB",    "32 KB",           "256 KB",
};

// The answers, one line each, after a memory answer and a "y".
std::string answer_lines(const std::vector<std::string>& answers, const std::string& end) {
  std::string input = "64" + end + "y" + end;
  for (const std::string& answer : answers) input += answer + end;
  return input;
}

TEST_F(WholeRun, EmptyInputRunsWithoutLimitAndDeclines) {
  run("");
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(memory_limit, NO_MEMORY_LIMIT);
  EXPECT_EQ(console_after_net_figure(), std::string(SUBMIT_PROMPT) + CLOSING_LINE);
  EXPECT_EQ(results_trailer(), "");
  EXPECT_NE(results_.find("\r\n"), std::string::npos) << "the data lines are written";
}

TEST_F(WholeRun, InputEndingAtEveryQuestionLeavesTheRestEmpty) {
  for (size_t answered = 0; answered <= 14; ++answered) {
    SCOPED_TRACE(answered);
    const std::vector<std::string> given(ANSWERS.begin(),
                                         ANSWERS.begin() + static_cast<std::ptrdiff_t>(answered));
    run(answer_lines(given, "\n"));
    std::vector<std::string> expected = given;
    expected.resize(14);  // questions met by the end of input are answered with empty texts
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(console_after_net_figure(), submission_console());
    EXPECT_EQ(results_trailer(), trailer(expected, net_figure()));
  }
}

TEST_F(WholeRun, InputEndingAtTheSubmissionPrompt) {
  run("64\n");  // no answer: declined
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(console_after_net_figure(), std::string(SUBMIT_PROMPT) + CLOSING_LINE);
  EXPECT_EQ(results_trailer(), "");

  run("64\ny");  // the answer without its line end: accepted, every question met by the end
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(console_after_net_figure(), submission_console());
  EXPECT_EQ(results_trailer(), trailer(std::vector<std::string>(14), net_figure()));
}

TEST_F(WholeRun, LinesOfTenThousandCharactersAreCutWithoutSpilling) {
  // The memory answer saturates; "y" answers the submission, its second character is dropped
  // and the rest of its line answers the name question; each later line answers one question.
  std::string input = std::string(10000, '7') + "\ny" + std::string(9999, 'z') + "\n";
  std::vector<std::string> expected = {std::string(255, 'z')};
  for (char letter = 'a'; letter < 'a' + 13; ++letter) {
    input += std::string(10000, letter) + "\n";
    expected.push_back(std::string(255, letter));
  }
  run(input);
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(memory_limit, 2199023254528u);  // 2^31 - 1 KB
  EXPECT_EQ(console_after_net_figure(), submission_console());
  EXPECT_EQ(results_trailer(), trailer(expected, net_figure()));
}

TEST_F(WholeRun, CrLfLineEndsEndTheirAnswers) {
  run(answer_lines(ANSWERS, "\r\n"));
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(memory_limit, 65536u);
  EXPECT_EQ(console_after_net_figure(), submission_console());
  EXPECT_EQ(results_trailer(), trailer(ANSWERS, net_figure()));

  run("64\r\ny\rAda\r\n");  // a lone CR after the answer is its second character
  std::vector<std::string> expected = {"Ada"};
  expected.resize(14);
  EXPECT_EQ(results_trailer(), trailer(expected, net_figure()));
}

TEST_F(WholeRun, NulBytesEndTheirAnswerAndNothingSpills) {
  std::string input(
      "6\0"
      "4\ny\nAd\0a\n\0City\n",
      17);
  run(input);
  std::vector<std::string> expected = {"Ad", ""};
  expected.resize(14);
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(memory_limit, 6144u) << "the conversion stops at the NUL byte";
  EXPECT_EQ(console_after_net_figure(), submission_console());
  EXPECT_EQ(results_trailer(), trailer(expected, net_figure()));
}

TEST_F(WholeRun, MemoryAnswersOfFourGigabytesOrMoreNeverWrapToASmallerLimit) {
  // Cut to 32 bits, these limits were 0, 1024 and 0 bytes: the run ended at once with the
  // data-type message and an empty results file.
  struct Case {
    const char* answer;
    uint64_t limit;
  };
  const Case cases[] = {
      {"4194304\n", 4294967296u}, {"4194305\n", 4294968320u}, {"-2147483648\n", 2199023255552u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    run(c.answer);
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(memory_limit, c.limit);
    EXPECT_EQ(console_.find("Data type"), std::string::npos);
    EXPECT_EQ(console_after_net_figure(), std::string(SUBMIT_PROMPT) + CLOSING_LINE);
    EXPECT_NE(results_.find("\r\n"), std::string::npos) << "the data lines are written";
  }
}
}  // namespace
