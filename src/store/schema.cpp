// The archive's tables, version by version, in the types of either backend: every step's
// statements and the code a step runs beside them.
#include "schema.h"

#include <map>
#include <set>
#include <vector>

#include "columns.h"
#include "db.h"
#include "group_marks.h"
#include "processor_group.h"
#include "ranked_counts.h"
#include "results_parse.h"
#include "run_columns.h"
#include "run_marks.h"
#include "search_keys.h"
#include "secrets.h"
#include "store.h"

namespace {
// @ID, @INT, @REAL and @BLOB stand for the backend's types.
const char* const VERSION_1[] = {
    "CREATE TABLE runs ("
    " id @ID,"
    " content_hash TEXT NOT NULL UNIQUE,"
    " received @INT NOT NULL,"
    " hidden @INT NOT NULL DEFAULT 0,"
    " withdraw_hash TEXT NOT NULL,"
    " file @BLOB NOT NULL,"
    " public_file @BLOB NOT NULL,"
    " net_zelts @REAL NOT NULL,"
    " net_in_trailer @INT NOT NULL,"
    " copies @INT NOT NULL,"
    " ranks @INT NOT NULL,"
    " kernels @INT NOT NULL,"
    " hosts @INT NOT NULL,"
    " point_count @INT NOT NULL,"
    " largest_count @INT NOT NULL,"
    " peak_zelts @REAL NOT NULL,"
    " date_taken TEXT NOT NULL,"
    " model TEXT NOT NULL,"
    " operating_system TEXT NOT NULL,"
    " processor TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " address TEXT NOT NULL,"
    " email TEXT NOT NULL,"
    " verification TEXT NOT NULL)",
    "CREATE INDEX runs_by_net ON runs (net_zelts, id)",
    "CREATE INDEX runs_by_date ON runs (received, id)", nullptr};

// The files move to a table of their own, so that listing and counting runs reads small rows;
// the filters get their keys, and the orders indexes that serve the public list (hidden = 0)
// without a sort.
const char* const CREATE_RUN_FILES =
    "CREATE TABLE run_files ("
    " run_id @INT PRIMARY KEY REFERENCES runs (id) ON DELETE CASCADE,"
    " file @BLOB NOT NULL,"
    " public_file @BLOB NOT NULL,"
    " verification TEXT NOT NULL)";
const char* const FILL_RUN_FILES =
    "INSERT INTO run_files (run_id, file, public_file, verification)"
    " SELECT id, file, public_file, verification FROM runs";
const char* const DROP_FILE = "ALTER TABLE runs DROP COLUMN file";
const char* const DROP_PUBLIC_FILE = "ALTER TABLE runs DROP COLUMN public_file";
const char* const DROP_VERIFICATION = "ALTER TABLE runs DROP COLUMN verification";
const char* const RUNS_BY_NET = "CREATE INDEX runs_by_net ON runs (hidden, net_zelts, id)";
const char* const RUNS_BY_DATE = "CREATE INDEX runs_by_date ON runs (hidden, received, id)";
const char* const RUNS_BY_KIND = "CREATE INDEX runs_by_kind ON runs (hidden, copies, ranks)";
const char* const VERSION_2[] = {
    CREATE_RUN_FILES,
    FILL_RUN_FILES,
    DROP_FILE,
    DROP_PUBLIC_FILE,
    DROP_VERIFICATION,
    "ALTER TABLE runs ADD COLUMN processor_key TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE runs ADD COLUMN system_key TEXT NOT NULL DEFAULT ''",
    "DROP INDEX runs_by_net",
    "DROP INDEX runs_by_date",
    RUNS_BY_NET,
    RUNS_BY_DATE,
    RUNS_BY_KIND,
    nullptr};

// The public list by peak figure, read in order like the others; one machine's runs (the same
// model and processor text), newest first.
const char* const VERSION_3[] = {
    "CREATE INDEX runs_by_peak ON runs (hidden, peak_zelts, id)",
    "CREATE INDEX runs_by_machine ON runs (model, processor, received, id)", nullptr};
// The distinct search keys in a table of their own, the runs referring to them: a text filter
// scans the few distinct texts, not every run, and finds the runs through their index. Each
// key's index holds every other filter's column too, so that counting the runs of two filters
// at once reads the index alone, never a run's row.
const char* const RUNS_BY_PROCESSOR =
    "CREATE INDEX runs_by_processor ON runs"
    " (processor_key_id, hidden, system_key_id, copies, ranks)";
const char* const RUNS_BY_SYSTEM =
    "CREATE INDEX runs_by_system ON runs (system_key_id, hidden, processor_key_id, copies, ranks)";
const char* const VERSION_4[] = {
    "CREATE TABLE search_keys (id @ID, key TEXT NOT NULL UNIQUE)",
    "INSERT INTO search_keys (key)"
    " SELECT processor_key FROM runs UNION SELECT system_key FROM runs",
    "ALTER TABLE runs ADD COLUMN processor_key_id @INT NOT NULL DEFAULT 0",
    "ALTER TABLE runs ADD COLUMN system_key_id @INT NOT NULL DEFAULT 0",
    "UPDATE runs SET"
    " processor_key_id = (SELECT id FROM search_keys WHERE key = runs.processor_key),"
    " system_key_id = (SELECT id FROM search_keys WHERE key = runs.system_key)",
    "ALTER TABLE runs DROP COLUMN processor_key",
    "ALTER TABLE runs DROP COLUMN system_key",
    RUNS_BY_PROCESSOR,
    RUNS_BY_SYSTEM,
    nullptr};

/*
** The first release's version 2 added the search keys only, leaving the files in runs; the
** step was changed after release, so such a database reached 4 without run_files. A branch
** released the search keys' table as version 3, with narrower indexes, before the pages'
** indexes took that number. Version 5 brings every database that any release left to one
** shape: the files moved out of runs where they are still there (its own code), and the indexes
** whose definition changed built again as they are now.
*/
const char* const VERSION_5[] = {"DROP INDEX IF EXISTS runs_by_net",
                                 "DROP INDEX IF EXISTS runs_by_date",
                                 "DROP INDEX IF EXISTS runs_by_kind",
                                 "DROP INDEX IF EXISTS runs_by_processor",
                                 "DROP INDEX IF EXISTS runs_by_system",
                                 RUNS_BY_NET,
                                 RUNS_BY_DATE,
                                 RUNS_BY_KIND,
                                 RUNS_BY_PROCESSOR,
                                 RUNS_BY_SYSTEM,
                                 nullptr};
const char* const MOVE_FILES[] = {CREATE_RUN_FILES, FILL_RUN_FILES,    DROP_FILE,
                                  DROP_PUBLIC_FILE, DROP_VERIFICATION, nullptr};

/*
** A run is known by the hash of its public file, no longer of the file as sent, whose private
** answers a stranger could otherwise confirm by guessing. Every hash is first set aside under a
** prefix no hex digest has; the step's code then gives each public file's hash to the lowest run
** that has that file. Another run with the same public file keeps its old hash under the prefix:
** unique as it was, and never equal to the hash of an upload.
*/
const char* const VERSION_6[] = {"UPDATE runs SET content_hash = 'sent ' || content_hash", nullptr};

/*
** Each run's processor group and the marks its figures raise, the marks in a table of their own
** with who cleared them and when; implausible runs (an uncleared mark of that kind) are kept out
** of the default lists, so every order's index and every filter's index has implausible right
** after hidden, and one group's runs are counted and ranked from an index of their own. The
** step's code fills the groups and marks of the stored runs.
*/
const char* const VERSION_7[] = {
    "ALTER TABLE runs ADD COLUMN group_key TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE runs ADD COLUMN implausible @INT NOT NULL DEFAULT 0",
    "CREATE TABLE run_marks ("
    " run_id @INT NOT NULL REFERENCES runs (id) ON DELETE CASCADE,"
    " kind @INT NOT NULL,"
    " implausible @INT NOT NULL,"
    " figure @REAL NOT NULL,"
    " threshold @REAL NOT NULL,"
    " reason TEXT NOT NULL,"
    " cleared @INT NOT NULL DEFAULT 0,"
    " cleared_by TEXT NOT NULL DEFAULT '',"
    " cleared_at @INT NOT NULL DEFAULT 0,"
    " PRIMARY KEY (run_id, kind))",
    "DROP INDEX runs_by_net",
    "DROP INDEX runs_by_date",
    "DROP INDEX runs_by_peak",
    "DROP INDEX runs_by_kind",
    "DROP INDEX runs_by_processor",
    "DROP INDEX runs_by_system",
    "CREATE INDEX runs_by_net ON runs (hidden, implausible, net_zelts, id)",
    "CREATE INDEX runs_by_date ON runs (hidden, implausible, received, id)",
    "CREATE INDEX runs_by_peak ON runs (hidden, implausible, peak_zelts, id)",
    "CREATE INDEX runs_by_kind ON runs (hidden, implausible, copies, ranks)",
    "CREATE INDEX runs_by_processor ON runs"
    " (processor_key_id, hidden, implausible, system_key_id, copies, ranks)",
    "CREATE INDEX runs_by_system ON runs"
    " (system_key_id, hidden, implausible, processor_key_id, copies, ranks)",
    "CREATE INDEX runs_by_group ON runs (group_key, hidden, implausible, net_zelts, id)",
    nullptr};

// The facts vant-submit read on the machine, kept apart from the file as the sender's claims: at
// most one row a run, gone with it.
const char* const VERSION_8[] = {
    "CREATE TABLE machine_facts ("
    " run_id @INT PRIMARY KEY REFERENCES runs (id) ON DELETE CASCADE,"
    " processor_model TEXT NOT NULL,"
    " clock_mhz @REAL NOT NULL,"
    " max_clock_mhz @REAL NOT NULL,"
    " logical_processors @INT NOT NULL,"
    " l1d_cache_bytes @INT NOT NULL,"
    " l2_cache_bytes @INT NOT NULL,"
    " l3_cache_bytes @INT NOT NULL,"
    " memory_bytes @INT NOT NULL,"
    " operating_system TEXT NOT NULL,"
    " kernel TEXT NOT NULL,"
    " hypervisor @INT NOT NULL,"
    " hypervisor_name TEXT NOT NULL,"
    " governor TEXT NOT NULL)",
    nullptr};

/*
** The model gets a search key like the processor and the operating system (its index holds the
** other filters' columns, as theirs do), the list an order by the kernels run at once, and each
** processor text its runs by net figure (its best run found at the head); each index leads with
** hidden and implausible, as version 7's do, so the default lists still seek past the others.
** The step's code fills each run's model key.
*/
const char* const VERSION_9[] = {
    "ALTER TABLE runs ADD COLUMN model_key_id @INT NOT NULL DEFAULT 0",
    "CREATE INDEX runs_by_model ON runs"
    " (model_key_id, hidden, implausible, processor_key_id, system_key_id, copies, ranks)",
    "CREATE INDEX runs_by_kernels ON runs (hidden, implausible, kernels, id)",
    "CREATE INDEX runs_by_processor_text ON runs"
    " (hidden, implausible, processor, net_zelts DESC, id)",
    nullptr};

/*
** The ranked runs (public, not implausible) counted by scope (all runs, or one processor group)
** and bucket of net figure, so that a rank and a list's total add up a few rows instead of
** counting every run; the step's code counts the stored runs. A group's latest runs (its chart,
** and what an upload's unusual mark is judged against) are read from an index of their own, not
** sorted out of all the group's runs.
*/
const char* const VERSION_10[] = {
    "CREATE TABLE ranked_counts ("
    " scope @INT NOT NULL,"
    " group_key TEXT NOT NULL,"
    " bucket @INT NOT NULL,"
    " runs @INT NOT NULL,"
    " PRIMARY KEY (scope, group_key, bucket))",
    "CREATE INDEX runs_by_group_latest ON runs (group_key, hidden, implausible, id)", nullptr};

/*
** The public files of the runs the administrator deleted, by their hash as runs keep it, so
** that such a file sent again is refused rather than stored anew (a sender's own withdrawal is
** not remembered: the sender may send the run again).
*/
const char* const VERSION_11[] = {"CREATE TABLE deleted_files (content_hash TEXT PRIMARY KEY)",
                                  nullptr};

// A cleared mark's note in the administrator's own words; marks cleared before keep none.
const char* const VERSION_12[] = {
    "ALTER TABLE run_marks ADD COLUMN cleared_note TEXT NOT NULL DEFAULT ''", nullptr};

/*
** Each run's kind (ListKind's number), so that each kind is listed and ranked apart by an index
** of its own: its ranked runs by net figure (the default list of a kind, and the runs above one
** in its bucket of the kept counts). The step's code fills it and counts the runs by kind.
*/
const char* const VERSION_14[] = {
    "ALTER TABLE runs ADD COLUMN kind @INT NOT NULL DEFAULT 0",
    "CREATE INDEX runs_by_kind_net ON runs (hidden, implausible, kind, net_zelts, id)", nullptr};

// A step of code alone.
const char* const NO_STATEMENTS[] = {nullptr};

// A run's texts whose search keys version 2 fills.
struct KeyedRun {
  int64_t id;
  std::string processor, operating_system;
};
const Column<KeyedRun> KEYED_RUN_COLUMNS[] = {{"id", &KeyedRun::id},
                                              {"processor", &KeyedRun::processor},
                                              {"operating_system", &KeyedRun::operating_system}};

// Version 2's own code: the search keys of every stored run, which SQL alone cannot lower.
bool fill_search_keys(const DbSession& session, std::string* error) {
  DbRows rows;
  if (db_run(session, "SELECT " + column_names(KEYED_RUN_COLUMNS) + " FROM runs", {}, &rows,
             error) != DB_OK) {
    return false;
  }
  for (std::vector<std::string>& row : rows) {
    KeyedRun run;
    RowCursor cursor{&row};
    read_columns(KEYED_RUN_COLUMNS, &cursor, &run);
    if (db_run(session, "UPDATE runs SET processor_key = $2, system_key = $3 WHERE id = $1",
               {int_param(run.id), text_param(search_key(run.processor)),
                text_param(search_key(run.operating_system))},
               nullptr, error) != DB_OK) {
      return false;
    }
  }
  return true;
}

void replace_all(std::string* text, const std::string& token, const char* with) {
  for (size_t at = text->find(token); at != std::string::npos; at = text->find(token, at)) {
    text->replace(at, token.size(), with);
  }
}

// Runs the null-ended statements in the backend's types; false with error at the first failure.
bool run_statements(const char* const* statements, const DbSession& session, std::string* error) {
  const SchemaTypes& types = session.backend->types;
  for (const char* const* s = statements; *s; ++s) {
    std::string statement = *s;
    replace_all(&statement, "@ID", types.id);
    replace_all(&statement, "@INT", types.integer);
    replace_all(&statement, "@REAL", types.real);
    replace_all(&statement, "@BLOB", types.blob);
    if (db_run(session, statement, {}, nullptr, error) != DB_OK) return false;
  }
  return true;
}

// Sets has to whether table has column (any column, when column is null: whether it exists).
bool has_column(const DbSession& session, const char* table, const char* column, bool* has,
                std::string* error) {
  DbRows rows;
  if (db_run(session, session.backend->column_names, {text_param(table)}, &rows, error) != DB_OK) {
    return false;
  }
  *has = false;
  for (const std::vector<std::string>& row : rows) *has = *has || !column || row[0] == column;
  return true;
}

// Version 5's own code: the files of a database that took the first release's version 2 move to
// run_files as version 2 moves them now.
bool move_files_left_in_runs(const DbSession& session, std::string* error) {
  bool left = false;
  return has_column(session, "runs", "file", &left, error) &&
         (!left || run_statements(MOVE_FILES, session, error));
}

// A stored run's public file, whose hash version 6 makes its identity.
struct PublicFile {
  int64_t id;
  std::string public_file;
};
const Column<PublicFile> PUBLIC_FILE_COLUMNS[] = {{"run_id", &PublicFile::id},
                                                  {"public_file", &PublicFile::public_file}};

// Version 6's own code: each distinct public file's hash given to the lowest run that has it.
bool hash_public_files(const DbSession& session, std::string* error) {
  DbRows rows;
  if (db_run(session,
             "SELECT " + column_names(PUBLIC_FILE_COLUMNS) + " FROM run_files ORDER BY run_id", {},
             &rows, error) != DB_OK) {
    return false;
  }
  std::set<std::string> given;
  for (std::vector<std::string>& row : rows) {
    PublicFile run;
    RowCursor cursor{&row};
    read_columns(PUBLIC_FILE_COLUMNS, &cursor, &run);
    const std::string hash = sha256_hex(run.public_file);
    if (!given.insert(hash).second) continue;
    if (db_run(session, "UPDATE runs SET content_hash = $2 WHERE id = $1",
               {int_param(run.id), text_param(hash)}, nullptr, error) != DB_OK) {
      return false;
    }
  }
  return true;
}

// A stored run as version 7 marks it.
struct MarkedRun {
  int64_t id;
  std::string processor;
  double net_zelts, peak_zelts;
  bool hidden;
  std::string public_file;
};
const Column<MarkedRun> MARKED_RUN_COLUMNS[] = {{"id", &MarkedRun::id},
                                                {"processor", &MarkedRun::processor},
                                                {"net_zelts", &MarkedRun::net_zelts},
                                                {"peak_zelts", &MarkedRun::peak_zelts},
                                                {"hidden", &MarkedRun::hidden},
                                                {"public_file", &MarkedRun::public_file}};

/*
** Version 7's own code: each stored run's group and the marks of its own file, then, group by
** group, the unusual mark of each public plausible run against the group's others (at most
** GROUP_SAMPLE_RUNS of them, the latest).
*/
bool mark_stored_runs(const DbSession& session, std::string* error) {
  DbRows rows;
  if (db_run(session,
             "SELECT " + column_names(MARKED_RUN_COLUMNS) +
                 " FROM runs JOIN run_files ON run_id = id ORDER BY id",
             {}, &rows, error) != DB_OK) {
    return false;
  }
  std::map<std::string, std::vector<GroupFigures>> groups;
  for (std::vector<std::string>& row : rows) {
    MarkedRun run;
    RowCursor cursor{&row};
    read_columns(MARKED_RUN_COLUMNS, &cursor, &run);
    const std::string key = processor_group_key(run.processor);
    ResultsData data;
    ParseError parse_error;
    std::vector<RunMark> marks;
    if (parse_results(run.public_file.data(), run.public_file.size(), &data, &parse_error)) {
      marks = own_marks(data, nullptr);
    }
    if (!set_group_and_marks(session, run.id, key, marks, error)) return false;
    if (!run.hidden && !any_implausible(marks)) {
      groups[key].push_back(GroupFigures{run.id, run.net_zelts, run.peak_zelts});
    }
  }
  for (const auto& [key, runs] : groups) {
    for (size_t i = 0; i < runs.size(); ++i) {
      RunMark mark;
      if (!unusual_among(runs, i, &mark)) continue;
      if (!insert_marks(session, runs[i].id, {mark}, error)) return false;
    }
  }
  return true;
}

// Version 9's own code: each distinct model's search key, given to the runs of that model.
bool fill_model_keys(const DbSession& session, std::string* error) {
  DbRows rows;
  if (db_run(session, "SELECT DISTINCT model FROM runs", {}, &rows, error) != DB_OK) return false;
  for (const std::vector<std::string>& row : rows) {
    int64_t key = 0;
    if (!search_key_id(session, search_key(row[0]), &key, error) ||
        db_run(session, "UPDATE runs SET model_key_id = $2 WHERE model = $1",
               {text_param(row[0]), int_param(key)}, nullptr, error) != DB_OK) {
      return false;
    }
  }
  return true;
}

// A stored run as version 13 groups and marks it anew.
struct RegroupedRun {
  int64_t id;
  std::string processor, group_key;
  bool implausible;
  std::string public_file;
};
const Column<RegroupedRun> REGROUPED_RUN_COLUMNS[] = {{"id", &RegroupedRun::id},
                                                      {"processor", &RegroupedRun::processor},
                                                      {"group_key", &RegroupedRun::group_key},
                                                      {"implausible", &RegroupedRun::implausible},
                                                      {"public_file", &RegroupedRun::public_file}};

// The runs version 13 reads at a time, so that an archive of a million runs with their files
// is never held in memory at once.
constexpr int64_t REGROUP_BATCH_RUNS = 1000;

// The machine facts and the kinds of mark carried by the runs whose ids are above after and at
// most last.
struct BatchFacts {
  std::map<int64_t, MachineFacts> facts;
  std::set<std::pair<int64_t, int64_t>> carried;  // run id, mark kind
};

bool read_batch_facts(const DbSession& session, int64_t after, int64_t last, BatchFacts* batch,
                      std::string* error) {
  DbRows facts, kinds;
  const std::vector<Param> range = {int_param(after), int_param(last)};
  if (db_run(session,
             "SELECT run_id, " + column_names(MACHINE_FACT_COLUMNS) +
                 " FROM machine_facts WHERE run_id > $1 AND run_id <= $2",
             range, &facts, error) != DB_OK ||
      db_run(session, "SELECT run_id, kind FROM run_marks WHERE run_id > $1 AND run_id <= $2",
             range, &kinds, error) != DB_OK) {
    return false;
  }
  for (std::vector<std::string>& row : facts) {
    RowCursor cursor{&row, 1};
    MachineFacts read = no_machine_facts();
    read_columns(MACHINE_FACT_COLUMNS, &cursor, &read);
    batch->facts[std::stoll(row[0])] = read;
  }
  for (const std::vector<std::string>& row : kinds) {
    batch->carried.insert({std::stoll(row[0]), std::stoll(row[1])});
  }
  return true;
}

// Groups and marks run anew (regroup_stored_runs) with its facts (null: none) and the kinds of
// mark it carries.
bool regroup_run(const DbSession& session, const RegroupedRun& run, const MachineFacts* facts,
                 const std::set<std::pair<int64_t, int64_t>>& carried, std::string* error) {
  ResultsData data;
  ParseError parse_error;
  const bool parsed =
      parse_results(run.public_file.data(), run.public_file.size(), &data, &parse_error);
  const std::string key =
      run_group_key(processor_group_text(run.processor, facts ? facts->processor_model : ""),
                    parsed ? run_kind(data) : KIND_ONE_COPY);
  std::vector<RunMark> added;
  for (const RunMark& mark : parsed ? own_marks(data, facts) : std::vector<RunMark>{}) {
    if (!carried.count({run.id, mark.kind})) added.push_back(mark);
  }
  const bool implausible = run.implausible || any_implausible(added);
  if (key == run.group_key && implausible == run.implausible && added.empty()) return true;
  return insert_marks(session, run.id, added, error) &&
         change_ranked_run(
             session, run.id, "UPDATE runs SET group_key = $2, implausible = $3 WHERE id = $1",
             {int_param(run.id), text_param(key), int_param(implausible ? 1 : 0)}, nullptr, error);
}

/*
** Version 13's own code: each stored run's group key built again from its texts as they are
** normalised now (lookalike texts joining the group they imitate) and of its kind (runs of
** several copies and clusters apart from one-copy runs), and the marks its file and machine
** facts raise by today's rules that it does not carry (a kind it carries, cleared or not, stays
** as it is), its new group and ranking moved in the kept counts; REGROUP_BATCH_RUNS runs at a
** time. Groups are not judged anew for the unusual mark here: the next run to join each does.
*/
bool regroup_stored_runs(const DbSession& session, std::string* error) {
  for (int64_t after = 0;;) {
    DbRows rows;
    if (db_run(session,
               "SELECT " + column_names(REGROUPED_RUN_COLUMNS) +
                   " FROM runs JOIN run_files ON run_id = id WHERE id > $1 ORDER BY id LIMIT $2",
               {int_param(after), int_param(REGROUP_BATCH_RUNS)}, &rows, error) != DB_OK) {
      return false;
    }
    if (rows.empty()) return true;
    std::vector<RegroupedRun> runs(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      RowCursor cursor{&rows[i]};
      read_columns(REGROUPED_RUN_COLUMNS, &cursor, &runs[i]);
    }
    BatchFacts batch;
    if (!read_batch_facts(session, after, runs.back().id, &batch, error)) return false;
    for (const RegroupedRun& run : runs) {
      const auto found = batch.facts.find(run.id);
      if (!regroup_run(session, run, found == batch.facts.end() ? nullptr : &found->second,
                       batch.carried, error)) {
        return false;
      }
    }
    after = runs.back().id;
  }
}

/*
** Version 14's own code: each run's kind read from its group key (which ends with the kind's
** word, never held elsewhere in a key: see run_group_key), then the runs counted by kind.
*/
bool fill_run_kinds(const DbSession& session, std::string* error) {
  static_assert(int{KIND_ONE_COPY} == int{LIST_ONE_COPY} && int{KIND_COPIES} == int{LIST_COPIES} &&
                int{KIND_CLUSTER} == int{LIST_CLUSTER});
  for (const RunKind kind : {KIND_COPIES, KIND_CLUSTER}) {
    const std::string ending = std::string(1, '%').append(run_group_key("", kind));  // "@copies"
    if (db_run(session, "UPDATE runs SET kind = $1 WHERE group_key LIKE $2",
               {int_param(kind), text_param(ending)}, nullptr, error) != DB_OK) {
      return false;
    }
  }
  return refill_kind_counts(session, error);
}

// One step: its statements, null-ended, then its own code (null: none).
struct SchemaStep {
  const char* const* statements;
  bool (*code)(const DbSession& session, std::string* error);
};

const SchemaStep STEPS[SCHEMA_VERSION] = {
    {VERSION_1, nullptr},
    {VERSION_2, fill_search_keys},
    {VERSION_3, nullptr},
    {VERSION_4, nullptr},
    {VERSION_5, move_files_left_in_runs},
    {VERSION_6, hash_public_files},
    {VERSION_7, mark_stored_runs},
    {VERSION_8, nullptr},
    {VERSION_9, fill_model_keys},
    {VERSION_10, fill_ranked_counts},
    {VERSION_11, nullptr},
    {VERSION_12, nullptr},
    {NO_STATEMENTS, regroup_stored_runs},
    {VERSION_14, fill_run_kinds},
};

// A database at 3 that has the search keys' table took them as its third step (the branch's
// release): the pages' indexes are its fourth.
constexpr int32_t KEYS_RELEASED_AS = 3;
constexpr int32_t PAGES_INDEXES_STEP = 2;
}  // namespace

bool run_schema_step(int32_t version, const DbSession& session, std::string* error) {
  int32_t step = version;
  if (version == KEYS_RELEASED_AS) {
    bool keyed = false;
    if (!has_column(session, "search_keys", nullptr, &keyed, error)) return false;
    if (keyed) step = PAGES_INDEXES_STEP;
  }
  return run_statements(STEPS[step].statements, session, error) &&
         (!STEPS[step].code || STEPS[step].code(session, error));
}
