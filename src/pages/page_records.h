// What the archive's pages are rendered from: plain records, everything in them public.
#ifndef VANT_PAGES_PAGE_RECORDS_H
#define VANT_PAGES_PAGE_RECORDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "results_parse.h"
#include "run_records.h"
#include "standing.h"
#include "verify_report.h"

// One run with everything its page shows.
struct RunView {
  RunSummary summary;
  ResultsData data;        // the public file, parsed: the person's answers already emptied
  std::string country;     // of the address line, where it splits one way only; else empty
  bool verification_read;  // false when the stored report could not be read
  VerifyReport verification;
  RunStanding standing;    // where it stands among the public runs, and its marks
  bool has_machine_facts;  // vant-submit sent the machine's facts beside the file
  MachineFacts machine_facts;
};

// A value of the leaderboard's form that was refused: shown back beside its field.
struct RefusedEntry {
  std::string name;     // the parameter
  std::string reason;   // one line
  std::string allowed;  // what it takes, in words
  std::string entered;  // the visitor's value, as sent
  bool repeated;        // given two values: entered is the first
};

// A page of the leaderboard: the runs shown, how many match in all, and the query that chose
// them (its filters shown in the form, its order and offset in the pager's links). With entries
// refused, the form alone, those values beside their fields and the rest of the query kept.
struct LeaderboardView {
  std::vector<RunSummary> runs;
  int64_t total;
  ListQuery query;
  std::string archive_url;  // where senders send runs, for the note on an empty archive
  std::vector<RefusedEntry> refused;
};

// A page of the runs the administrator hid: those shown, how many there are in all, the query
// that chose them (its order and offset in the pager's links), and the archive's public address,
// for the commands that act on one.
struct HiddenRunsView {
  std::vector<RunSummary> runs;
  int64_t total;
  ListQuery query;
  std::string archive_url;
  bool marked = false;  // the public runs a mark keeps out of the ranking, not the hidden ones
};

// The runs of one machine (the same model and processor text), oldest first.
struct MachineView {
  std::string model;
  std::string processor;
  std::vector<RunSummary> runs;
  bool more;  // older runs exist beyond those shown
};

#endif
