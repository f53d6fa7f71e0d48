// The kept counts of ranked runs by net figure, for all runs, each kind of run and each processor
// group: a run's rank and a list's total are read from them instead of counting every run.
#ifndef VANT_STORE_RANKED_COUNTS_H
#define VANT_STORE_RANKED_COUNTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "db.h"

/*
** The counts are kept in ranked_counts, one row per scope (all runs, the runs of one kind, or
** one processor group's) and bucket of net figure: the ranked runs (public, not implausible) of
*that scope whose net
** figure falls in the bucket. A bucket is a run of consecutive doubles, 1/128 of a power of two
** wide (about 0.5 %): a rank is the sum of the buckets above a run's plus the runs above it in
** its own bucket, counted in the index of net figures over that bucket's runs alone.
*/
int64_t net_bucket(double net);

// The ranked runs a count is of: every one, those of one kind (ListKind), or one group's.
enum RankScopeKind : int64_t { RANK_ALL = 0, RANK_GROUP = 1, RANK_KIND = 2 };
struct RankScope {
  RankScopeKind scope;
  std::string group_key;  // RANK_GROUP's
  int64_t kind;           // RANK_KIND's: LIST_ONE_COPY, LIST_COPIES or LIST_CLUSTER
};

/*
** Where bucket ends: every net figure in it is below this, and at or above the end of the bucket
** below it (minus infinity below the lowest).
*/
double bucket_end(int64_t bucket);

/*
** Runs sql (params bound to $1, $2, ...; rows, when not null, receives its rows), which inserts,
** changes or deletes run id, inside the caller's transaction, and moves the run in the kept
** counts from where it stood before to where it stands after. Every statement that may change
** whether a run is ranked, or its group, goes through here (a new run through
** count_new_run), so the counts stay those of a plain COUNT. The run's row is locked first, so
** that two changes of it at once are counted one after the other.
*/
bool change_ranked_run(const DbSession& session, int64_t id, const std::string& sql,
                       const std::vector<Param>& params, DbRows* rows, std::string* error);

// Counts run id, just inserted in the caller's transaction, where it stands.
bool count_new_run(const DbSession& session, int64_t id, std::string* error);

/*
** Fills the kept counts of all runs and of each group from every stored run (the table being
** empty): what the schema step that makes the table runs, as it was released.
*/
bool fill_ranked_counts(const DbSession& session, std::string* error);

/*
** Counts every stored run again in the scope of its kind, whatever that scope's rows held: what
** the schema step that adds the runs' kind runs (steps before it moved runs in that scope,
** whose rows no step had filled).
*/
bool refill_kind_counts(const DbSession& session, std::string* error);

// The ranked runs of scope, from the kept counts.
bool ranked_total(const DbSession& session, const RankScope& scope, int64_t* total,
                  std::string* error);

/*
** How many ranked runs of scope there are in all, and how many have a net figure above net;
** read in one statement, one consistent view.
*/
bool ranked_above(const DbSession& session, const RankScope& scope, double net, int64_t* total,
                  int64_t* above, std::string* error);

#endif
