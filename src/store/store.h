// The archive's storage: runs kept in SQLite or PostgreSQL behind one set of functions.
#ifndef VANT_STORE_H
#define VANT_STORE_H

#include <cstdint>
#include <string>
#include <vector>

#include "run_records.h"

struct Store;  // a database and its pool of connections; share one among threads

enum StoreStatus : int32_t {
  STORE_OK = 0,
  STORE_NOT_FOUND = 1,
  STORE_DUPLICATE = 2,  // of store_add_run: the file was stored before; the id is that run's
  STORE_ERROR = 3,
};

/*
** When a SQLite archive's commit is on disk. Both keep every acknowledged run through a killed
** or crashed server, the log being in the system's file cache before the answer; they differ
** on a power cut. COMMIT_SYNC_NORMAL syncs the log at checkpoints: a power cut may lose the
** last moments' runs (never leaving a half one). COMMIT_SYNC_FULL syncs it at every commit.
** A PostgreSQL archive keeps its server's own settings.
*/
enum CommitSync : int32_t { COMMIT_SYNC_NORMAL = 0, COMMIT_SYNC_FULL = 1 };

// What a store is opened for.
enum StoreUse : int32_t {
  // A server: one at a time on a SQLite file (any number on PostgreSQL); its first start makes
  // a new SQLite database.
  STORE_SERVE = 0,
  STORE_TOOL = 1,  // anything else, beside a server or alone: the SQLite file must exist
};

/*
** Opens target (a SQLite file path, or a postgresql:// URI) for use, with at most connections
** open at once, and brings its schema to SCHEMA_VERSION in place, one transaction per step, one
** process at a time. A new SQLite file is made readable and writable by its owner alone; an
** existing one that others may read keeps its mode, with a warning logged on stderr. Null
** with error on failure, when use is STORE_TOOL and the SQLite file does not exist, or when use
** is STORE_SERVE and another process serves the same SQLite file.
*/
Store* store_open(const std::string& target, StoreUse use, int32_t connections, CommitSync sync,
                  std::string* error);
void store_close(Store* store);

/*
** Whether target, a postgresql:// URI, names a password (user:password@ or ?password=), which a
** command line would show every user of the machine (ps); false for a SQLite path.
*/
bool store_target_holds_password(const std::string& target);

// The backend's name ("SQLite" or "PostgreSQL") and the schema version found on opening.
const char* store_backend(const Store* store);
int32_t store_found_version(const Store* store);

/*
** Adds run in one transaction; STORE_DUPLICATE with the existing id when its hash is stored.
** In the same transaction, the unusual marks of its group's latest runs, it among them, are
** judged anew against the group as it now stands (its own marks are run->marks).
** Like every call that changes runs, STORE_ERROR saying why when a SQLite database's file was
** deleted or replaced after opening (what it wrote would be lost); the first such refusal also
** writes the reason on stderr.
*/
StoreStatus store_add_run(Store* store, const NewRun* run, int64_t* id, std::string* error);

/*
** Adds the count runs in one transaction, all or none (a seeding of many runs commits once, not
** once a run); statuses and ids receive each one's, as store_add_run gives them.
*/
StoreStatus store_add_runs(Store* store, const NewRun* runs, size_t count,
                           std::vector<StoreStatus>* statuses, std::vector<int64_t>* ids,
                           std::string* error);

// STORE_OK when a run whose file had hash was deleted; STORE_NOT_FOUND when none was.
StoreStatus store_find_deleted(Store* store, const std::string& hash, std::string* error);

// The id of the run whose file has hash; STORE_NOT_FOUND when there is none.
StoreStatus store_find_hash(Store* store, const std::string& hash, int64_t* id, std::string* error);

// One page of runs in query's order and the number of runs that match in all.
StoreStatus store_list_runs(Store* store, const ListQuery* query, std::vector<RunSummary>* runs,
                            int64_t* total, std::string* error);

/*
** The public runs whose model and processor are exactly model and processor (the same machine),
** newest first, at most limit of them; more is set when there are others beyond those.
*/
StoreStatus store_machine_runs(Store* store, const std::string& model, const std::string& processor,
                               int64_t limit, std::vector<RunSummary>* runs, bool* more,
                               std::string* error);

/*
** One run's summary, public file and verification report; STORE_NOT_FOUND for no such run or,
** unless with_hidden, a hidden one.
*/
StoreStatus store_get_run(Store* store, int64_t id, bool with_hidden, RunSummary* summary,
                          std::string* public_file, std::string* verification, std::string* error);

