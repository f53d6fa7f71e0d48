// The results file's data lines and failures, and the questionnaire that writes its trailer.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console.h"
#include "questionnaire.h"
#include "results_file.h"
#include "results_header.h"
#include "settings.h"
#include "support.h"

namespace {
// Compares the text of the results writers byte for byte with literals, and checks how file errors
// come back to the caller. written_by gives a writer a ResultsFile and returns what was written,
// which serves the data lines and headers. The file tests open real paths, since a failed write is
// reported by close_results_file. The questionnaire tests run a whole dialogue over prepared
// streams and look at the prompts, the trailer and the input left over.
std::string data_line(Sample sample) {
  return written_by([&sample](ResultsFile* results) { write_data_line(results, &sample); });
}
}  // namespace

// The caller gives time, rate and count; the other two columns are derived. Here 0.0001234567 x
// 2345678 = 289.59, written as 290, and 84 x 100 = 8400.
TEST(DataLine, Formats) {
  EXPECT_EQ(data_line({0.0001234567, 2345678, 100}),
            "0.0001234567    2345678          290          100       8400\r\n");
  // 60 characters of columns plus the carriage return and line feed.
  EXPECT_EQ(data_line({0.0001234567, 2345678, 100}).size(), 62u);
  // A time below half of the tenth decimal is written as zero.
  EXPECT_EQ(data_line({0.00000000004, 1, 991}),
            "0.0000000000          1            0          991      83244\r\n");
  // Large values widen their columns instead of being cut. The product is exactly 154320986262.5,
  // and the tie goes to the even digit 2.
  EXPECT_EQ(data_line({12.5, 12345678901.0, 2}),
            "12.5000000000 12345678901 154320986262            2        168\r\n");
  // 84 bytes per subinterval from 25565282 on passes 2^31: the true count is shown.
  EXPECT_EQ(data_line({1.0, 1.0, 25565282}),
            "1.0000000000          1            1     25565282 2147483688\r\n");
  // 84 x 61607139 is above 2^32 as well, so an unsigned 32-bit product would also give a wrong
  // figure.
  EXPECT_EQ(data_line({1.0, 1.0, 61607139}),
            "1.0000000000          1            1     61607139 5174999676\r\n");
}

// The headers of several copies and of a cluster: every label, value and line end as vant-plot
// reads them back.
TEST(ResultsHeader, CopiesAndClusterHeadersLineByLine) {
  // The placement takes its figures from the numbers, while the topology text is copied as it
  // stands, so threads=6 and threads=8 can differ.
  CopiesDescription copies{4, 4, 6,
                           1, 2, "packages=1 numa=2 cores=4 threads=8 L1d=49152/2 model=X Y"};
  EXPECT_EQ(written_by([&copies](ResultsFile* results) { write_copies_header(results, copies); }),
            "#Copies: 4\r\n"
            "#Placement: cores=4 threads=6 packages=1 numa=2\r\n"
            "#Topology: packages=1 numa=2 cores=4 threads=8 L1d=49152/2 model=X Y\r\n");
  // The host count comes from the length of the list, and the hosts keep their order, with each
  // topology directly below its host.
  const ClusterDescription cluster{
      3, 2, {{2, "node-a", "packages=2 model=A"}, {1, "b", "model=B"}}};
  EXPECT_EQ(
      written_by([&cluster](ResultsFile* results) { write_cluster_header(results, cluster); }),
      "#Ranks: 3\r\n"
      "#Copies: 2\r\n"
      "#Hosts: 2\r\n"
      "#Host: 2 node-a\r\n"
      "#Topology: packages=2 model=A\r\n"
      "#Host: 1 b\r\n"
      "#Topology: model=B\r\n");
}

// The conditions during the sweep: each figure with its digits, or "unknown" on its own.
TEST(ResultsHeader, ConditionsLinesKnownAndUnknown) {
  const auto written = [](const SweepConditions& conditions) {
    return written_by(
        [&conditions](ResultsFile* results) { write_conditions_header(results, conditions); });
  };
  // Each flag stands before the figure it covers. Two decimals are kept, so 3.999 becomes 4.00.
  EXPECT_EQ(written({true, 12.345, true, 3.999, 4, true, 17}),
            "#Steal during sweep: 12.35%\r\n"
            "#Load during sweep: 4.00 of 4 processors busy\r\n"
            "#Throttling during sweep: 17 events\r\n");
  // A false flag hides the number beside it: neither the 1 nor the 3 is written.
  EXPECT_EQ(written({false, 1, true, 0.5, 64, false, 3}),
            "#Steal during sweep: unknown\r\n"
            "#Load during sweep: 0.50 of 64 processors busy\r\n"
            "#Throttling during sweep: unknown\r\n");
  // A known zero is written as a figure, which keeps it apart from "unknown".
  EXPECT_EQ(written({true, 0, false, 1, 1, true, 0}),
            "#Steal during sweep: 0.00%\r\n"
            "#Load during sweep: unknown\r\n"
            "#Throttling during sweep: 0 events\r\n");
}

