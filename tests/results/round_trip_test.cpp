// A results file written by the benchmark's own writers is read back whole by the reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "console.h"
#include "questionnaire.h"
#include "results_file.h"
#include "results_parse.h"
#include "support.h"

TEST(RoundTrip, TheQuestionnairesTrailerAndTheDataLinesReadBackWithEveryField) {
  // Every answer differs, so an answer written under another line's label shows.
  std::string typed = "y\n";
  for (int a = 1; a <= 14; ++a) typed += "answer " + std::to_string(a) + ", with a comma\n";
  FILE* in = stream_with(typed);
  FILE* console = std::tmpfile();
  ResultsFile results{std::tmpfile(), 0};
  const Sample samples[] = {{2.0, 80, 200}, {1.0, 100, 100}};  // as the walk writes them
  for (const Sample& sample : samples) write_data_line(&results, &sample);
  const double net_zelts =
      add_net_term(samples[0].rate, samples[1].rate, samples[1].time, samples[0].time);
  char buffer[ANSWER_CAPACITY] = "";
  run_questionnaire(in, console, buffer, &results, net_zelts);
  const std::string bytes = contents_of(results.stream);
  for (FILE* stream : {in, console, results.stream}) std::fclose(stream);

  auto data = std::make_unique<ResultsData>();
  ParseError error{};
  ASSERT_TRUE(parse_results(bytes.data(), bytes.size(), data.get(), &error))
      << error.line << ": " << error.message;
  ASSERT_EQ(data->points.size(), 2u);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(data->points[p].time, samples[p].time);
    EXPECT_EQ(data->points[p].rate, samples[p].rate);
    EXPECT_EQ(data->points[p].quality, samples[p].time * samples[p].rate);
    EXPECT_EQ(data->points[p].subintervals, samples[p].subintervals);
    EXPECT_EQ(data->points[p].memory, REPORTED_BYTES_PER_SUBINTERVAL * samples[p].subintervals);
  }
  ASSERT_TRUE(data->trailer.present);
  const std::string expected[TRAILER_LINE_COUNT] = {
      "answer 1, with a comma",
      "answer 2, with a comma, answer 3, with a comma, answer 4, with a comma, answer 5, with a "
      "comma",
      "answer 6, with a comma",
      "answer 7, with a comma",
      "Apple",
      "answer 8, with a comma",
      "answer 9, with a comma",
      "answer 10, with a comma",
      "answer 11, with a comma",
      "answer 12, with a comma",
      "answer 13, with a comma",
      "answer 14, with a comma",
      "1.0",
      "C",
      "Metrowerks Code Warrior 9.0",
      "double",
      "int",
      "130.000000"};
  for (int t = 0; t < TRAILER_LINE_COUNT; ++t) {
    EXPECT_EQ(data->trailer.values[t], expected[t]) << TRAILER_LINES[t].label;
  }
  EXPECT_EQ(data->trailer.net_zelts, 130.0);
  EXPECT_EQ(recomputed_net_zelts(data.get()), net_zelts);  // the reader folds as the writer does
}
