// A run's marks written and read back, its group's runs judged anew for the unusual mark.
#include "group_marks.h"

#include <map>
#include <utility>

#include "columns.h"
#include "processor_group.h"
#include "run_marks.h"
#include "store.h"

namespace {
// A mark as run_marks keeps it.
struct StoredMark {
  int64_t run_id;
  // A MarkKind held as an integer, since Field has no enum type; read_marks casts it back.
  int64_t kind;
  bool implausible;
  double figure, threshold;
  std::string reason;
  bool cleared;
  std::string cleared_by;
  int64_t cleared_at;
  std::string cleared_note;
};
const Column<StoredMark> MARK_COLUMNS[] = {
    {"run_id", &StoredMark::run_id},           {"kind", &StoredMark::kind},
    {"implausible", &StoredMark::implausible}, {"figure", &StoredMark::figure},
    {"threshold", &StoredMark::threshold},     {"reason", &StoredMark::reason},
    {"cleared", &StoredMark::cleared},         {"cleared_by", &StoredMark::cleared_by},
    {"cleared_at", &StoredMark::cleared_at}};
// Read after MARK_COLUMNS, never inserted: a mark goes in as raised, and version 7's code
// inserts marks into its table before version 11 adds the note.
const Column<StoredMark> NOTE_COLUMNS[] = {{"cleared_note", &StoredMark::cleared_note}};

// A ranked run of a group as rejudge_group reads it, with its unusual mark's state.
struct JudgedRun {
  int64_t id;
  double net_zelts, peak_zelts;
  // The LEFT JOIN gives NULL for a run without the mark, which COALESCE turns into -1; 0 is a
  // standing mark, 1 a cleared one.
  int64_t unusual;  // NO_MARK, or the mark's cleared flag
};
// Must equal the -1 written in the COALESCE below, and stay apart from 0 and 1, the values of
// cleared.
constexpr int64_t NO_MARK = -1;
// Expressions over the group's sample joined to its unusual marks (rejudge_group's query).
const Column<JudgedRun> JUDGED_RUN_COLUMNS[] = {{"sample.id", &JudgedRun::id},
                                                {"net_zelts", &JudgedRun::net_zelts},
                                                {"peak_zelts", &JudgedRun::peak_zelts},
                                                {"COALESCE(cleared, -1)", &JudgedRun::unusual}};
}  // namespace

// A cleared mark no longer counts. The result is stored as the run's implausible column, which
// keeps a run out of rejudge_group's sample.
bool any_implausible(const std::vector<RunMark>& marks) {
  for (const RunMark& mark : marks) {
    if (mark.implausible && !mark.cleared) return true;
  }
  return false;
}

// Inserts one row per mark and stops at the first failure; the rows before it are undone only by
// the caller's rollback.
bool insert_marks(const DbSession& session, int64_t id, const std::vector<RunMark>& marks,
                  std::string* error) {
  for (const RunMark& m : marks) {
    // Filled by position, so the values follow the order of StoredMark's fields. The empty last
    // one is the note, which is not inserted.
    const StoredMark stored{id,       m.kind,    m.implausible, m.figure,     m.threshold,
                            m.reason, m.cleared, m.cleared_by,  m.cleared_at, {}};
    std::vector<Param> params;
    // The text parameters are views into stored, which therefore has to outlive the db_run call.
    append_params(MARK_COLUMNS, stored, &params);
    // The nine placeholders match MARK_COLUMNS entry for entry: a column added there needs a $10
    // here.
    if (db_run(session,
               "INSERT INTO run_marks (" + column_names(MARK_COLUMNS) +
                   ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
               params, nullptr, error) != DB_OK) {
      return false;
    }
  }
  return true;
}

bool set_group_and_marks(const DbSession& session, int64_t id, const std::string& group_key,
                         const std::vector<RunMark>& marks, std::string* error) {
  // The flag is worked out from the same marks that are inserted next, so the two agree as long as
  // both statements are in one transaction.
  return db_run(session, "UPDATE runs SET group_key = $2, implausible = $3 WHERE id = $1",
                {int_param(id), text_param(group_key), int_param(any_implausible(marks) ? 1 : 0)},
                nullptr, error) == DB_OK &&
         insert_marks(session, id, marks, error);
}

bool unusual_among(const std::vector<GroupFigures>& runs, size_t at, RunMark* mark) {
  std::vector<double> nets, peaks;
  // Walks from the back, so the last runs are preferred. The run at is skipped without being
  // counted: of 5 runs with at = 3, it takes 4, 2, 1, 0, or fewer if the limit is reached.
  for (size_t i = runs.size(); i-- > 0 && static_cast<int64_t>(nets.size()) < GROUP_SAMPLE_RUNS;) {
    if (i == at) continue;
    nets.push_back(runs[i].net_zelts);
    peaks.push_back(runs[i].peak_zelts);
  }
  return unusual_mark(runs[at].net_zelts, runs[at].peak_zelts, nets, peaks, mark);
}

