// The store's side of a run's marks: written with the run, read back with it, and the figures of
// its processor group that the unusual mark is judged against.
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

// Inserts marks of run id into run_marks; false with error at the first failure.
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

// The marks of each run of ids (cleared ones included), by kind; appended to marks[i].
bool read_marks(const DbSession& session, const std::vector<int64_t>& ids,
                std::vector<std::vector<RunMark>*> marks, std::string* error);

#endif