/*
** The most runs of a group an unusual mark is judged against and the group's chart shows: the
** latest ones. A median over a thousand runs hardly moves with more, and reading them costs
** an upload and a page a few milliseconds however large the group grows.
*/
constexpr int64_t GROUP_SAMPLE_RUNS = 1000;

/*
** Where run id stands: its rank among all public runs that are not implausible and among those
** of its processor group (0 when it is not ranked itself: hidden or implausible), the group's
** net figures (its latest GROUP_SAMPLE_RUNS runs), and its marks. The counts are the kept ones
** of its net figure's neighbourhood and above, plus its own neighbourhood's runs above it read
** from an index: never a count of every run. STORE_NOT_FOUND for no such run.
*/
StoreStatus store_read_standing(Store* store, int64_t id, RunStanding* standing,
                                std::string* error);

/*
** Clears run id's mark of kind, keeping who cleared it, when (seconds since 1970, UTC) and the
** administrator's note on what was done (may be empty); a mark cleared already keeps its first
** record. The run rejoins the default ranking when no other implausible mark is left uncleared.
** STORE_NOT_FOUND when the run has no such mark. Refuses a replaced SQLite file as
** store_add_run does.
*/
StoreStatus store_clear_mark(Store* store, int64_t id, MarkKind kind, const std::string& who,
                             int64_t when, const std::string& note, std::string* error);

/*
** The machine facts vant-submit sent beside run id (hidden or not: the caller decides who may
** see them); STORE_NOT_FOUND, *facts knowing nothing, when none were sent or there is no such
** run.
*/
StoreStatus store_machine_facts(Store* store, int64_t id, MachineFacts* facts, std::string* error);

// The file as sent, private answers included, for the administrator.
StoreStatus store_get_original(Store* store, int64_t id, std::string* file, std::string* error);

// The hash of the run's withdraw token.
StoreStatus store_withdraw_hash(Store* store, int64_t id, std::string* hash, std::string* error);

// How a run is deleted: withdrawn by its sender, who may send its file again, or by the
// administrator, for good: its file's hash is kept, and the file refused (store_find_deleted).
enum RunDeletion : int32_t { RUN_WITHDRAWN, RUN_DELETED_FOR_GOOD };

// Each refuses a SQLite file deleted or replaced after opening, as store_add_run does.
StoreStatus store_delete_run(Store* store, int64_t id, RunDeletion how, std::string* error);
StoreStatus store_set_hidden(Store* store, int64_t id, bool hidden, std::string* error);

// Every run's private answers and whether it is hidden, in id order.
StoreStatus store_personal_fields(Store* store, std::vector<PersonalFields>* fields,
                                  std::string* error);

/*
** A consistent copy of a SQLite database at destination (a new file, readable and writable by
** its owner alone, or an empty one, its mode kept), taken while others write; a file with
** anything in it is never overwritten: STORE_ERROR saying so in words. PostgreSQL has its own
** tool for that (pg_dump): STORE_ERROR saying so.
*/
StoreStatus store_backup(Store* store, const std::string& destination, std::string* error);

// How a gathering of the planner's statistics holds a SQLite database's writer.
enum StatisticsPace : int32_t {
  STATISTICS_AT_ONCE = 0,   // throughout: 0.3 s at 200,000 runs, for a server not yet serving
  STATISTICS_STEPWISE = 1,  // one index at a time: an upload beside it waits for one at most
};

/*
** Gathers the statistics the query planner chooses its plans by (ANALYZE: every entry of
** every index on SQLite, a sample PostgreSQL takes whatever pace says, never stopping reads or
** writes); the connections open now are replaced as they are handed back, so that every call
** plans with them. Without statistics SQLite reads every run for a search of a few. A server
** gathers them at once at its start, an import stepwise after its files, and a SQLite store
** stepwise again as its runs grow (store_handle.h; PostgreSQL's autovacuum does that itself).
*/
StoreStatus store_gather_statistics(Store* store, StatisticsPace pace, std::string* error);

/*
** Has every connection read the statistics anew as it is next handed back (a SQLite connection
** reads them once, on opening): those another process gathered, an import, reach this one's
** plans. Nothing on PostgreSQL, whose every plan reads the latest, nor on a SQLite file
** deleted or replaced after opening (whose connections stay as they are).
*/
void store_reread_statistics(Store* store);

// The search key of a text: its ASCII letters in lower case, every other byte as it is.
std::string search_key(const std::string& text);

#endif
