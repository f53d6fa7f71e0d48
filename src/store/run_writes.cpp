// The queries that change runs: adding one with its files and marks, clearing a mark, hiding and
// deleting one.
#include "group_marks.h"
#include "processor_group.h"
#include "ranked_counts.h"
#include "run_columns.h"
#include "search_keys.h"
#include "store.h"
#include "store_handle.h"

namespace {
// The columns of runs that a new run fills from its fields beyond the listed ones; its files go
// to run_files.
const Column<NewRun> KEY_COLUMNS[] = {{"content_hash", &NewRun::content_hash},
                                      {"withdraw_hash", &NewRun::withdraw_hash}};
const Column<NewRun> PERSONAL_COLUMNS[] = {
    {"name", &NewRun::name}, {"address", &NewRun::address}, {"email", &NewRun::email}};

// "$1, $2, ... $count": an INSERT's values, one parameter each.
std::string placeholders(size_t count) {
  std::string values;
  for (size_t i = 1; i <= count; ++i) values.append(i == 1 ? "$" : ", $").append(std::to_string(i));
  return values;
}

/*
** Inserts the run's row with the ids of its search keys, unless its hash is stored; rows
** receives the new id, or nothing for a duplicate.
*/
bool insert_run(const DbSession& session, const NewRun* r, const int64_t (&keys)[KEYED_TEXTS],
                DbRows* rows, std::string* error) {
  std::vector<Param> params;
  append_params(KEY_COLUMNS, *r, &params);
  append_params(LISTED_COLUMNS<NewRun>, *r, &params);
  append_params(PERSONAL_COLUMNS, *r, &params);
  for (const int64_t key : keys) params.push_back(int_param(key));
  params.push_back(text_param(r->group_key));
  params.push_back(int_param(group_kind(r->group_key)));
  params.push_back(int_param(any_implausible(r->marks) ? 1 : 0));
  return db_run(session,
                "INSERT INTO runs (" + column_names(KEY_COLUMNS) + ", " +
                    column_names(LISTED_COLUMNS<NewRun>) + ", " + column_names(PERSONAL_COLUMNS) +
                    ", processor_key_id, system_key_id, model_key_id, group_key, kind, implausible)"
                    " VALUES (" +
                    placeholders(params.size()) +
                    ") ON CONFLICT (content_hash) DO NOTHING RETURNING id",
                params, rows, error) == DB_OK;
}

// Inserts the machine facts of run id.
bool insert_machine_facts(const DbSession& session, int64_t id, const MachineFacts& facts,
                          std::string* error) {
  std::vector<Param> params = {int_param(id)};
  append_params(MACHINE_FACT_COLUMNS, facts, &params);
  return db_run(session,
                "INSERT INTO machine_facts (run_id, " + column_names(MACHINE_FACT_COLUMNS) +
                    ") VALUES (" + placeholders(params.size()) + ")",
                params, nullptr, error) == DB_OK;
}

/*
** Adds run r inside the caller's transaction: its row, files, marks, kept counts and machine
** facts together; *duplicate, with the stored run's id, when its hash is stored.
*/
bool add_one_run(const DbSession& session, const NewRun* r, int64_t* id, bool* duplicate,
                 std::string* error) {
  const std::string keys[KEYED_TEXTS] = {search_key(r->processor), search_key(r->operating_system),
                                         search_key(r->model)};
  int64_t key_ids[KEYED_TEXTS] = {};
  DbRows rows;
  if (!search_key_ids(session, keys, key_ids, error) ||
      !insert_run(session, r, key_ids, &rows, error)) {
    return false;
  }
  *duplicate = rows.empty();
  if (*duplicate) {
    if (db_run(session, "SELECT id FROM runs WHERE content_hash = $1",
               {text_param(r->content_hash)}, &rows, error) != DB_OK ||
        rows.empty()) {
      return false;
    }
    *id = integer_of(rows[0][0]);
    return true;
  }
  *id = integer_of(rows[0][0]);
  return db_run(session,
                "INSERT INTO run_files (run_id, file, public_file, verification)"
                " VALUES ($1, $2, $3, $4)",
                {int_param(*id), blob_param(r->file), blob_param(r->public_file),
                 text_param(r->verification)},
                nullptr, error) == DB_OK &&
         insert_marks(session, *id, r->marks, error) && count_new_run(session, *id, error) &&
         (!r->has_machine_facts || insert_machine_facts(session, *id, r->machine_facts, error)) &&
         rejudge_group(session, r->group_key, error);
}

/*
** Runs a statement that changes the run id, returning a row when it did, in a transaction of its
** own with the kept counts moved; STORE_NOT_FOUND when it returned no row.
*/
StoreStatus change_run(Store* store, int64_t id, const char* sql, const std::vector<Param>& params,
                       std::string* error) {
  if (!store_writable(store, error)) return STORE_ERROR;
  WITH_CONNECTION(lease, store, error);
  const DbSession& session = lease.session();
  DbRows rows;
  const bool ok =
      db_begin(session, error) && change_ranked_run(session, id, sql, params, &rows, error);
  if (!db_finish(session, ok, error)) return STORE_ERROR;
  return rows.empty() ? STORE_NOT_FOUND : STORE_OK;
}
}  // namespace

