// The archive's storage over either backend: the pool of connections, the schema's upgrades and
// every query, written once in SQL both backends take.
#include "store.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "db.h"

struct Store {
  const DbBackend* backend;
  std::string target;
  int32_t most_connections;
  CommitSync sync;
  int32_t found_version;
  std::mutex mutex;
  std::condition_variable returned;
  std::vector<DbConnection*> idle;
  int32_t open = 0;
};

namespace {
// A connection of the pool, held for one call and handed back.
class Lease {
 public:
  Lease(Store* store, std::string* error) : store_(store) {
    std::unique_lock<std::mutex> lock(store->mutex);
    store->returned.wait(
        lock, [&] { return !store->idle.empty() || store->open < store->most_connections; });
    if (!store->idle.empty()) {
      connection_ = store->idle.back();
      store->idle.pop_back();
      return;
    }
    ++store->open;
    lock.unlock();
    connection_ = store->backend->connect(store->target, store->sync, error);
    if (!connection_) {
      lock.lock();
      --store->open;
      store->returned.notify_one();
    }
  }
  ~Lease() {
    if (!connection_) return;
    std::lock_guard<std::mutex> lock(store_->mutex);
    store_->idle.push_back(connection_);
    store_->returned.notify_one();
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  DbConnection* get() const { return connection_; }

 private:
  Store* store_;
  DbConnection* connection_ = nullptr;
};

DbStatus run(Store* store, DbConnection* connection, const std::string& sql,
             std::initializer_list<Param> params, DbRows* rows, std::string* error) {
  return store->backend->run(connection, sql, params.begin(), static_cast<int32_t>(params.size()),
                             rows, error);
}

// Ends the transaction that write opened: COMMIT when ok, else ROLLBACK (whose outcome is moot).
bool finish(Store* store, DbConnection* connection, bool ok, std::string* error) {
  if (ok) return run(store, connection, "COMMIT", {}, nullptr, error) == DB_OK;
  std::string ignored;
  run(store, connection, "ROLLBACK", {}, nullptr, &ignored);
  return false;
}

int64_t integer_of(const std::string& cell) {
  return std::strtoll(cell.c_str(), nullptr, 10);
}
double real_of(const std::string& cell) {
  return std::strtod(cell.c_str(), nullptr);
}

// Version 2's own step: the search keys of every stored run.
bool fill_search_keys(Store* store, DbConnection* connection, std::string* error) {
  DbRows rows;
  if (run(store, connection, "SELECT id, processor, operating_system FROM runs", {}, &rows,
          error) != DB_OK) {
    return false;
  }
  for (const std::vector<std::string>& row : rows) {
    if (run(store, connection, "UPDATE runs SET processor_key = $2, system_key = $3 WHERE id = $1",
            {int_param(integer_of(row[0])), text_param(search_key(row[1])),
             text_param(search_key(row[2]))},
            nullptr, error) != DB_OK) {
      return false;
    }
  }
  return true;
}

// Brings the database to SCHEMA_VERSION, one transaction per step.
bool upgrade_schema(Store* store, DbConnection* connection, std::string* error) {
  DbRows rows;
  if (run(store, connection, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
          {}, nullptr, error) != DB_OK ||
      run(store, connection, "SELECT version FROM schema_version", {}, &rows, error) != DB_OK) {
    return false;
  }
  if (rows.empty() && run(store, connection, "INSERT INTO schema_version (version) VALUES (0)", {},
                          nullptr, error) != DB_OK) {
    return false;
  }
  const int32_t found = rows.empty() ? 0 : static_cast<int32_t>(integer_of(rows[0][0]));
  store->found_version = found;
  if (found > SCHEMA_VERSION) {
    *error = "the database's schema version " + std::to_string(found) +
             " is newer than this program's " + std::to_string(SCHEMA_VERSION);
    return false;
  }
  for (int32_t version = found; version < SCHEMA_VERSION; ++version) {
    bool ok = run(store, connection, store->backend->begin_write, {}, nullptr, error) == DB_OK;
    for (const std::string& statement : schema_step(version, &store->backend->types)) {
      ok = ok && run(store, connection, statement, {}, nullptr, error) == DB_OK;
    }
    if (version == 1) ok = ok && fill_search_keys(store, connection, error);
    ok = ok && run(store, connection, "UPDATE schema_version SET version = $1",
                   {int_param(version + 1)}, nullptr, error) == DB_OK;
    if (!finish(store, connection, ok, error)) {
      *error = "upgrading the schema to version " + std::to_string(version + 1) + ": " + *error;
      return false;
    }
  }
  return true;
}

const char* const SUMMARY_COLUMNS =
    "id, received, hidden, net_zelts, net_in_trailer, copies, ranks, kernels, hosts, "
    "point_count, largest_count, peak_zelts, date_taken, model, operating_system, processor";

RunSummary summary_of(const std::vector<std::string>& row) {
  return RunSummary{integer_of(row[0]),
                    integer_of(row[1]),
                    integer_of(row[2]) != 0,
                    real_of(row[3]),
                    integer_of(row[4]) != 0,
                    integer_of(row[5]),
                    integer_of(row[6]),
                    integer_of(row[7]),
                    integer_of(row[8]),
                    integer_of(row[9]),
                    integer_of(row[10]),
                    real_of(row[11]),
                    row[12],
                    row[13],
                    row[14],
                    row[15]};
}

// A LIKE pattern that finds key anywhere, its own wildcards taken literally.
std::string contains_pattern(const std::string& key) {
  std::string pattern = "%";
  for (char c : key) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

// The id of a search key, added when it is new; false with error when the database fails.
bool key_id(Store* store, DbConnection* c, const std::string& key, int64_t* id,
            std::string* error) {
  DbRows rows;
  const char* const FIND = "SELECT id FROM search_keys WHERE key = $1";
  bool ok = run(store, c, FIND, {text_param(key)}, &rows, error) == DB_OK;
  if (ok && rows.empty()) {
    ok = run(store, c,
             "INSERT INTO search_keys (key) VALUES ($1) ON CONFLICT (key) DO NOTHING RETURNING id",
             {text_param(key)}, &rows, error) == DB_OK;
  }
  if (ok && rows.empty()) {  // another writer added it meanwhile
    ok = run(store, c, FIND, {text_param(key)}, &rows, error) == DB_OK && !rows.empty();
  }
  if (ok) *id = integer_of(rows[0][0]);
  return ok;
}

// The ids of a run's two search keys, taken in the keys' order: two uploads that add the same
// new keys wait for each other in one order, never each for the other.
bool key_ids(Store* store, DbConnection* c, const std::string& processor, const std::string& system,
             int64_t* processor_id, int64_t* system_id, std::string* error) {
  const bool processor_first = processor <= system;
  return key_id(store, c, processor_first ? processor : system,
                processor_first ? processor_id : system_id, error) &&
         key_id(store, c, processor_first ? system : processor,
                processor_first ? system_id : processor_id, error);
}

// A list's conditions: a column and a fixed test each, every value a parameter ($? in the test).
struct ListFilter {
  std::vector<std::pair<const char*, const char*>> conditions;
  std::vector<Param> params;
  std::vector<std::string> patterns;  // of the text filters, which their parameters point into
  bool filters_runs = false;          // a condition beyond hidden = 0
};

ListFilter list_filter(const ListQuery* q) {
  ListFilter filter;
  filter.patterns.reserve(2);
  const auto add = [&filter](const char* column, const char* test, Param param) {
    filter.conditions.emplace_back(column, test);
    filter.params.push_back(param);
    filter.filters_runs = filter.filters_runs || std::strcmp(column, "hidden") != 0;
  };
  const char* const FINDS_KEY = "IN (SELECT id FROM search_keys WHERE key LIKE $? ESCAPE '\\')";
  if (!q->with_hidden) add("hidden", "= $?", int_param(0));
  if (q->copies > 0) add("copies", "= $?", int_param(q->copies));
  if (q->ranks > 0) add("ranks", "= $?", int_param(q->ranks));
  if (!q->processor_text.empty()) {
    filter.patterns.push_back(contains_pattern(search_key(q->processor_text)));
    add("processor_key_id", FINDS_KEY, text_param(filter.patterns.back()));
  }
  if (!q->system_text.empty()) {
    filter.patterns.push_back(contains_pattern(search_key(q->system_text)));
    add("system_key_id", FINDS_KEY, text_param(filter.patterns.back()));
  }
  return filter;
}

/*
** How a filtered list finds its page. A few matches are found through the filters' indexes and
** sorted (the order's index unused); many are met walking the index of the list's order, the
** filters tested on each run passed (their indexes unused) until the page is full: with more
** than MOST_SORTED_MATCHES matches, at most (offset + limit) x runs / MOST_SORTED_MATCHES runs
** are passed. Each index is kept from the other plan by a unary + before its column, which
** changes no value; the count always reads the filters' indexes.
*/
enum ListPlan : int32_t { LIST_BY_FILTERS = 0, LIST_BY_ORDER = 1 };
constexpr int64_t MOST_SORTED_MATCHES = 2000;

// " FROM runs WHERE ..." with the filter's conditions, written for plan.
std::string list_where(const ListFilter& filter, ListPlan plan) {
  std::string where = " FROM runs WHERE 1 = 1";
  for (size_t i = 0; i < filter.conditions.size(); ++i) {
    const auto& [column, test] = filter.conditions[i];
    const bool hidden = std::strcmp(column, "hidden") == 0;  // leads every order's index
    where.append(" AND ").append(plan == LIST_BY_ORDER && !hidden ? "+" : "").append(column);
    const std::string text = test;
    const size_t mark = text.find("$?");
    where.append(" ").append(text, 0, mark + 1).append(std::to_string(i + 1));
    where.append(text, mark + 2, std::string::npos);
  }
  return where;
}

// The lease's connection, or STORE_ERROR when none could be opened.
#define WITH_CONNECTION(lease, store, error) \
  Lease lease(store, error);                 \
  if (!lease.get()) return STORE_ERROR
}  // namespace

Store* store_open(const std::string& target, int32_t connections, CommitSync sync,
                  std::string* error) {
  const bool postgres =
      target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
  auto* store = new Store;
  store->backend = postgres ? &POSTGRES_BACKEND : &SQLITE_BACKEND;
  store->target = target;
  store->most_connections = connections < 1 ? 1 : connections;
  store->sync = sync;
  store->found_version = 0;
  bool ok = false;
  {
    Lease lease(store, error);
    ok = lease.get() && upgrade_schema(store, lease.get(), error);
  }
  if (!ok) {
    store_close(store);
    return nullptr;
  }
  return store;
}

void store_close(Store* store) {
  for (DbConnection* connection : store->idle) store->backend->disconnect(connection);
  delete store;
}

const char* store_backend(const Store* store) {
  return store->backend->name;
}
int32_t store_found_version(const Store* store) {
  return store->found_version;
}

StoreStatus store_add_run(Store* store, const NewRun* r, int64_t* id, std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbConnection* c = lease.get();
  DbRows rows;
  bool ok = run(store, c, store->backend->begin_write, {}, nullptr, error) == DB_OK;
  int64_t processor_key = 0, system_key = 0;
  ok = ok && key_ids(store, c, search_key(r->processor), search_key(r->operating_system),
                     &processor_key, &system_key, error);
  ok = ok &&
       run(store, c,
           "INSERT INTO runs (content_hash, received, withdraw_hash, net_zelts, net_in_trailer,"
           " copies, ranks, kernels, hosts, point_count, largest_count, peak_zelts, date_taken,"
           " model, operating_system, processor, name, address, email, processor_key_id,"
           " system_key_id)"
           " VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17,"
           " $18, $19, $20, $21) ON CONFLICT (content_hash) DO NOTHING RETURNING id",
           {text_param(r->content_hash),
            int_param(r->received),
            text_param(r->withdraw_hash),
            real_param(r->net_zelts),
            int_param(r->net_in_trailer ? 1 : 0),
            int_param(r->copies),
            int_param(r->ranks),
            int_param(r->kernels),
            int_param(r->hosts),
            int_param(r->point_count),
            int_param(r->largest_count),
            real_param(r->peak_zelts),
            text_param(r->date_taken),
            text_param(r->model),
            text_param(r->operating_system),
            text_param(r->processor),
            text_param(r->name),
            text_param(r->address),
            text_param(r->email),
            int_param(processor_key),
            int_param(system_key)},
           &rows, error) == DB_OK;
  const bool duplicate = ok && rows.empty();
  if (ok && !duplicate) {  // the same transaction: the run and its file go in together or not
    ok = run(store, c,
             "INSERT INTO run_files (run_id, file, public_file, verification)"
             " VALUES ($1, $2, $3, $4)",
             {int_param(integer_of(rows[0][0])), blob_param(r->file), blob_param(r->public_file),
              text_param(r->verification)},
             nullptr, error) == DB_OK;
  }
  if (duplicate) {
    ok = run(store, c, "SELECT id FROM runs WHERE content_hash = $1", {text_param(r->content_hash)},
             &rows, error) == DB_OK &&
         !rows.empty();
  }
  if (!finish(store, c, ok, error)) return STORE_ERROR;
  *id = integer_of(rows[0][0]);
  return duplicate ? STORE_DUPLICATE : STORE_OK;
}

StoreStatus store_list_runs(Store* store, const ListQuery* q, std::vector<RunSummary>* runs,
                            int64_t* total, std::string* error) {
  WITH_CONNECTION(lease, store, error);
  const ListFilter filter = list_filter(q);
  std::vector<Param> params = filter.params;
  DbRows rows;
  if (store->backend->run(lease.get(), "SELECT COUNT(*)" + list_where(filter, LIST_BY_FILTERS),
                          params.data(), static_cast<int32_t>(params.size()), &rows,
                          error) != DB_OK) {
    return STORE_ERROR;
  }
  *total = integer_of(rows[0][0]);
  const ListPlan plan = *total > MOST_SORTED_MATCHES ? LIST_BY_ORDER : LIST_BY_FILTERS;
  const char* const column = q->order == ORDER_DATE   ? "received"
                             : q->order == ORDER_PEAK ? "peak_zelts"
                                                      : "net_zelts";
  const char* const direction = q->ascending ? " ASC" : " DESC";
  const char* const sorted = plan == LIST_BY_FILTERS && filter.filters_runs ? "+" : "";
  const size_t filters = params.size();
  params.push_back(int_param(q->limit));
  params.push_back(int_param(q->offset));
  std::string sql = std::string("SELECT ") + SUMMARY_COLUMNS + list_where(filter, plan);
  sql.append(" ORDER BY ").append(sorted).append(column).append(direction);
  sql.append(", ").append(sorted).append("id").append(direction).append(" LIMIT $");
  sql.append(std::to_string(filters + 1)).append(" OFFSET $").append(std::to_string(filters + 2));
  if (store->backend->run(lease.get(), sql, params.data(), static_cast<int32_t>(params.size()),
                          &rows, error) != DB_OK) {
    return STORE_ERROR;
  }
  runs->clear();
  for (const std::vector<std::string>& row : rows) runs->push_back(summary_of(row));
  return STORE_OK;
}

StoreStatus store_machine_runs(Store* store, const std::string& model, const std::string& processor,
                               int64_t limit, std::vector<RunSummary>* runs, bool* more,
                               std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  if (run(store, lease.get(),
          std::string("SELECT ") + SUMMARY_COLUMNS +
              " FROM runs WHERE hidden = 0 AND model = $1 AND processor = $2"
              " ORDER BY received DESC, id DESC LIMIT $3",
          {text_param(model), text_param(processor), int_param(limit + 1)}, &rows,
          error) != DB_OK) {
    return STORE_ERROR;
  }
  *more = static_cast<int64_t>(rows.size()) > limit;
  runs->clear();
  for (size_t i = 0; i < rows.size() && static_cast<int64_t>(i) < limit; ++i) {
    runs->push_back(summary_of(rows[i]));
  }
  return STORE_OK;
}

StoreStatus store_get_run(Store* store, int64_t id, bool with_hidden, RunSummary* summary,
                          std::string* public_file, std::string* verification, std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  if (run(store, lease.get(),
          std::string("SELECT ") + SUMMARY_COLUMNS +
              ", public_file, verification FROM runs JOIN run_files ON run_id = id"
              " WHERE id = $1 AND ($2 = 1 OR hidden = 0)",
          {int_param(id), int_param(with_hidden ? 1 : 0)}, &rows, error) != DB_OK) {
    return STORE_ERROR;
  }
  if (rows.empty()) return STORE_NOT_FOUND;
  *summary = summary_of(rows[0]);
  *public_file = std::move(rows[0][16]);
  *verification = std::move(rows[0][17]);
  return STORE_OK;
}

namespace {
// The one cell of the run's column, as stored.
StoreStatus one_cell(Store* store, const char* sql, int64_t id, std::string* cell,
                     std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  if (run(store, lease.get(), sql, {int_param(id)}, &rows, error) != DB_OK) return STORE_ERROR;
  if (rows.empty()) return STORE_NOT_FOUND;
  *cell = std::move(rows[0][0]);
  return STORE_OK;
}

// Runs a statement that changes the run id; STORE_NOT_FOUND when it returned no row.
StoreStatus change_run(Store* store, const char* sql, std::initializer_list<Param> params,
                       std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  if (run(store, lease.get(), sql, params, &rows, error) != DB_OK) return STORE_ERROR;
  return rows.empty() ? STORE_NOT_FOUND : STORE_OK;
}
}  // namespace

StoreStatus store_find_hash(Store* store, const std::string& hash, int64_t* id,
                            std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  if (run(store, lease.get(), "SELECT id FROM runs WHERE content_hash = $1", {text_param(hash)},
          &rows, error) != DB_OK) {
    return STORE_ERROR;
  }
  if (rows.empty()) return STORE_NOT_FOUND;
  *id = integer_of(rows[0][0]);
  return STORE_OK;
}

StoreStatus store_get_original(Store* store, int64_t id, std::string* file, std::string* error) {
  return one_cell(store, "SELECT file FROM run_files WHERE run_id = $1", id, file, error);
}

StoreStatus store_withdraw_hash(Store* store, int64_t id, std::string* hash, std::string* error) {
  return one_cell(store, "SELECT withdraw_hash FROM runs WHERE id = $1", id, hash, error);
}

StoreStatus store_delete_run(Store* store, int64_t id, std::string* error) {
  return change_run(store, "DELETE FROM runs WHERE id = $1 RETURNING id", {int_param(id)}, error);
}

StoreStatus store_set_hidden(Store* store, int64_t id, bool hidden, std::string* error) {
  return change_run(store, "UPDATE runs SET hidden = $2 WHERE id = $1 RETURNING id",
                    {int_param(id), int_param(hidden ? 1 : 0)}, error);
}

StoreStatus store_personal_fields(Store* store, std::vector<PersonalFields>* fields,
                                  std::string* error) {
  WITH_CONNECTION(lease, store, error);
  DbRows rows;
  if (run(store, lease.get(), "SELECT id, name, address, email FROM runs ORDER BY id", {}, &rows,
          error) != DB_OK) {
    return STORE_ERROR;
  }
  fields->clear();
  for (const std::vector<std::string>& row : rows) {
    fields->push_back(PersonalFields{integer_of(row[0]), row[1], row[2], row[3]});
  }
  return STORE_OK;
}

StoreStatus store_backup(Store* store, const std::string& destination, std::string* error) {
  if (store->backend != &SQLITE_BACKEND) {
    *error = "a PostgreSQL archive is copied with pg_dump, not by this command";
    return STORE_ERROR;
  }
  WITH_CONNECTION(lease, store, error);
  return run(store, lease.get(), "VACUUM INTO $1", {text_param(destination)}, nullptr, error) ==
                 DB_OK
             ? STORE_OK
             : STORE_ERROR;
}

std::string search_key(const std::string& text) {
  std::string key = text;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}
