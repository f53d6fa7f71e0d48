// The queries that read runs: lists, one run with its files, and the administrator's answers.
#include "group_marks.h"
#include "list_plan.h"
#include "ranked_counts.h"
#include "run_columns.h"
#include "store.h"
#include "store_handle.h"

namespace {
// A summary's columns: these, then the listed ones.
const Column<RunSummary> SUMMARY_KEY_COLUMNS[] = {{"id", &RunSummary::id},
                                                  {"hidden", &RunSummary::hidden},
                                                  {"group_key", &RunSummary::group_key}};

// The summary's column names, for a SELECT list.
std::string summary_names() {
  // Names and cells are matched by position alone: read_summary takes the key columns first and
  // the listed ones after them, so a change of order here must be made there too.
  return column_names(SUMMARY_KEY_COLUMNS) + ", " + column_names(LISTED_COLUMNS<RunSummary>);
}

// Reads a summary from the cursor's row, as summary_names() listed its columns.
void read_summary(RowCursor* cursor, RunSummary* summary) {
  read_columns(SUMMARY_KEY_COLUMNS, cursor, summary);
  read_columns(LISTED_COLUMNS<RunSummary>, cursor, summary);
}

// What a run's own page reads beside its summary.
struct RunFiles {
  std::string public_file, verification;
};
const Column<RunFiles> FILE_COLUMNS[] = {{"public_file", &RunFiles::public_file},
                                         {"verification", &RunFiles::verification}};

const Column<PersonalFields> PERSONAL_COLUMNS[] = {{"id", &PersonalFields::id},
                                                   {"name", &PersonalFields::name},
                                                   {"address", &PersonalFields::address},
                                                   {"email", &PersonalFields::email},
                                                   {"hidden", &PersonalFields::hidden}};

// Appends the summaries of rows, the first at most of them, each with its marks.
bool append_summaries(const DbSession& session, DbRows* rows, size_t most,
                      std::vector<RunSummary>* runs, std::string* error) {
  // The list may hold runs already; only those from here on get their marks read.
  const size_t first = runs->size();
  // Rows past most are dropped: store_machine_runs fetches one too many, to learn whether more
  // exist.
  for (size_t i = 0; i < rows->size() && i < most; ++i) {
    RowCursor cursor{&(*rows)[i]};
    read_summary(&cursor, &runs->emplace_back());
  }
  std::vector<int64_t> ids;
  // Pointers into the runs are taken only now that the list has stopped growing: emplace_back may
  // move its elements to new storage, which would leave earlier pointers dangling. The same index
  // in ids and marks is the same run.
  std::vector<std::vector<RunMark>*> marks;
  for (size_t i = first; i < runs->size(); ++i) {
    ids.push_back((*runs)[i].id);
    marks.push_back(&(*runs)[i].marks);
  }
  return read_marks(session, ids, marks, error);
}

// The one cell of the run's column, as stored.
StoreStatus one_cell(Store* store, const char* sql, int64_t id, std::string* cell,
                     std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  if (db_run(lease.session(), sql, {int_param(id)}, &rows, error) != DB_OK) return STORE_ERROR;
  // An empty cell still gives STORE_OK: STORE_NOT_FOUND is for a missing row alone.
  if (rows.empty()) return STORE_NOT_FOUND;
  *cell = std::move(rows[0][0]);
  return STORE_OK;
}
}  // namespace

// STORE_OK means that the hash is remembered as deleted, STORE_NOT_FOUND that it is not; a
// sender's withdrawal adds no row to this table.
StoreStatus store_find_deleted(Store* store, const std::string& hash, std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  if (db_run(lease.session(), "SELECT 1 FROM deleted_files WHERE content_hash = $1",
             {text_param(hash)}, &rows, error) != DB_OK) {
    return STORE_ERROR;
  }
  return rows.empty() ? STORE_NOT_FOUND : STORE_OK;
}

StoreStatus store_find_hash(Store* store, const std::string& hash, int64_t* id,
                            std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  if (db_run(lease.session(), "SELECT id FROM runs WHERE content_hash = $1", {text_param(hash)},
             &rows, error) != DB_OK) {
    return STORE_ERROR;
  }
  if (rows.empty()) return STORE_NOT_FOUND;
  *id = integer_of(rows[0][0]);
  return STORE_OK;
}

StoreStatus store_list_runs(Store* store, const ListQuery* q, std::vector<RunSummary>* runs,
                            int64_t* total, std::string* error) {
  WITH_CONNECTION(lease, store, error);
  const ListFilter filter = list_filter(q);
  RankScope scope{};
  DbRows rows;
  // A list of one scope's ranked runs takes its total from the few bucket rows of the kept counts;
  // otherwise the runs that match the filter are counted.
  if (ranked_runs_only(q, filter, &scope)) {
    if (!ranked_total(lease.session(), scope, total, error)) return STORE_ERROR;
  } else {
    if (db_run(lease.session(), list_count_sql(q, filter), filter.params, &rows, error) != DB_OK) {
      return STORE_ERROR;
    }
    *total = integer_of(rows[0][0]);
  }
  // The page's parameters follow the filter's, so their numbers depend on how many the filter has:
  // after two filter parameters the limit is $3 and the offset $4.
  std::vector<Param> params = filter.params;
  params.push_back(int_param(q->limit));
  params.push_back(int_param(q->offset));
  if (db_run(lease.session(), list_page_sql(q, filter, summary_names(), *total), params, &rows,
             error) != DB_OK) {
    return STORE_ERROR;
  }
  // Cleared only once the page is read, so a failed query leaves the caller's list as it was,
  // though *total may have changed by then.
  runs->clear();
  return append_summaries(lease.session(), &rows, rows.size(), runs, error) ? STORE_OK
                                                                            : STORE_ERROR;
}

