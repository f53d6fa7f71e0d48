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

// Texts made to look like a group's own, each of which must land in it: invisible characters,
// letters of other scripts drawn alike, compatibility forms, other blanks and signs.
TEST(ProcessorGroup, PutsLookalikeTextsInTheGroupTheyImitate) {
  const std::string key = "amd epyc 9r14";
  const struct {
    const char* why;
    const char* text;
  } cases[] = {
      {"zero-width space", "AMD EPYC 9R14\u200B"},
      {"zero-width joiner inside", "AMD EP\u200DYC 9R14"},
      {"soft hyphen", "AMD EPYC\u00AD 9R14"},
      // The override in the text is what is tested: NOLINTNEXTLINE(misc-misleading-bidirectional)
      {"right-to-left override", "\u202EAMD EPYC 9R14"},
      {"byte order mark", "\uFEFFAMD EPYC 9R14"},
      {"control character", "AMD\x01 EPYC 9R14"},
      {"Cyrillic A, E and C", "\u0410MD \u0415PY\u0421 9R14"},
      {"Greek capitals", "AMD \u0395\u03A1\u03A5C 9R14"},
      {"Cyrillic small letters", "amd \u0435pyc 9r14"},
      {"fullwidth forms", "\uFF21\uFF2D\uFF24 \uFF25\uFF30\uFF39\uFF23 \uFF19\uFF32\uFF11\uFF14"},
      {"no-break and em spaces", "AMD\u00A0EPYC\u2003\u2003 9R14"},
      {"trade mark sign", "AMD\u2122 EPYC\u00AE 9R14"},
  };
  for (const auto& c : cases) EXPECT_EQ(processor_group_key(c.text), key) << c.why;
  EXPECT_EQ(processor_group_key("Intel Xeon E5\u20102680 v4"), "intel xeon e5-2680 v4");
  EXPECT_EQ(processor_group_name("AMD EPYC 9R14\u200B"), "AMD EPYC 9R14");
  EXPECT_NE(processor_group_key("AMD EPYC 9R15"), key);
  EXPECT_EQ(processor_group_key("\u200B\u200B"), "");
}

// Runs of several copies and clusters have groups of their own, which no text can name.
TEST(ProcessorGroup, SplitsEachGroupByKindOfRun) {
  EXPECT_EQ(run_kind(parsed(archive_fixture("one_copy.results"))), KIND_ONE_COPY);
  EXPECT_EQ(run_kind(parsed(archive_fixture("two_copies.results"))), KIND_COPIES);
  EXPECT_EQ(run_kind(parsed(archive_fixture("cluster.results"))), KIND_CLUSTER);
  const struct {
    const char* text;
    RunKind kind;
    const char* key;
  } cases[] = {
      {"AMD EPYC", KIND_ONE_COPY, "amd epyc"},
      {"AMD EPYC", KIND_COPIES, "amd epyc @copies"},
      {"AMD EPYC", KIND_CLUSTER, "amd epyc @cluster"},
      {"", KIND_CLUSTER, "@cluster"},
      {"AMD EPYC @copies", KIND_ONE_COPY, "amd epyc"},  // a one-copy run naming the others
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_group_key(c.text, c.kind), c.key) << c.text << " " << c.kind;
    EXPECT_EQ(group_kind(c.key), c.kind) << c.key;
  }
}

