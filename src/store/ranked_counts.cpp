// The kept counts of ranked runs by net figure: moved with every change of a run, read for ranks.
#include "ranked_counts.h"

#include <bit>
#include <initializer_list>
#include <limits>
#include <map>
#include <tuple>

#include "columns.h"
#include "processor_group.h"

namespace {
/*
** A positive double's bits, read as an integer, grow with its value; dropping the lowest 45 of
** the significand's 52 leaves the exponent and 7 bits, 128 buckets to each power of two.
*/
constexpr int BUCKET_SHIFT = 45;
// Zero is bucket 0; a negative figure (never expected) counts in the one bucket below it.
constexpr int64_t NEGATIVE_BUCKET = -1;

/*
** The rows of a scope: every run's under the empty group key, a group's under its key, a kind's
** under its number (its group key's kind, which is the kind the run's row keeps).
*/
std::string scope_key(const RankScope& scope) {
  return scope.scope == RANK_GROUP  ? scope.group_key
         : scope.scope == RANK_KIND ? std::to_string(scope.kind)
                                    : "";
}

// What places a run in the counts.
struct PlaceRow {
  bool hidden, implausible;
  std::string group_key;
  double net_zelts;
};
const Column<PlaceRow> PLACE_COLUMNS[] = {{"hidden", &PlaceRow::hidden},
                                          {"implausible", &PlaceRow::implausible},
                                          {"group_key", &PlaceRow::group_key},
                                          {"net_zelts", &PlaceRow::net_zelts}};

// A run's place: counted or not, and where. A run that does not exist is not counted.
struct Place {
  bool counted = false;
  std::string group_key;
  double net_zelts = 0;
};

// The place in the first of rows (PLACE_COLUMNS), if any.
Place place_of(DbRows* rows) {
  Place place;
  if (rows->empty()) return place;
  PlaceRow row;
  RowCursor cursor{rows->data()};
  read_columns(PLACE_COLUMNS, &cursor, &row);
  place.counted = !row.hidden && !row.implausible;
  place.group_key = row.group_key;
  place.net_zelts = row.net_zelts;
  return place;
}

/*
** Run id's place as it is now; when lock, its row is locked until the transaction ends (an
** update that changes nothing: PostgreSQL then returns the row as the last change left it).
*/
bool read_place(const DbSession& session, int64_t id, bool lock, Place* place, std::string* error) {
  const std::string columns = column_names(PLACE_COLUMNS);
  DbRows rows;
  if (db_run(session,
             lock ? "UPDATE runs SET hidden = hidden WHERE id = $1 RETURNING " + columns
                  : "SELECT " + columns + " FROM runs WHERE id = $1",
             {int_param(id)}, &rows, error) != DB_OK) {
    return false;
  }
  *place = place_of(&rows);
  return true;
}

// A row of ranked_counts: scope, group key, bucket.
using CountKey = std::tuple<int64_t, std::string, int64_t>;

// Adds change to the count of place (when counted) in scope.
void add_in_scope(const Place& place, RankScopeKind scope, int64_t change,
                  std::map<CountKey, int64_t>* changes) {
  if (!place.counted) return;
  const RankScope in{scope, place.group_key, group_kind(place.group_key)};
  (*changes)[CountKey{scope, scope_key(in), net_bucket(place.net_zelts)}] += change;
}

// Adds change to the counts of place (when counted): its bucket among all runs, its kind's and
// its group's.
void add_place(const Place& place, int64_t change, std::map<CountKey, int64_t>* changes) {
  for (const RankScopeKind scope : {RANK_ALL, RANK_GROUP, RANK_KIND}) {
    add_in_scope(place, scope, change, changes);
  }
}

/*
** Adds each change to its row of ranked_counts (made when missing), in the map's order, so that
** transactions touching the same rows lock them in the same order.
*/
bool apply_changes(const DbSession& session, const std::map<CountKey, int64_t>& changes,
                   std::string* error) {
  for (const auto& [key, change] : changes) {
    if (change == 0) continue;
    if (db_run(session,
               "INSERT INTO ranked_counts (scope, group_key, bucket, runs) VALUES ($1, $2, $3, $4)"
               " ON CONFLICT (scope, group_key, bucket)"
               " DO UPDATE SET runs = ranked_counts.runs + excluded.runs",
               {int_param(std::get<0>(key)), text_param(std::get<1>(key)),
                int_param(std::get<2>(key)), int_param(change)},
               nullptr, error) != DB_OK) {
      return false;
    }
  }
  return true;
}

// Moves a run in the counts from before to after, in the caller's transaction.
bool move_place(const DbSession& session, const Place& before, const Place& after,
                std::string* error) {
  std::map<CountKey, int64_t> changes;
  add_place(before, -1, &changes);
  add_place(after, 1, &changes);
  return apply_changes(session, changes, error);
}

// The one number, or numbers, of a statement's single row.
bool read_numbers(const DbSession& session, const std::string& sql,
                  const std::vector<Param>& params, std::vector<int64_t*> numbers,
                  std::string* error) {
  DbRows rows;
  if (db_run(session, sql, params, &rows, error) != DB_OK) return false;
  for (size_t i = 0; i < numbers.size(); ++i) *numbers[i] = integer_of(rows[0][i]);
  return true;
}

// Adds to changes every stored ranked run, in each of scopes.
bool count_stored_runs(const DbSession& session, std::initializer_list<RankScopeKind> scopes,
                       std::map<CountKey, int64_t>* changes, std::string* error) {
  DbRows rows;
  if (db_run(session,
             "SELECT " + column_names(PLACE_COLUMNS) +
                 " FROM runs WHERE hidden = 0 AND implausible = 0",
             {}, &rows, error) != DB_OK) {
    return false;
  }
  for (std::vector<std::string>& row : rows) {
    DbRows one{std::move(row)};
    const Place place = place_of(&one);
    for (const RankScopeKind scope : scopes) add_in_scope(place, scope, 1, changes);
  }
  return true;
}
}  // namespace