StoreStatus store_machine_runs(Store* store, const std::string& model, const std::string& processor,
                               int64_t limit, std::vector<RunSummary>* runs, bool* more,
                               std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  // One row beyond limit is asked for in place of a count: with limit 20, 21 rows set *more and
  // the last is dropped, while 20 or fewer leave it false. Implausible runs are listed too, since
  // only hidden is tested.
  if (db_run(lease.session(),
             "SELECT " + summary_names() +
                 " FROM runs WHERE hidden = 0 AND model = $1 AND processor = $2"
                 " ORDER BY received DESC, id DESC LIMIT $3",
             {text_param(model), text_param(processor), int_param(limit + 1)}, &rows,
             error) != DB_OK) {
    return STORE_ERROR;
  }
  *more = static_cast<int64_t>(rows.size()) > limit;
  runs->clear();
  // A negative limit cast to size_t would become a huge number; it is taken as 0, so no run is
  // appended.
  return append_summaries(lease.session(), &rows, static_cast<size_t>(limit < 0 ? 0 : limit), runs,
                          error)
             ? STORE_OK
             : STORE_ERROR;
}

StoreStatus store_get_run(Store* store, int64_t id, bool with_hidden, RunSummary* summary,
                          std::string* public_file, std::string* verification, std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  // Without with_hidden a hidden run gives no row, so the caller gets STORE_NOT_FOUND, just as for
  // an id that does not exist.
  if (db_run(
          lease.session(),
          "SELECT " + summary_names() + ", " + column_names(FILE_COLUMNS) +
              " FROM runs JOIN run_files ON run_id = id WHERE id = $1 AND ($2 = 1 OR hidden = 0)",
          {int_param(id), int_param(with_hidden ? 1 : 0)}, &rows, error) != DB_OK) {
    return STORE_ERROR;
  }
  if (rows.empty()) return STORE_NOT_FOUND;
  RowCursor cursor{rows.data()};
  RunFiles files;
  read_summary(&cursor, summary);
  // The same cursor goes on where read_summary stopped, so the files' columns must stay last in
  // the SELECT.
  read_columns(FILE_COLUMNS, &cursor, &files);
  *public_file = std::move(files.public_file);
  *verification = std::move(files.verification);
  summary->marks.clear();
  return read_marks(lease.session(), {id}, {&summary->marks}, error) ? STORE_OK : STORE_ERROR;
}

StoreStatus store_get_original(Store* store, int64_t id, std::string* file, std::string* error) {
  // The file as it was sent, not the public one, and for a hidden run too, as the query goes by id
  // alone.
  return one_cell(store, "SELECT file FROM run_files WHERE run_id = $1", id, file, error);
}

StoreStatus store_withdraw_hash(Store* store, int64_t id, std::string* hash, std::string* error) {
  return one_cell(store, "SELECT withdraw_hash FROM runs WHERE id = $1", id, hash, error);
}

StoreStatus store_machine_facts(Store* store, int64_t id, MachineFacts* facts, std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  if (db_run(
          lease.session(),
          "SELECT " + column_names(MACHINE_FACT_COLUMNS) + " FROM machine_facts WHERE run_id = $1",
          {int_param(id)}, &rows, error) != DB_OK) {
    return STORE_ERROR;
  }
  *facts = no_machine_facts();
  // By now *facts holds the blank record, so no earlier figures are left in it. Facts are optional
  // for a run, so STORE_NOT_FOUND here does not say that the run itself is missing.
  if (rows.empty()) return STORE_NOT_FOUND;
  RowCursor cursor{rows.data()};
  read_columns(MACHINE_FACT_COLUMNS, &cursor, facts);
  return STORE_OK;
}

StoreStatus store_personal_fields(Store* store, std::vector<PersonalFields>* fields,
                                  std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  // Hidden runs are included, each with its flag, and the whole table is read at once, without a
  // limit.
  if (db_run(lease.session(), "SELECT " + column_names(PERSONAL_COLUMNS) + " FROM runs ORDER BY id",
             {}, &rows, error) != DB_OK) {
    return STORE_ERROR;
  }
  fields->clear();
  for (std::vector<std::string>& row : rows) {
    RowCursor cursor{&row};
    read_columns(PERSONAL_COLUMNS, &cursor, &fields->emplace_back());
  }
  return STORE_OK;
}
