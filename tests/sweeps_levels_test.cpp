// The block a repeated run prints after its net figure: the net figure over the sweeps and the
// machine's levels, with their intervals and notes, from the run's record and medians.
#include "sweeps_levels.h"

#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace {

/*
** Six sweeps of ten doubling counts from 100: the five below 185.6 KiB run at 1000 + 2s ZELTS in
** sweep s, the five above at 500 + 2s, each sweep's net figure 900 + 2s. The medians table holds
** the sweeps' medians, rising.
*/
void two_level_run(SweepsFile* record, SampleTable* medians) {
  medians->count = 0;
  for (int32_t i = 0; i < 10; ++i) {
    const int32_t count = 100 << i;
    record->counts.push_back(count);
    medians->samples[medians->count++] = Sample{1e-3 * (i + 1), i < 5 ? 1005.0 : 505.0, count};
  }
  for (int32_t s = 0; s < 6; ++s) {
    SweepsSweep sweep{};
    sweep.net_zelts = 900 + 2 * s;
    for (int32_t i = 0; i < 10; ++i) sweep.settled_zelts.push_back((i < 5 ? 1000 : 500) + 2 * s);
    record->sweeps.push_back(sweep);
  }
}

TEST(SweepsLevels, PrintTheNetFigureAndEachLevelWithItsInterval) {
  const struct {
    const char* name;
    std::vector<SweepsCache> caches;
    const char* expected;
  } cases[] = {
      {"an L1 of 192 KB",
       {{"L1", 192 * 1024}},
       "\n6 sweeps, net ZELTS 905 over the sweeps (95 % interval 900 to 910)\n"
       "  L1 8.2 KiB to 131.2 KiB: 1005 ZELTS (95 % interval 1000 to 1010)\n"
       "  memory 262.5 KiB to 4.1 MiB: 505 ZELTS (95 % interval 500 to 510)\n"},
      {"no caches known",
       {},
       "\n6 sweeps, net ZELTS 905 over the sweeps (95 % interval 900 to 910)\n"
       "  level 1 8.2 KiB to 131.2 KiB: 1005 ZELTS (95 % interval 1000 to 1010)\n"
       "  level 2 262.5 KiB to 4.1 MiB: 505 ZELTS (95 % interval 500 to 510)\n"
       "  note: level 2 runs to the largest count: the run may end inside it\n"},
      {"an L1 told four times too large",
       {{"L1", 768 * 1024}},
       "\n6 sweeps, net ZELTS 905 over the sweeps (95 % interval 900 to 910)\n"
       "  L1 8.2 KiB to 131.2 KiB: 1005 ZELTS (95 % interval 1000 to 1010)\n"
       "  memory 262.5 KiB to 4.1 MiB: 505 ZELTS (95 % interval 500 to 510)\n"
       "  note: L1's edge at 185.6 KiB lies a factor 4.1 below L1's 768 KiB\n"
       "  note: memory's edge at 185.6 KiB lies a factor 4.1 below L1's 768 KiB\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SweepsFile record{};
    record.caches = c.caches;
    SampleTable medians{};
    two_level_run(&record, &medians);
    const std::string printed =
        printed_by([&](FILE* out) { print_sweeps_levels(nullptr, record, medians, out); });
    EXPECT_EQ(printed, c.expected);
  }
}

}  // namespace
