// A table of runs, one row each, with a check box per run for the compare form around it.
#ifndef VANT_PAGES_RUNS_TABLE_H
#define VANT_PAGES_RUNS_TABLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "page_frame.h"
#include "run_records.h"

// The most runs one comparison takes, and the fewest.
constexpr int32_t COMPARE_MOST = 8;
constexpr int32_t COMPARE_FEWEST = 2;

// Appends the address of run id's page, "/runs/ID" under frame's base.
void run_address(std::string* out, const PageFrame& frame, int64_t id);

// Appends "1 copy", "4 copies" or "2 ranks × 4 copies": what ran at once.
void kernels_cell(std::string* out, const RunSummary& run);

// Appends the run's model as text, or a muted "no model given" when the sender gave none.
void model_text(std::string* out, const RunSummary& run);

// How a list's table heads its columns: its order shown, and each order a link.
struct SortedHead {
  const char* rank_label;  // the head of the rank column ("#" or "# in filter")
  const char* caption;     // what the ranks mean, as the table's caption
  ListQuery query;         // the list shown
  // Appends the list's address for a query (from its first run) under frame's base.
  void (*address)(std::string* out, const PageFrame& frame, const ListQuery& query);
};

// What a table's rows are: public runs, or the runs an administrator hid, which have no public
// page to link to and cannot be compared.
enum RowsKind : int32_t { PUBLIC_ROWS, HIDDEN_ROWS };

/*
** Appends a form (GET /compare) holding a table of runs: a check box (name "run"), the rank
** (first_rank, then one more per row), net and peak ZELTS, the model linked to the run's page,
** processor, operating system, copies and ranks, the date taken and the time received (UTC), and
** the marks (marks_badges); then the button that compares the runs checked. With a head, the
** columns the list can be ordered by link to that order (the shown order's link reverses its
** direction), and the shown order's column says its direction with aria-sort and an arrow.
** HIDDEN_ROWS are the administrator's: the table alone, no form, box or button, each run's id in
** the rank's place, its model linked to the administrator's page of it (ADMIN_RUNS_PATH/ID).
*/
void runs_table(std::string* out, const PageFrame& frame, const std::vector<RunSummary>& runs,
                int64_t first_rank, const SortedHead* head, RowsKind rows);

#endif
