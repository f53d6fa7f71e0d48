// The store's side of a run's marks: written with the run, read back with it, its processor
// group's runs judged anew for the unusual mark as the group grows, and the text it is named by.
#ifndef VANT_STORE_GROUP_MARKS_H
#define VANT_STORE_GROUP_MARKS_H

#include <cstdint>
#include <string>
#include <vector>

#include "db.h"
#include "standing.h"

// One public plausible run of a group, as the unusual mark compares it.
struct GroupFigures {
  int64_t id;
  double net_zelts, peak_zelts;
};

// Whether any of marks takes its run out of the default ranking (and is not cleared).
bool any_implausible(const std::vector<RunMark>& marks);

// Inserts marks of run id into run_marks, each as raised or cleared but without a note (which
// only store_clear_mark writes); false with error at the first failure.
bool insert_marks(const DbSession& session, int64_t id, const std::vector<RunMark>& marks,
                  std::string* error);

// Sets run id's group key and implausible flag from marks, and inserts marks.
bool set_group_and_marks(const DbSession& session, int64_t id, const std::string& group_key,
                         const std::vector<RunMark>& marks, std::string* error);

/*
** The unusual mark of runs[at] (runs in id order) against the others, at most
** GROUP_SAMPLE_RUNS of them, the latest; false when it raises none.
*/
bool unusual_among(const std::vector<GroupFigures>& runs, size_t at, RunMark* mark);

/*
** Judges anew the unusual mark of group_key's latest GROUP_SAMPLE_RUNS ranked runs (public, not
** implausible), each against the others, runs of the same net and peak figures (one
** measurement sent again as other files) judged as one: the mark is added to a run that raises it
*and has
** none, and taken from a run that no longer raises it; a cleared mark stays as it is, kept and
** never raised again. A mark kept keeps the figure and reason it was raised with. One read of at
** most GROUP_SAMPLE_RUNS rows, a write for each mark that changes. Run in the transaction that
** added a run to the group: it takes the backend's lock on the group first, so that uploads to
** one group judge one after another, each seeing the runs of those before.
*/
bool rejudge_group(const DbSession& session, const std::string& group_key, std::string* error);

/*
** The text run id's group was built from and is named by (processor_group_text): the model name
** in its machine facts when they name one (from_facts set), else processor, its file's
** "Processor" answer.
*/
bool group_text(const DbSession& session, int64_t id, const std::string& processor,
                std::string* text, bool* from_facts, std::string* error);

// The marks of each run of ids (cleared ones included), by kind; appended to marks[i].
bool read_marks(const DbSession& session, const std::vector<int64_t>& ids,
                std::vector<std::vector<RunMark>*> marks, std::string* error);

#endif
