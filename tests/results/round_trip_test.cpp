// A results file written by the benchmark's own writers is read back whole by the reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console.h"
#include "questionnaire.h"
#include "results_file.h"
#include "results_header.h"
#include "results_parse.h"
#include "support.h"

// Each test prints through the benchmark's writers into a temporary stream, takes the bytes back
// as a string and hands them to parse_results, then compares the parsed ResultsData with the
// values that went in. The first test covers the questionnaire's trailer, the second the rounding
// of data lines, and the last two the copies, cluster and conditions headers. The writers must run
// in file order, with a header before the data lines and the trailer after them. Comparisons are
// exact, so the inputs either survive printing unchanged or are paired with their rounded form.
TEST(RoundTrip, TheQuestionnairesTrailerAndTheDataLinesReadBackWithEveryField) {
  // Every answer differs, so an answer written under another line's label shows.
  std::string typed = "y\n";
  // The commas check that the reader keeps an answer whole instead of splitting it.
  for (int a = 1; a <= 14; ++a) typed += "answer " + std::to_string(a) + ", with a comma\n";
  FILE* in = stream_with(typed);
  FILE* console = std::tmpfile();
  ResultsFile results{std::tmpfile(), 0};
  const Sample samples[] = {{2.0, 80, 200}, {1.0, 100, 100}};  // as the walk writes them
  for (const Sample& sample : samples) write_data_line(&results, &sample);
  // The rates go in sample order but the times go in reverse, later sample first. For these two
  // samples the result is 130.
  const double net_zelts =
      add_net_term(samples[0].rate, samples[1].rate, samples[1].time, samples[0].time);
  char buffer[ANSWER_CAPACITY] = "";
  run_questionnaire(in, console, buffer, &results, net_zelts);
  // The bytes must be copied out before the streams are closed, because closing a tmpfile deletes
  // it.
  const std::string bytes = contents_of(results.stream);
  for (FILE* stream : {in, console, results.stream}) std::fclose(stream);

  auto data = std::make_unique<ResultsData>();
  ParseError error{};
  // This has to stop the test on failure, since the checks below index into points and the
  // trailer.
  ASSERT_TRUE(parse_results(bytes.data(), bytes.size(), data.get(), &error))
      << error.line << ": " << error.message;
  ASSERT_EQ(data->points.size(), 2u);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(data->points[p].time, samples[p].time);
    EXPECT_EQ(data->points[p].rate, samples[p].rate);
    // Quality is compared without a tolerance because both products are whole numbers: 2.0 * 80 =
    // 160 and 1.0 * 100 = 100.
    EXPECT_EQ(data->points[p].quality, samples[p].time * samples[p].rate);
    EXPECT_EQ(data->points[p].subintervals, samples[p].subintervals);
    EXPECT_EQ(data->points[p].memory, REPORTED_BYTES_PER_SUBINTERVAL * samples[p].subintervals);
  }
  ASSERT_TRUE(data->trailer.present);
  // Fourteen answers fill eleven of the eighteen lines, because answers 2 to 5 are joined by ", "
  // into one value. The other seven, such as "Apple" and the net figure, do not come from the
  // typed input.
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

