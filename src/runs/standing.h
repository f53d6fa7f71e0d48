// Where a public run stands among the archive's runs, and the marks that say how far its figures
// can be believed: plain records the store fills and the API and pages show.
#ifndef VANT_RUNS_STANDING_H
#define VANT_RUNS_STANDING_H

#include <cstdint>
#include <string>
#include <vector>

// The kinds of mark a run can carry. An implausible run leaves the default ranking; an unusual or
// a noisy one keeps its place with the mark.
enum MarkKind : int32_t {
  MARK_UNUSUAL = 0,       // net or peak far from its processor group's median
  MARK_NOISY = 1,         // neighbouring counts' rates jump where the memory level does not change
  MARK_TOO_FAST = 2,      // an in-cache rate beyond what the kernel can reach at the clock rate
  MARK_CONTRADICTED = 3,  // copies or ranks claimed against what the file's own headers say
  MARK_CLOCK_TOO_HIGH = 4,  // a clock rate claimed above the fastest any processor ships at
  MARK_BEYOND_MACHINE = 5,  // copies or ranks on a host beyond its logical processors (facts)
  MARK_PROCESSOR_CONTRADICTED = 6,  // the file's processor is not the one its machine reported
};
// The last kind, for reading kinds by name.
constexpr MarkKind LAST_MARK_KIND = MARK_PROCESSOR_CONTRADICTED;

// One mark with the figure behind it, in words a visitor reads. A processor_contradicted mark
// has no figure: both are 0.
struct RunMark {
  MarkKind kind;
  bool implausible;          // takes the run out of the default ranking
  double figure;             // the run's figure that raised the mark
  double threshold;          // the bound it passed
  std::string reason;        // one sentence naming the figure and the bound
  bool cleared;              // an administrator checked the run and cleared the mark
  std::string cleared_by;    // who cleared it (the administrator's label), when cleared
  int64_t cleared_at;        // seconds since 1970, UTC, when cleared
  std::string cleared_note;  // the administrator's own words on what was done, or empty
};

// A run's place among all public runs, among those of its kind and among its processor group's.
struct RunStanding {
  int64_t rank_all;        // 1 for the highest net figure; 0 when not ranked (implausible)
  int64_t of_all;          // public ranked runs in all
  std::string group_key;   // the processor text normalised: the group's name in addresses
  std::string group_name;  // the processor text as people read it, for "of 40 NAME runs"
  int64_t rank_group;      // 0 when not ranked
  int64_t of_group;
  double percentile_group;  // share of the group's runs this run's net figure beats or ties, 0..100
  std::vector<double> group_nets;  // the group's net figures, for its chart (may be capped)
  std::vector<RunMark> marks;
  bool group_from_facts = false;  // the group is the model vant-submit read, not the file's text
  int64_t rank_kind = 0;          // among the runs of its kind (one copy, copies, a cluster); 0
  int64_t of_kind = 0;            // when not ranked
};

// The kind's name in addresses and JSON: "unusual", "noisy", "too_fast", "contradicted",
// "clock_too_high", "beyond_machine" or "processor_contradicted".
const char* mark_kind_name(MarkKind kind);

// The kind named name; false for no such kind.
bool read_mark_kind(const std::string& name, MarkKind* kind);

#endif