StoreStatus store_add_run(Store* store, const NewRun* r, int64_t* id, std::string* error) {
  std::vector<StoreStatus> statuses;
  std::vector<int64_t> ids;
  if (store_add_runs(store, r, 1, &statuses, &ids, error) != STORE_OK) return STORE_ERROR;
  *id = ids[0];
  return statuses[0];
}

StoreStatus store_add_runs(Store* store, const NewRun* runs, size_t count,
                           std::vector<StoreStatus>* statuses, std::vector<int64_t>* ids,
                           std::string* error) {
  if (!store_writable(store, error)) return STORE_ERROR;
  int64_t added = 0;
  {
    WITH_CONNECTION(lease, store, error);
    const DbSession& session = lease.session();
    statuses->clear();
    ids->clear();
    bool ok = db_begin(session, error);
    for (size_t i = 0; ok && i < count; ++i) {
      bool duplicate = false;
      int64_t id = 0;
      ok = add_one_run(session, &runs[i], &id, &duplicate, error);
      statuses->push_back(duplicate ? STORE_DUPLICATE : STORE_OK);
      ids->push_back(id);
      added += duplicate ? 0 : 1;
    }
    if (!db_finish(session, ok, error)) return STORE_ERROR;
  }
  store_count_new_runs(store, added);  // its connection handed back: a gathering may lease one
  return STORE_OK;
}

StoreStatus store_clear_mark(Store* store, int64_t id, MarkKind kind, const std::string& who,
                             int64_t when, const std::string& note, std::string* error) {
  if (!store_writable(store, error)) return STORE_ERROR;
  WITH_CONNECTION(lease, store, error);
  const DbSession& session = lease.session();
  DbRows rows;
  bool ok =
      db_begin(session, error) &&
      db_run(session,
             // A mark cleared already keeps its first record: who cleared it is public.
             "UPDATE run_marks SET cleared = 1,"
             " cleared_by = CASE WHEN cleared = 1 THEN cleared_by ELSE $3 END,"
             " cleared_at = CASE WHEN cleared = 1 THEN cleared_at ELSE $4 END,"
             " cleared_note = CASE WHEN cleared = 1 THEN cleared_note ELSE $5 END"
             " WHERE run_id = $1 AND kind = $2 RETURNING run_id",
             {int_param(id), int_param(kind), text_param(who), int_param(when), text_param(note)},
             &rows, error) == DB_OK;
  const bool found = ok && !rows.empty();
  ok = ok && (!found ||
              change_ranked_run(session, id,
                                "UPDATE runs SET implausible = CASE WHEN EXISTS (SELECT 1 FROM"
                                " run_marks WHERE run_id = $1 AND implausible = 1 AND cleared = 0)"
                                " THEN 1 ELSE 0 END WHERE id = $1",
                                {int_param(id)}, nullptr, error));
  if (!db_finish(session, ok, error)) return STORE_ERROR;
  return found ? STORE_OK : STORE_NOT_FOUND;
}

StoreStatus store_delete_run(Store* store, int64_t id, RunDeletion how, std::string* error) {
  if (!store_writable(store, error)) return STORE_ERROR;
  WITH_CONNECTION(lease, store, error);
  const DbSession& session = lease.session();
  DbRows rows;
  const bool ok = db_begin(session, error) &&
                  (how == RUN_WITHDRAWN ||
                   db_run(session,
                          "INSERT INTO deleted_files (content_hash) SELECT content_hash FROM runs"
                          " WHERE id = $1 ON CONFLICT DO NOTHING",
                          {int_param(id)}, nullptr, error) == DB_OK) &&
                  change_ranked_run(session, id, "DELETE FROM runs WHERE id = $1 RETURNING id",
                                    {int_param(id)}, &rows, error);
  if (!db_finish(session, ok, error)) return STORE_ERROR;
  return rows.empty() ? STORE_NOT_FOUND : STORE_OK;
}

StoreStatus store_set_hidden(Store* store, int64_t id, bool hidden, std::string* error) {
  return change_run(store, id, "UPDATE runs SET hidden = $2 WHERE id = $1 RETURNING id",
                    {int_param(id), int_param(hidden ? 1 : 0)}, error);
}