// Time, rate and quality are rounded separately, so the printed quality need not equal the product
// of the printed time and rate. The second sample prints 0.0000000001 and 300000000000, whose
// product is 30, beside a quality of 45, and the reader must still accept the line.
TEST(RoundTrip, EveryDataLineTheWriterPrintsIsAccepted) {
  // Each field rounded as far as its printed digits allow, then random points over every time
  // a kernel call can take (printed, at least 1e-10 s) and every rate from below 1 up.
  std::vector<Sample> samples = {
      {10.00000000004999, 1.4999999, 100},  // 10.0000000000 1 15: the rate lost almost 0.5
      {1.4999999e-10, 3e11, 2},             // 0.0000000001 300000000000 45
      {5.0000001e-11, 1e13, 1},             // the time rounded up by almost 5e-11
      {1e-10, 0.4999, 2147483647},          // a rate of 0 and the largest count
      {999.99999999995, 4.4e12, 7},         // a time rounded up into a wider field
      {2.5e-5, 9007199254740993.0, 30000000},
  };
  // The fixed seed makes the generator give the same sequence on every run, so a refused line can
  // be reproduced.
  std::mt19937_64 random(20240501);
  // Drawing the exponent evenly spreads the samples over all magnitudes. The lower end, 10^-10.3,
  // is about 5.01e-11, just enough to print as 0.0000000001 and not as zero.
  std::uniform_real_distribution<double> time_power(-10.3, 3.0);
  std::uniform_real_distribution<double> rate_power(-1.0, 13.0);
  std::uniform_int_distribution<int32_t> count(1, INT32_MAX);
  // The six samples above count towards the total, so 49994 random ones are added.
  while (samples.size() < 50000) {
    samples.push_back(
        {std::pow(10.0, time_power(random)), std::pow(10.0, rate_power(random)), count(random)});
  }
  ResultsFile results{std::tmpfile(), 0};
  for (const Sample& sample : samples) write_data_line(&results, &sample);
  const std::string lines = contents_of(results.stream);
  std::fclose(results.stream);

  auto data = std::make_unique<ResultsData>();
  size_t refused = 0;
  // Each line is parsed as a results file of its own, so one refusal does not hide the next. The
  // text passed on leaves out the "\r\n", and the step of 2 skips it, which relies on every line
  // ending that way.
  for (size_t start = 0, end = 0; start < lines.size(); start = end + 2) {
    end = lines.find("\r\n", start);
    ParseError error{};
    // The count goes up only when parsing fails, and it does so for every refused line, while just
    // the first four are printed.
    if (!parse_results(lines.data() + start, end - start, data.get(), &error) && ++refused < 5) {
      ADD_FAILURE() << lines.substr(start, end - start) << ": " << error.message;
    }
  }
  EXPECT_EQ(refused, 0u);
}

// The headers the benchmark's writers give several copies and a cluster read back as written.
TEST(RoundTrip, TheCopiesAndClusterHeadersReadBackWhole) {
  const Sample sample{1.0, 100, 100};
  // The space in "model=A B" checks that the topology text is kept to its end.
  const CopiesDescription copies{4, 2, 4, 1, 1, "packages=1 numa=1 cores=2 threads=4 model=A B"};
  // The hosts' ranks, 2 and 1, add up to the 3 ranks given first.
  const ClusterDescription cluster{
      3, 2, {{2, "node-a", "packages=2 cores=8 model=X"}, {1, "node-b", "packages=1 model=Y"}}};
  // EXPECT is used here because a fatal ASSERT returns without a value, which a lambda returning
  // the parsed data cannot do.
  const auto read_back = [&sample](const std::function<void(ResultsFile*)>& header) {
    const std::string bytes = written_by([&](ResultsFile* results) {
      header(results);
      write_data_line(results, &sample);
    });
    auto data = std::make_unique<ResultsData>();
    ParseError error{};
    EXPECT_TRUE(parse_results(bytes.data(), bytes.size(), data.get(), &error))
        << error.line << ": " << error.message;
    EXPECT_EQ(data->points.size(), 1u);
    return data;
  };

  const auto of_copies = read_back([&](ResultsFile* r) { write_copies_header(r, copies); });
  EXPECT_TRUE(of_copies->header.present);
  EXPECT_FALSE(of_copies->cluster.present);
  EXPECT_EQ(of_copies->header.copies, 4);
  EXPECT_EQ(of_copies->header.placement, "cores=2 threads=4 packages=1 numa=1");
  EXPECT_EQ(of_copies->header.topology, copies.topology);
  EXPECT_EQ(kernel_count(of_copies.get()), 4);

  const auto of_cluster = read_back([&](ResultsFile* r) { write_cluster_header(r, cluster); });
  EXPECT_TRUE(of_cluster->cluster.present);
  EXPECT_FALSE(of_cluster->header.present);
  EXPECT_EQ(of_cluster->cluster.ranks, 3);
  EXPECT_EQ(of_cluster->cluster.copies, 2);
  // The loop below indexes two hosts, so a wrong size must end the test here.
  ASSERT_EQ(of_cluster->cluster.hosts.size(), 2u);
  for (size_t h = 0; h < 2; ++h) {
    EXPECT_EQ(of_cluster->cluster.hosts[h].ranks, cluster.hosts[h].ranks);
    EXPECT_EQ(of_cluster->cluster.hosts[h].name, cluster.hosts[h].name);
    EXPECT_EQ(of_cluster->cluster.hosts[h].topology, cluster.hosts[h].topology);
  }
  // Every rank runs its own copies, so 3 ranks of 2 copies make 6 kernels.
  EXPECT_EQ(kernel_count(of_cluster.get()), 6);
}