int64_t net_bucket(double net) {
  if (net < 0) return NEGATIVE_BUCKET;
  if (net == 0) return 0;  // -0.0 too, whose sign bit would read as a negative integer
  return static_cast<int64_t>(std::bit_cast<uint64_t>(net) >> BUCKET_SHIFT);
}

double bucket_end(int64_t bucket) {
  if (bucket < NEGATIVE_BUCKET) return -std::numeric_limits<double>::infinity();
  if (bucket == NEGATIVE_BUCKET) return 0;
  return std::bit_cast<double>(static_cast<uint64_t>(bucket + 1) << BUCKET_SHIFT);
}

bool change_ranked_run(const DbSession& session, int64_t id, const std::string& sql,
                       const std::vector<Param>& params, DbRows* rows, std::string* error) {
  Place before, after;
  return read_place(session, id, true, &before, error) &&
         db_run(session, sql, params, rows, error) == DB_OK &&
         read_place(session, id, false, &after, error) && move_place(session, before, after, error);
}

bool count_new_run(const DbSession& session, int64_t id, std::string* error) {
  Place after;
  return read_place(session, id, false, &after, error) &&
         move_place(session, Place{}, after, error);
}

bool fill_ranked_counts(const DbSession& session, std::string* error) {
  std::map<CountKey, int64_t> changes;
  // the scopes of the step that made the table, as it was released: the kinds' came later
  return count_stored_runs(session, {RANK_ALL, RANK_GROUP}, &changes, error) &&
         apply_changes(session, changes, error);
}

bool refill_kind_counts(const DbSession& session, std::string* error) {
  std::map<CountKey, int64_t> changes;
  return db_run(session, "DELETE FROM ranked_counts WHERE scope = $1", {int_param(RANK_KIND)},
                nullptr, error) == DB_OK &&
         count_stored_runs(session, {RANK_KIND}, &changes, error) &&
         apply_changes(session, changes, error);
}

bool ranked_total(const DbSession& session, const RankScope& scope, int64_t* total,
                  std::string* error) {
  const std::string key = scope_key(scope);  // the parameter points into it
  return read_numbers(session,
                      "SELECT COALESCE(SUM(runs), 0) FROM ranked_counts"
                      " WHERE scope = $1 AND group_key = $2",
                      {int_param(scope.scope), text_param(key)}, {total}, error);
}

bool ranked_above(const DbSession& session, const RankScope& scope, double net, int64_t* total,
                  int64_t* above, std::string* error) {
  const int64_t bucket = net_bucket(net);
  const std::string counts =
      "SELECT COALESCE(SUM(runs), 0) FROM ranked_counts"
      " WHERE scope = $1 AND group_key = $2";
  // the runs above net in its own bucket, from the index of the scope's order by net figure
  const char* const within = scope.scope == RANK_GROUP  ? "group_key = $2 AND "
                             : scope.scope == RANK_KIND ? "kind = $6 AND "
                                                        : "";
  const std::string in_bucket = std::string("SELECT COUNT(*) FROM runs WHERE ") + within +
                                "hidden = 0 AND implausible = 0 AND net_zelts > $4 AND "
                                "net_zelts < $5";
  const std::string key = scope_key(scope);  // the parameter points into it
  std::vector<Param> params = {int_param(scope.scope), text_param(key), int_param(bucket),
                               real_param(net), real_param(bucket_end(bucket))};
  if (scope.scope == RANK_KIND) params.push_back(int_param(scope.kind));
  int64_t above_buckets = 0, above_in_bucket = 0;
  if (!read_numbers(
          session, "SELECT (" + counts + "), (" + counts + " AND bucket > $3), (" + in_bucket + ")",
          params, {total, &above_buckets, &above_in_bucket}, error)) {
    return false;
  }
  *above = above_buckets + above_in_bucket;
  return true;
}