// On Linux, writes to /dev/full fail with ENOSPC. A buffered stream may accept a line and fail
// later, so the error has to be kept until close; a thousand lines are enough to overflow a usual
// buffer before that.
TEST(ResultsFile, WriteFailuresAreReportedAtClose) {
  ResultsFile results{};
  ASSERT_TRUE(open_results_file(&results, "/dev/full"));
  const Sample sample{1.0, 2.0, 3};
  for (int i = 0; i < 1000; ++i) write_data_line(&results, &sample);
  EXPECT_EQ(close_results_file(&results), ENOSPC);
}

// A missing parent folder makes the open fail, which is told by the return value.
TEST(ResultsFile, CleanCloseReportsNothing) {
  const std::string path = fresh_folder() + "/VANT.results";
  ResultsFile results{};
  ASSERT_TRUE(open_results_file(&results, path.c_str()));
  results_printf(&results, "x\r\n");
  EXPECT_EQ(close_results_file(&results), 0);
  EXPECT_FALSE(open_results_file(&results, (fresh_folder() + "/no/such/folder").c_str()));
}

namespace {
struct Questionnaire {
  std::string console;
  std::string file;
  std::string unread;  // what the questionnaire left in the input
};

// The default net_zelts has to agree with the figure in EMPTY_TRAILER. The streams are read back
// before they are closed, and the rest of the input is drained to show how far the questionnaire
// read.
Questionnaire questionnaire_of(const std::string& input, double net_zelts = 130) {
  FILE* in = stream_with(input);
  FILE* out = stream_with("");
  ResultsFile results{stream_with(""), 0};
  char buffer[ANSWER_CAPACITY] = "stale answer";
  run_questionnaire(in, out, buffer, &results, net_zelts);
  Questionnaire q{contents_of(out), contents_of(results.stream), ""};
  for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) q.unread += static_cast<char>(c);
  std::fclose(in);
  std::fclose(out);
  std::fclose(results.stream);
  return q;
}

// Fourteen empty answers, one for each question asked after the first prompt.
const std::string EMPTY_TRAILER = trailer(std::vector<std::string>(14), "130.000000");
}  // namespace

// One line for the consent and fourteen for the answers use up the input exactly; the net figure
// is written with six decimals.
TEST(Questionnaire, AFullSubmission) {
  const Questionnaire q = questionnaire_of(
      "y\nAda Lovelace\n12 St James's Square\nLondon\n-\nUK\nada@example.org\n10 Dec 1843\n"
      "Engine No. 1\nOS 1.0, patched\nAnalytical\n0.001\n1000 numbers\nnone\nnone\n",
      2345.5);
  EXPECT_EQ(q.console, SUBMIT_PROMPT + question_prompts_text() + thanks_text());
  EXPECT_EQ(q.file, trailer({"Ada Lovelace", "12 St James's Square", "London", "-", "UK",
                             "ada@example.org", "10 Dec 1843", "Engine No. 1", "OS 1.0, patched",
                             "Analytical", "0.001", "1000 numbers", "none", "none"},
                            "2345.500000"));
  EXPECT_EQ(q.unread, "");
}

// A capital Y is also taken as consent.
TEST(Questionnaire, EmptyAnswersLeaveBareLabels) {
  const Questionnaire q = questionnaire_of("Y\n" + std::string(14, '\n'));
  EXPECT_EQ(q.file, EMPTY_TRAILER);
  EXPECT_EQ(q.console, SUBMIT_PROMPT + question_prompts_text() + thanks_text());
}

// The prompt takes one character as the answer and drops the next: of "yes", y is the answer, e is
// lost and s is left as the name. Thirteen line ends then serve the other questions, so the file
// is one byte longer than the empty trailer.
TEST(Questionnaire, YesMakesTheRestOfItsLineTheName) {
  const Questionnaire q = questionnaire_of("yes\n" + std::string(13, '\n'));
  EXPECT_EQ(q.file.substr(0, 10), "#Name: s\r\n");
  EXPECT_EQ(q.file.size(), EMPTY_TRAILER.size() + 1);
}

// Whatever is not y or Y here declines, including the end of input, and no trailer is written. For
// "n\nrest\n" the n and its line end are taken and the next line stays unread.
TEST(Questionnaire, DeclinesWriteNothing) {
  struct Case {
    const char* input;
    const char* unread;
  };
  const Case cases[] = {
      {"n\nrest\n", "rest\n"},     {"N\n", ""}, {"x\n", ""}, {"", ""},
      {"\nq\nmore\n", "\nmore\n"},  // Return alone is the answer: one more character goes
  };
  for (const Case& c : cases) {
    const Questionnaire q = questionnaire_of(c.input);
    EXPECT_EQ(q.console, SUBMIT_PROMPT) << c.input;
    EXPECT_EQ(q.file, "") << c.input;
    EXPECT_EQ(q.unread, c.unread) << c.input;
  }
}

TEST(Questionnaire, EndOfInputAnswersTheRemainingQuestionsWithEmptyText) {
  // The stale buffer must never be written as if typed again.
  const Questionnaire q = questionnaire_of("y\nBob\n");
  // The first nine characters of the empty trailer are its bare name line, "#Name: " and the line
  // end.
  EXPECT_EQ(q.file, "#Name: Bob\r\n" + EMPTY_TRAILER.substr(9));
  EXPECT_EQ(q.console, SUBMIT_PROMPT + question_prompts_text() + thanks_text());
  EXPECT_EQ(questionnaire_of("Y").file, EMPTY_TRAILER);  // input ends after the answer itself
}
