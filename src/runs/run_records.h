// The records of runs as the archive takes, lists and shows them: plain data, whatever keeps them.
#ifndef VANT_RUNS_RUN_RECORDS_H
#define VANT_RUNS_RUN_RECORDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "machine_facts.h"
#include "standing.h"

// A run as the upload path hands it over, everything already verified and derived.
struct NewRun {
  std::string content_hash;   // of public_file (hex SHA-256): the same public file is one run
  int64_t received;           // seconds since 1970, UTC
  std::string withdraw_hash;  // hex SHA-256 of the sender's withdraw token, never the token
  std::string file;           // as sent, private answers included
  std::string public_file;    // as sent but with the private answers emptied
  double net_zelts;
  bool net_in_trailer;
  int64_t copies;  // per rank
  int64_t ranks;   // 1 but on a cluster
  int64_t kernels;
  int64_t hosts;  // 0 but on a cluster
  int64_t point_count;
  int64_t largest_count;
  double peak_zelts;
  // Texts the list shows and filters on, valid UTF-8.
  std::string date_taken, model, operating_system, processor;
  std::string name, address, email;  // private: never in a public answer
  std::string verification;          // the verification report, a JSON object
  std::string group_key;             // of its processor group (processor_group_key)
  std::vector<RunMark> marks;        // its own file's (own_marks); the store judges unusual
  bool has_machine_facts = false;    // the sender sent machine_facts beside the file
  MachineFacts machine_facts = no_machine_facts();  // kept apart from the file: claims
};

// One run as the public sees it in a list, and (with the file and report) on its own.
struct RunSummary {
  int64_t id;
  int64_t received;
  bool hidden;
  double net_zelts;
  bool net_in_trailer;
  int64_t copies, ranks, kernels, hosts, point_count, largest_count;
  double peak_zelts;
  std::string date_taken, model, operating_system, processor;
  std::string group_key;       // of the processor group it is judged in (processor_group_key)
  std::vector<RunMark> marks;  // the marks it carries, cleared ones included
};

// ORDER_KERNELS: by the kernels run at once (copies times ranks).
enum RunOrder : int32_t { ORDER_NET = 0, ORDER_DATE = 1, ORDER_PEAK = 2, ORDER_KERNELS = 3 };
// Each order's name in an address (order=...), by RunOrder.
inline constexpr const char* ORDER_NAMES[] = {"net", "date", "peak", "kernels"};

/*
** The kind of run a list holds: one copy, several copies, a cluster (the numbers the store keeps
** in a run's kind), or every kind. Each kind is ranked apart, since copies and clusters multiply
** the figures.
*/
enum ListKind : int32_t { LIST_ONE_COPY = 0, LIST_COPIES = 1, LIST_CLUSTER = 2, LIST_ANY_KIND = 3 };
// Each kind's name in an address (kind=...), by ListKind.
inline constexpr const char* KIND_NAMES[] = {"one-copy", "copies", "cluster", "all"};

// The kind a page's list holds unless asked: the leaderboard ranks one kind at a time, one-copy
// runs first; the administrator's list of hidden runs holds every kind.
inline ListKind page_list_kind(bool only_hidden) {
  return only_hidden ? LIST_ANY_KIND : LIST_ONE_COPY;
}

// Which runs a list holds, highest figure or newest first unless ascending; the text filters
// each find a part of their text in any case.
struct ListQuery {
  RunOrder order;
  bool ascending;
  int64_t offset;
  int64_t limit;
  int64_t copies;              // 0: any
  int64_t ranks;               // 0: any
  std::string processor_text;  // a part of the processor's text, any case; empty: any
  std::string system_text;     // the same for the operating system
  bool with_hidden;            // for the administrator: every run, implausible ones too
  bool implausible = false;    // the runs taken out of the default ranking, instead of the others
  std::string group_key;       // the runs of one processor group only; empty: any
  bool only_hidden = false;    // the hidden runs alone, for the administrator
  std::string model_text;      // the same for the model
  std::string any_text;        // the same in the model, the processor or the operating system
  bool best_per_processor;     // only each processor text's best run by net figure
  ListKind kind = LIST_ANY_KIND;
};

// The answers that are never public, for the administrator, and whether the run is hidden.
struct PersonalFields {
  int64_t id;
  std::string name, address, email;
  bool hidden;
};

#endif
