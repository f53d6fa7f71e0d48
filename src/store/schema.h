// The archive's tables, as the steps that bring a database from one version to the next.
#ifndef VANT_SCHEMA_H
#define VANT_SCHEMA_H

#include <cstdint>
#include <string>

/*
** Version 1: the runs, each with its file as sent, its public file, its withdraw token's hash
** and the figures and answers the list shows. Version 2: the files and the verification report
** in a table of their own (run_files), and the search keys of the processor and operating
** system, filled from every stored run by the step's own code. Version 3: the indexes of the
** leaderboard's order by peak figure and of one machine's runs. Version 4: the distinct search
** keys in a table of their own (search_keys), each run referring to its two. Version 5: every
** database a release left brought to one shape (files out of runs, indexes as they are now).
** Version 6: each run known by the hash of its public file, recomputed by the step's own code.
** Version 7: each run's processor group and the marks its figures raise (run_marks), filled by
** the step's own code, and implausible runs kept out of the default lists by every index.
** Version 8: the machine facts vant-submit sent beside a run, in a table of their own
** (machine_facts).
** Version 9: the model's search key, filled by the step's own code, and the indexes of the
** order by kernels run at once and of each processor text's best run.
** Version 10: the counts of ranked runs by net figure, for all runs and each processor group
** (ranked_counts), filled by the step's own code and kept by every change of a run since.
** Version 11: the hashes of the public files of runs the administrator deleted (deleted_files),
** so that such a file sent again is refused.
** Version 12: a cleared mark keeps the administrator's note on what was done (cleared_note).
** Version 13: every stored run's processor group built again from its normalised texts and its
** kind, and the marks today's rules raise that it lacks, by the step's own code (no change of
** shape).
** Version 14: each run's kind (one copy, several copies, a cluster) in a column of its own, read
** from its group's key, with an index of each kind's ranked runs by net figure, and the ranked
** runs counted by kind in ranked_counts, by the step's own code.
*/
constexpr int32_t SCHEMA_VERSION = 14;

// How a backend spells the column types the schema uses.
struct SchemaTypes {
  const char* id;       // a 64-bit key the database assigns, never reused
  const char* integer;  // 64-bit
  const char* real;     // IEEE double
  const char* blob;     // any bytes
};

struct DbSession;

/*
** Runs the step that brings a database at version (0 to SCHEMA_VERSION - 1) to the next, inside
** the caller's transaction: its statements in the backend's types, then its own code, if any.
** False with error at the first that fails. A released step never changes: databases in the
** field took it as it is.
*/
bool run_schema_step(int32_t version, const DbSession& session, std::string* error);

#endif
