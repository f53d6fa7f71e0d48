// The processor group's key and the marks a run's own file raises, on real files.
#include "run_marks.h"

#include <gtest/gtest.h>

#include "archive_test_support.h"
#include "processor_group.h"
#include "results_edits.h"

namespace {
ResultsData parsed(const std::string& file) {
  ResultsData data;
  ParseError error;
  EXPECT_TRUE(parse_results(file.data(), file.size(), &data, &error)) << error.message;
  return data;
}

// The kinds of the marks a file raises on its own.
std::vector<MarkKind> kinds_of(const std::string& file) {
  std::vector<MarkKind> kinds;
  for (const RunMark& mark : own_marks(parsed(file), nullptr)) kinds.push_back(mark.kind);
  return kinds;
}

// machine.results (a real run to 64 MB, its fastest point 7.46 ns per subinterval) with the
// clock rate answered as text.
std::string machine_at(const std::string& clock_rate) {
  return with_clock_rate(plot_fixture("machine.results"), clock_rate);
}

// Machine facts naming only a model, the clock read and the highest clock.
MachineFacts facts_of(const std::string& model, double clock_mhz, double max_clock_mhz) {
  MachineFacts facts = no_machine_facts();
  facts.processor_model = model;
  facts.clock_mhz = clock_mhz;
  facts.max_clock_mhz = max_clock_mhz;
  return facts;
}
}  // namespace

TEST(ProcessorGroup, OneProcessorWrittenManyWaysIsOneGroup) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", "Intel Xeon E5-2680 v4"},
      {"intel xeon  e5-2680 V4", "intel xeon e5-2680 V4"},
      {"Intel\xC2\xAE Xeon\xE2\x84\xA2 E5-2680 v4 CPU", "Intel Xeon E5-2680 v4"},
      {"AMD EPYC 7B13 64-Core Processor", "AMD EPYC 7B13 64-Core"},
      {"  AMD\tEPYC 7B13 (TM) ", "AMD EPYC 7B13"},
      {"Apple M2 CPUs", "Apple M2 CPUs"},  // a word that only begins with CPU stays
      {"@ 3 GHz", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(processor_group_name(c.text), c.name) << c.text;
  }
  EXPECT_EQ(processor_group_key("Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz"),
            processor_group_key("INTEL XEON E5-2680 V4"));
  EXPECT_NE(processor_group_key("AMD EPYC 7B13"), processor_group_key("AMD EPYC 7B12"));
}