// The file's text and the machine's model differ only where neither names the other's words.
TEST(ProcessorGroup, ToldDifferentOnlyWhereNeitherTextNamesTheOther) {
  const struct {
    const char* processor;
    const char* model;
    bool differ;
  } cases[] = {
      {"AMD EPYC", "Zeta 1", true},
      {"Intel Xeon E5-2680 v4", "AMD EPYC 7B13 64-Core Processor", true},
      {"AMD EPYC 7B12", "AMD EPYC 7B13", true},
      {"EPYC 7B13", "AMD EPYC 7B13 64-Core Processor", false},
      {"AMD EPYC", "AMD EPYC 9R14", false},
      {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "intel core i7-8700", false},
      {"\u0410MD EPYC", "AMD EPYC 9R14", false},
      {"EPYC", "AMD EPYC 7B13", false},
      {"EPY", "AMD EPYC 7B13", true},  // words, not letters
      {"", "AMD EPYC 7B13", false},    // nothing named: nothing to contradict
      {"AMD EPYC", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(processors_differ(c.processor, c.model), c.differ) << c.processor << " / " << c.model;
  }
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

// Speed is judged at the lower of the trailer's clock rate and the facts' highest, never above
// the fastest shipped clock; a run that claims none is held to that clock alone.
TEST(RunMarks, JudgesSpeedAtTheLowerClaimAndNeverAboveTheFastestClock) {
  const char* const trailer = "the file's trailer";
  const char* const facts_source = "vant-submit's facts";
  const struct {
    const char* trailer;
    bool facts;
    double clock_mhz, max_clock_mhz;
    double judged;
    const char* source;
    bool claimed;
  } cases[] = {
      {"2096 MHz", false, 0, 0, 2096, trailer, true},
      {"-", false, 0, 0, 6200, FASTEST_SOURCE, false},
      {"-", true, 0, 0, 6200, FASTEST_SOURCE, false},
      {"-", true, 2100, 0, 2100, facts_source, true},
      {"-", true, 1500, 3500, 3500, facts_source, true},
      {"2096 MHz", true, 2100, 0, 2096, trailer, true},
      {"3 GHz", true, 2100, 2500, 2500, facts_source, true},
      {"2100", true, 2100, 0, 2100, trailer, true},  // a tie: the file's own
      {"999 GHz", false, 0, 0, 6200, FASTEST_SOURCE, true},
      {"999 GHz", true, 0, 2100, 2100, facts_source, true},
      {"-", true, 0, 999999, 6200, FASTEST_SOURCE, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.trailer) + " " + std::to_string(c.max_clock_mhz));
    const MachineFacts facts = facts_of("", c.clock_mhz, c.max_clock_mhz);
    const SpeedJudgement speed =
        judge_speed(parsed(machine_at(c.trailer)), c.facts ? &facts : nullptr);
    EXPECT_EQ(speed.judged_mhz, c.judged);
    EXPECT_STREQ(speed.source, c.source);
    EXPECT_EQ(speed.clock_claimed, c.claimed);
  }
}

// The ways a sender moved the clock to escape the floor: no clock, a clock no processor has in
// the trailer or in the facts, or a low claim beside a high one. Each run's times are the real
// run's (7.46 ns per subinterval at its fastest point) cut by the factor.
TEST(RunMarks, HoldsEveryRunToTheFloorWhateverClockItClaims) {
  const struct {
    double factor;
    const char* clock;
    double max_clock_mhz;  // in the facts; 0: no facts
    std::vector<MarkKind> kinds;
    const char* reason;  // the first mark's, from its start
  } cases[] = {
      {1, "-", 0, {}, ""},
      {0.2, "-", 0, {}, ""},  // 1.49 ns, 9.3 cycles at 6.2 GHz: left to the claimed clocks
      {0.1, "-", 0, {MARK_TOO_FAST}, "at a clock rate of 6.2 GHz from the fastest processor"},
      {0.01, "-", 0, {MARK_TOO_FAST}, "at a clock rate of 6.2 GHz from the fastest processor"},
      {0.01, "999 GHz", 0, {MARK_TOO_FAST, MARK_CLOCK_TOO_HIGH}, "at a clock rate of 6.2 GHz"},
      {0.01, "-", 999999, {MARK_TOO_FAST, MARK_CLOCK_TOO_HIGH}, "at a clock rate of 6.2 GHz"},
      {1,
       "999 GHz",
       0,
       {MARK_CLOCK_TOO_HIGH},
       "the clock rate claimed in the file's trailer is 999 GHz"},
      {1,
       "2096 MHz",
       999999,
       {MARK_CLOCK_TOO_HIGH},
       "the clock rate claimed in vant-submit's facts is 999.999 GHz"},
      {0.25, "500 MHz", 4000, {MARK_TOO_FAST}, "at a clock rate of 0.5 GHz from the file's"},
      {0.25, "4 GHz", 500, {MARK_TOO_FAST}, "at a clock rate of 0.5 GHz from vant-submit's"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.factor) + " " + c.clock + " " + std::to_string(c.max_clock_mhz));
    const std::string file =
        with_clock_rate(with_times_scaled(plot_fixture("machine.results"), c.factor), c.clock);
    const MachineFacts facts = facts_of("", 0, c.max_clock_mhz);
    const std::vector<RunMark> marks =
        own_marks(parsed(file), c.max_clock_mhz > 0 ? &facts : nullptr);
    std::vector<MarkKind> kinds;
    for (const RunMark& mark : marks) kinds.push_back(mark.kind);
    EXPECT_EQ(kinds, c.kinds);
    for (const RunMark& mark : marks) EXPECT_TRUE(mark.implausible);
    if (!marks.empty()) {
      EXPECT_EQ(marks[0].reason.rfind(c.reason, 0), 0u) << marks[0].reason;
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

  // Where only the facts name a clock, theirs judges; a higher claim beside a lower one clears
  // nothing.
  const MachineFacts slow = facts_of("", 500, 0), fast = facts_of("", 1000, 2096);
  const std::vector<RunMark> by_facts = own_marks(parsed(machine_at("-")), &slow);
  ASSERT_EQ(by_facts.size(), 1u);
  EXPECT_NE(by_facts[0].reason.find("0.5 GHz from vant-submit's facts"), std::string::npos)
      << by_facts[0].reason;
  EXPECT_EQ(own_marks(parsed(machine_at("500")), &fast).size(), 1u);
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
