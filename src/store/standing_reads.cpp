// Where a run stands among the others, its group's figures, and the marks of listed runs.
#include "columns.h"
#include "group_marks.h"
#include "processor_group.h"
#include "ranked_counts.h"
#include "store.h"
#include "store_handle.h"

namespace {
// What a run's standing starts from.
struct StandingRow {
  // Read from the run's own row before any count is made: the net figure places it, and the two
  // flags decide whether it gets a rank at all.
  double net_zelts;
  bool hidden, implausible;
  std::string group_key, processor;
};
// One table serves both the SELECT list and the reading of its row, so the two can't fall out of
// order. A new field needs an entry here, or it is never read.
const Column<StandingRow> STANDING_COLUMNS[] = {{"net_zelts", &StandingRow::net_zelts},
                                                {"hidden", &StandingRow::hidden},
                                                {"implausible", &StandingRow::implausible},
                                                {"group_key", &StandingRow::group_key},
                                                {"processor", &StandingRow::processor}};

// The runs ranked beside one another: public and not implausible.
constexpr const char* RANKED = "hidden = 0 AND implausible = 0";

// The net figures of the group's latest ranked runs, at most most of them.
bool group_nets(const DbSession& session, const std::string& group_key, int64_t most,
                std::vector<double>* nets, std::string* error) {
  DbRows rows;
  if (db_run(session,
             std::string("SELECT net_zelts FROM runs WHERE group_key = $1 AND ") + RANKED +
                 " ORDER BY id DESC LIMIT $2",
             {text_param(group_key), int_param(most)}, &rows, error) != DB_OK) {
    return false;
  }
  // Cleared only once the query has succeeded, so a failed read leaves *nets as it was. The
  // figures come out newest first, following the descending id.
  nets->clear();
  for (const std::vector<std::string>& row : rows) nets->push_back(real_of(row[0]));
  return true;
}
}  // namespace

StoreStatus store_read_standing(Store* store, int64_t id, RunStanding* standing,
                                std::string* error) {
  WITH_CONNECTION(lease, store, error);
  const DbSession& session = lease.session();
  DbRows rows;
  // No RANKED condition here: a hidden or implausible run is found too and still gets its group,
  // counts and marks.
  if (db_run(session, "SELECT " + column_names(STANDING_COLUMNS) + " FROM runs WHERE id = $1",
             {int_param(id)}, &rows, error) != DB_OK) {
    return STORE_ERROR;
  }
  // *standing is first written below this line, so a failed read or an unknown id leaves the
  // caller's struct untouched.
  if (rows.empty()) return STORE_NOT_FOUND;
  StandingRow run;
  RowCursor cursor{rows.data()};
  read_columns(STANDING_COLUMNS, &cursor, &run);
  *standing = RunStanding{};
  standing->group_key = run.group_key;
  std::string group_text_read;
  if (!group_text(session, id, run.processor, &group_text_read, &standing->group_from_facts,
                  error)) {
    return STORE_ERROR;
  }
  standing->group_name = processor_group_name(group_text_read);
  // The same test as RANKED, made on the row already read. The two must change together, or a run
  // could be given a rank among runs it isn't counted with.
  const bool ranked = !run.hidden && !run.implausible;
  int64_t above_all = 0, above_group = 0, above_kind = 0;
  // The && chain stops at the first failure, leaving that call's message in error. It runs for an
  // unranked run as well, whose net figure is then simply compared with the ranked ones.
  const bool ok =
      ranked_above(session, RankScope{RANK_ALL, "", 0}, run.net_zelts, &standing->of_all,
                   &above_all, error) &&
      ranked_above(session, RankScope{RANK_GROUP, run.group_key, 0}, run.net_zelts,
                   &standing->of_group, &above_group, error) &&
      ranked_above(session, RankScope{RANK_KIND, "", group_kind(run.group_key)}, run.net_zelts,
                   &standing->of_kind, &above_kind, error) &&
      group_nets(session, run.group_key, GROUP_SAMPLE_RUNS, &standing->group_nets, error) &&
      read_marks(session, {id}, {&standing->marks}, error);
  if (!ok) return STORE_ERROR;
  if (ranked) {
    // Rank is one more than the number of runs above, so runs with equal figures share a rank.
    // With 8 ranked runs in the group and 2 above, the run is 3rd and its percentile is 100 * (8 -
    // 2) / 8 = 75; the best run gets 100.
    standing->rank_all = above_all + 1;
    standing->rank_group = above_group + 1;
    standing->rank_kind = above_kind + 1;
    // the group's runs it beats or ties: all but those above it
    standing->percentile_group = 100.0 * static_cast<double>(standing->of_group - above_group) /
                                 static_cast<double>(standing->of_group);
  }
  return STORE_OK;
}