// The model name vant-submit read makes the group where it names a processor; else the trailer's.
TEST(ProcessorGroup, IsBuiltFromTheMachinesModelNameWhereItWasSent) {
  const struct {
    const char* processor;
    const char* model;
    const char* key;
  } cases[] = {
      {"my epyc box", "AMD EPYC 7B13 64-Core Processor", "amd epyc 7b13 64-core"},
      {"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", "", "intel xeon e5-2680 v4"},
      {"Apple M2", "CPU @ 3.2GHz", "apple m2"},  // a model that names nothing
      {"", "AMD EPYC 7B13", "amd epyc 7b13"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(processor_group_key(processor_group_text(c.processor, c.model)), c.key) << c.model;
  }
}

// The too-fast mark is judged at the higher of the trailer's clock rate and the facts' highest.
TEST(RunMarks, JudgesAtTheHigherOfTheTrailersAndTheFactsClockRates) {
  const struct {
    const char* trailer;
    bool facts;
    double clock_mhz, max_clock_mhz;
    double judged;  // 0: none
    const char* source;
  } cases[] = {
      {"2096 MHz", false, 0, 0, 2096, "the file's trailer"},
      {"-", false, 0, 0, 0, ""},
      {"-", true, 0, 0, 0, ""},
      {"-", true, 2100, 0, 2100, "vant-submit's facts"},
      {"-", true, 1500, 3500, 3500, "vant-submit's facts"},
      {"2096 MHz", true, 2100, 0, 2100, "vant-submit's facts"},
      {"3 GHz", true, 2100, 2500, 3000, "the file's trailer"},
      {"2100", true, 2100, 0, 2100, "the file's trailer"},  // a tie: the file's own
  };
  for (const auto& c : cases) {
    const MachineFacts facts = facts_of("", c.clock_mhz, c.max_clock_mhz);
    JudgedClock clock;
    const bool judged =
        judged_clock(parsed(machine_at(c.trailer)), c.facts ? &facts : nullptr, &clock);
    EXPECT_EQ(judged, c.judged > 0) << c.trailer << " " << c.clock_mhz;
    if (judged) {
      EXPECT_EQ(clock.mhz, c.judged) << c.trailer << " " << c.clock_mhz;
      EXPECT_STREQ(clock.source, c.source) << c.trailer << " " << c.clock_mhz;
    }
  }
}

TEST(RunMarks, ReadsAClockRateOnlyWhereItSaysOne) {
  const struct {
    const char* text;
    bool read;
    double mhz;
  } cases[] = {{"2000", true, 2000},   {"2100 MHz", true, 2100},
               {"2.4GHz", true, 2400}, {" 3.5 ghz ", true, 3500},
               {"3.5", false, 0},      {"-", false, 0},
               {"", false, 0},         {"fast", false, 0},
               {"2000 rpm", false, 0}, {"-2000", false, 0}};
  for (const auto& c : cases) {
    double mhz = 0;
    EXPECT_EQ(read_clock_mhz(c.text, &mhz), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(mhz, c.mhz) << c.text;
    }
  }
}

// Quiet real runs raise no mark; the real two-copy run, its copies sharing the machine's two
// processors with other work, is noisy, with its figure.
TEST(RunMarks, MarksTheNoisyRealRunOnly) {
  EXPECT_EQ(kinds_of(plot_fixture("machine.results")), std::vector<MarkKind>{});
  EXPECT_EQ(kinds_of(archive_fixture("one_copy.results")), std::vector<MarkKind>{});
  EXPECT_EQ(kinds_of(archive_fixture("cluster.results")), std::vector<MarkKind>{});
  const std::vector<RunMark> marks =
      own_marks(parsed(archive_fixture("two_copies.results")), nullptr);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].kind, MARK_NOISY);
  EXPECT_FALSE(marks[0].implausible);
  EXPECT_GT(marks[0].figure, marks[0].threshold);
  EXPECT_NE(marks[0].reason.find("2.7 %"), std::string::npos) << marks[0].reason;
  // the noise figure stays a property of the curve: the same run twice as slow reads the same
  EXPECT_NEAR(
      noise_figure(parsed(with_times_scaled(archive_fixture("one_copy.results"), 2)).points),
      noise_figure(parsed(archive_fixture("one_copy.results")).points), 1e-4);
}

// The real run at its own clock rate is plausible; the same times at a quarter of it would need
// fewer cycles than the kernel's floor allows.
TEST(RunMarks, MarksARunFasterThanTheKernelAtItsClockRate) {
  EXPECT_EQ(kinds_of(machine_at("2096 MHz")), std::vector<MarkKind>{});
  EXPECT_EQ(kinds_of(machine_at("-")), std::vector<MarkKind>{});
  const std::vector<RunMark> marks = own_marks(parsed(machine_at("500")), nullptr);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].kind, MARK_TOO_FAST);
  EXPECT_TRUE(marks[0].implausible);
  EXPECT_NEAR(marks[0].figure, 500e6 * 7.46007e-9, 0.01);
  EXPECT_EQ(marks[0].threshold, 5);
  EXPECT_EQ(marks[0].reason,
            "at a clock rate of 0.5 GHz from the file's trailer, a point needs 3.73 cycles per "
            "subinterval; the kernel needs at least 15 (bound with margin: 5)");

  // Where only the facts name a clock, theirs judges; where the facts' is higher, it clears.
  const MachineFacts slow = facts_of("", 500, 0), fast = facts_of("", 1000, 2096);
  const std::vector<RunMark> by_facts = own_marks(parsed(machine_at("-")), &slow);
  ASSERT_EQ(by_facts.size(), 1u);
  EXPECT_NE(by_facts[0].reason.find("0.5 GHz from vant-submit's facts"), std::string::npos)
      << by_facts[0].reason;
  EXPECT_EQ(own_marks(parsed(machine_at("500")), &fast).size(), 0u);
}