// The conditions the writer records after either header read back as written, to the digits it
// prints: every figure known, every one unknown, and the largest ones a file can hold.
TEST(RoundTrip, TheConditionsDuringTheSweepReadBackAfterEitherHeader) {
  const Sample sample{1.0, 100, 100};
  const CopiesDescription copies{2, 2, 2, 1, 1, "packages=1 numa=1 cores=2 threads=2 model=A"};
  const ClusterDescription cluster{2, 1, {{2, "node-a", "packages=1 cores=2 threads=2 model=X"}}};
  struct Case {
    SweepConditions written;
    SweepConditions read;  // as the file's digits give it back
  };
  // Steal and busy processors are printed to two decimals, so 1.234 reads back as 1.23 and 1.996
  // as 2.0. The last case holds the largest throttle count an int64_t can take.
  const Case cases[] = {
      {{true, 1.234, true, 1.996, 2, true, 3}, {true, 1.23, true, 2.0, 2, true, 3}},
      {{false, 0, false, 0, 0, false, 0}, {false, 0, false, 0, 0, false, 0}},
      {{true, 100.0, true, 4096.0, 4096, true, INT64_MAX},
       {true, 100.0, true, 4096.0, 4096, true, INT64_MAX}},
  };
  for (const bool of_cluster : {false, true}) {
    for (const Case& c : cases) {
      const std::string bytes = written_by([&](ResultsFile* results) {
        if (of_cluster) {
          write_cluster_header(results, cluster);
        } else {
          write_copies_header(results, copies);
        }
        // The conditions go between the copies or cluster header and the first data line.
        write_conditions_header(results, c.written);
        write_data_line(results, &sample);
      });
      auto data = std::make_unique<ResultsData>();
      ParseError error{};
      ASSERT_TRUE(parse_results(bytes.data(), bytes.size(), data.get(), &error))
          << error.line << ": " << error.message << "\n"
          << bytes;
      ASSERT_TRUE(data->conditions.present);
      const SweepConditions& read = data->conditions.during;
      EXPECT_EQ(read.steal_known, c.read.steal_known);
      EXPECT_EQ(read.load_known, c.read.load_known);
      EXPECT_EQ(read.throttle_known, c.read.throttle_known);
      // A figure is compared only when it is known; for an unknown one the flag alone has to
      // match.
      if (read.steal_known) {
        EXPECT_EQ(read.steal_percent, c.read.steal_percent);
      }
      // One flag covers both the busy processors and the processor count.
      if (read.load_known) {
        EXPECT_EQ(read.busy_processors, c.read.busy_processors);
        EXPECT_EQ(read.processors, c.read.processors);
      }
      if (read.throttle_known) {
        EXPECT_EQ(read.throttle_events, c.read.throttle_events);
      }
      EXPECT_EQ(data->points.size(), 1u);
    }
  }
}
