// What the archive's pages are rendered from: plain records, everything in them public.
#ifndef VANT_PAGES_PAGE_RECORDS_H
#define VANT_PAGES_PAGE_RECORDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "results_parse.h"
#include "run_records.h"

// The verification report of a run, as its page shows it.
struct RunVerification {
  bool passed;
  bool kernel_recomputed;  // every count's quality recomputed with the benchmark's own kernel
  double grid_width, grid_height, max_whole;
  int64_t kernels;  // kernels that ran at once
  int64_t counts_checked;
  int64_t largest_count;
  double largest_quality_deviation;
  bool net_stated;  // the trailer states a net figure
  double net_recomputed, net_low, net_high;
};

// One run with everything its page shows.
struct RunView {
  RunSummary summary;
  ResultsData data;        // the public file, parsed: the person's answers already emptied
  std::string country;     // of the address line, where it splits one way only; else empty
  bool verification_read;  // false when the stored report could not be read
  RunVerification verification;
};

// A page of the leaderboard: the runs shown, how many match in all, and the query that chose
// them (its filters shown in the form, its order and offset in the pager's links).
struct LeaderboardView {
  std::vector<RunSummary> runs;
  int64_t total;
  ListQuery query;
  std::string archive_url;  // where senders send runs, for the note on an empty archive
};

// The runs of one machine (the same model and processor text), oldest first.
struct MachineView {
  std::string model;
  std::string processor;
  std::vector<RunSummary> runs;
  bool more;  // older runs exist beyond those shown
};

#endif