TEST(RunMarks, MarksCopiesBeyondTheirOwnTopology) {
  const std::string one_thread =
      with_line(archive_fixture("two_copies.results"), 3,
                "#Topology: packages=1 numa=1 cores=1 threads=1 L1d=49152/1 model=X");
  const std::vector<RunMark> marks = own_marks(parsed(one_thread), nullptr);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[1].kind, MARK_CONTRADICTED);
  EXPECT_TRUE(marks[1].implausible);
  EXPECT_EQ(marks[1].reason,
            "the file claims 2 copies on the machine, whose own topology line names 1 hardware "
            "threads");
}

// The unusual mark needs five other runs, and a figure more than five robust spreads (at least
// 5 % of the median each) from the group's median, above or below.
TEST(RunMarks, MarksAFigureFarFromItsGroup) {
  const std::vector<double> group = {100, 98, 103, 101, 99};
  RunMark mark;
  EXPECT_FALSE(unusual_mark(200, 200, {100, 98, 103, 101}, {100, 98, 103, 101}, &mark));
  EXPECT_FALSE(unusual_mark(120, 100, group, group, &mark));  // 4 spreads of 5
  EXPECT_FALSE(unusual_mark(100, 80, group, group, &mark));
  ASSERT_TRUE(unusual_mark(100, 200, group, group, &mark));  // a peak raised
  EXPECT_EQ(mark.kind, MARK_UNUSUAL);
  EXPECT_FALSE(mark.implausible);
  EXPECT_EQ(mark.figure, 20);
  EXPECT_EQ(mark.reason,
            "its peak figure is 2 times the median of 5 other runs of its processor, 20 robust "
            "spreads away; beyond 5 is unusual");
  EXPECT_TRUE(unusual_mark(50, 100, group, group, &mark));
}

/*
** A group's runs judged together raise what each would raise judged alone against the others,
** to the figure: groups of odd and even size, with ties, outliers above and below, and a group
** too small to judge.
*/
TEST(RunMarks, JudgesAGroupTogetherAsEachRunAlone) {
  const std::vector<std::vector<double>> groups = {
      {100, 98, 103, 101, 99, 250},
      {100, 98, 103, 101, 99, 250, 20},
      {100, 100, 100, 100, 100, 100, 100, 300, 100},
      {10, 20, 20.5, 19.5, 20.2, 19.8, 20.1, 10.5, 11, 12, 13, 14, 15, 16},
      {100, 98, 103, 101, 99},
  };
  for (const std::vector<double>& nets : groups) {
    std::vector<double> peaks;
    for (double net : nets) peaks.push_back(net * net / 100);  // a spread of its own
    const std::vector<std::optional<RunMark>> together = unusual_marks_among(nets, peaks);
    ASSERT_EQ(together.size(), nets.size());
    for (size_t i = 0; i < nets.size(); ++i) {
      std::vector<double> other_nets = nets, other_peaks = peaks;
      other_nets.erase(other_nets.begin() + static_cast<ptrdiff_t>(i));
      other_peaks.erase(other_peaks.begin() + static_cast<ptrdiff_t>(i));
      RunMark alone;
      const bool raised = unusual_mark(nets[i], peaks[i], other_nets, other_peaks, &alone);
      ASSERT_EQ(together[i].has_value(), raised) << nets.size() << " runs, run " << i;
      if (raised) {
        EXPECT_EQ(together[i]->figure, alone.figure);
        EXPECT_EQ(together[i]->reason, alone.reason);
      }
    }
  }
}