// Appends the marks of ids[i] to *marks[i], in order of kind. The ids must be distinct, as by_id
// keeps one vector for each.
bool read_marks(const DbSession& session, const std::vector<int64_t>& ids,
                std::vector<std::vector<RunMark>*> marks, std::string* error) {
  // Without ids the query would read IN (), which PostgreSQL refuses as a syntax error.
  if (ids.empty()) return true;
  std::string list;
  std::vector<Param> params;
  std::map<int64_t, std::vector<RunMark>*> by_id;
  for (size_t i = 0; i < ids.size(); ++i) {
    // Three ids give "$1, $2, $3", numbered from 1 in step with params.
    list.append(i == 0 ? "$" : ", $").append(std::to_string(i + 1));
    params.push_back(int_param(ids[i]));
    by_id[ids[i]] = marks[i];
  }
  DbRows rows;
  if (db_run(session,
             "SELECT " + column_names(MARK_COLUMNS) + ", " + column_names(NOTE_COLUMNS) +
                 " FROM run_marks WHERE run_id IN (" + list + ") ORDER BY run_id, kind",
             params, &rows, error) != DB_OK) {
    return false;
  }
  for (std::vector<std::string>& row : rows) {
    StoredMark m;
    RowCursor cursor{&row};
    read_columns(MARK_COLUMNS, &cursor, &m);
    // The cursor carries on where MARK_COLUMNS left it, at cell 9, so the reads must follow the
    // order of the SELECT list.
    read_columns(NOTE_COLUMNS, &cursor, &m);
    by_id[m.run_id]->push_back(RunMark{static_cast<MarkKind>(m.kind), m.implausible, m.figure,
                                       m.threshold, m.reason, m.cleared, m.cleared_by, m.cleared_at,
                                       m.cleared_note});
  }
  return true;
}

// Judges the group's newest visible, plausible runs against one another, then adds or removes
// unusual marks where the verdict differs from what is stored. It writes several rows, so it
// belongs inside a write transaction.
bool rejudge_group(const DbSession& session, const std::string& group_key, std::string* error) {
  const char* lock = session.backend->lock_group;
  DbRows rows;
  // The lock is taken before the sample is read, so that two uploads do not judge the group side
  // by side. The mark's kind is tested in the join's ON, not in a WHERE, which would drop the runs
  // that have no unusual mark yet.
  if ((lock && db_run(session, lock, {text_param(group_key)}, nullptr, error) != DB_OK) ||
      db_run(session,
             "SELECT " + column_names(JUDGED_RUN_COLUMNS) +
                 " FROM (SELECT id, net_zelts, peak_zelts FROM runs WHERE group_key = $1"
                 " AND hidden = 0 AND implausible = 0 ORDER BY id DESC LIMIT $2) AS sample"
                 " LEFT JOIN run_marks ON run_id = sample.id AND kind = $3",
             {text_param(group_key), int_param(GROUP_SAMPLE_RUNS), int_param(MARK_UNUSUAL)}, &rows,
             error) != DB_OK) {
    return false;
  }
  // Runs of the same figures are one measurement sent again as other files (a new date, other
  // answers): judged once, so that copies never clear the first's mark nor outvote the group.
  std::vector<JudgedRun> judged(rows.size());
  std::vector<double> nets, peaks;
  std::map<std::pair<double, double>, size_t> measurements;  // figures -> their place in nets
  std::vector<size_t> measurement_of(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    RowCursor cursor{&rows[i]};
    read_columns(JUDGED_RUN_COLUMNS, &cursor, &judged[i]);
    const auto figures = std::make_pair(judged[i].net_zelts, judged[i].peak_zelts);
    // nets.size() is the place the figures will take if they are new; for known ones emplace
    // changes nothing and returns the earlier place. Figures (10, 12), (10, 12), (11, 13) give
    // nets {10, 11} and measurement_of {0, 0, 1}.
    const auto [at, added] = measurements.emplace(figures, nets.size());
    if (added) {
      nets.push_back(figures.first);
      peaks.push_back(figures.second);
    }
    measurement_of[i] = at->second;
  }
  const std::vector<std::optional<RunMark>> marks = unusual_marks_among(nets, peaks);
  for (size_t i = 0; i < judged.size(); ++i) {
    // Every copy of a measurement gets that measurement's verdict.
    const std::optional<RunMark>& mark = marks[measurement_of[i]];
    // A run that has the mark already is left alone: a cleared mark is not raised again, and a
    // standing one keeps the figures it was raised with.
    if (mark && judged[i].unusual == NO_MARK) {
      if (!insert_marks(session, judged[i].id, {*mark}, error)) return false;
    } else if (!mark && judged[i].unusual == 0) {
      // Only a standing mark is removed; a cleared one stays, with the record of who cleared it.
      // The statement tests cleared itself, so it holds even if the mark was cleared after the
      // sample was read.
      if (db_run(session, "DELETE FROM run_marks WHERE run_id = $1 AND kind = $2 AND cleared = 0",
                 {int_param(judged[i].id), int_param(MARK_UNUSUAL)}, nullptr, error) != DB_OK) {
        return false;
      }
    }
  }
  return true;
}

bool group_text(const DbSession& session, int64_t id, const std::string& processor,
                std::string* text, bool* from_facts, std::string* error) {
  DbRows rows;
  if (db_run(session, "SELECT processor_model FROM machine_facts WHERE run_id = $1",
             {int_param(id)}, &rows, error) != DB_OK) {
    return false;
  }
  // A run with no facts row and one whose model is NULL both give an empty model, since a NULL
  // cell is read as empty.
  const std::string model = rows.empty() ? std::string() : rows[0][0];
  *text = processor_group_text(processor, model);
  *from_facts = !processor_group_key(model).empty();  // as processor_group_text chooses
  return true;
}
