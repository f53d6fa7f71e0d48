// The tests' portable support: streams and captured output, files and folders, the clock, fixtures.
#ifndef VANT_TESTS_SUPPORT_H
#define VANT_TESTS_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "flow.h"
#include "passes.h"
#include "results_file.h"
#include "run_status.h"

// A temporary stream holding text, positioned at its start.
FILE* stream_with(const std::string& text);

// Everything written to stream so far (it stays open).
std::string contents_of(FILE* stream);

// What a scripted timed run answers for one call.
struct ScriptedRun {
  double time;
  double gap;
  RunStatus status;
};

// The script: a function of (n, call number) and the calls made so far.
struct TimedRunScript {
  std::function<ScriptedRun(int32_t n, int32_t call)> answer;
  std::vector<int32_t> counts;  // n of each call, in order
  std::vector<int32_t> reps;    // reps of each call, in order
};
extern TimedRunScript script;

// A clock that steps by clock_step seconds (a millisecond unless set) at every reading;
// clock_readings counts them. reset_clock starts it again from 0 with the given step, so that
// a run's readings do not depend on the runs before it.
extern int64_t clock_readings;
extern double clock_step;
double stepping_clock();
void reset_clock(double step = 0.001);

// A TimedRunFn that follows script: sets gap and status like the real one and returns the time.
double scripted_timed_run(const int32_t* reps, double* gap, const double* grid_width,
                          const double* grid_height, const double* max_whole, const int32_t* n,
                          RunStatus* status);

// The plan of one kernel per run timed by scripted_timed_run.
const RunPlan* scripted_plan();

// A harness whose runs are scripted_timed_run's, kernels at a time, on grid.
Harness scripted_harness(GridFigures grid, int32_t kernels = 1);

/*
** Sets the memory budget's counters for the guard's lifetime and puts back what they held
** before, so that no test leaves a limit or a charge behind for the next.
*/
class BudgetGuard {
 public:
  explicit BudgetGuard(uint64_t limit, uint64_t in_use = 0);
  ~BudgetGuard();
  BudgetGuard(const BudgetGuard&) = delete;
  BudgetGuard& operator=(const BudgetGuard&) = delete;

 private:
  uint64_t saved_limit_;
  uint64_t saved_in_use_;
};

// What print writes to the stream it is given: the one way the tests capture output.
std::string printed_by(const std::function<void(FILE* out)>& print);

// What write writes to the results file it is given, read back byte for byte.
std::string written_by(const std::function<void(ResultsFile* results)>& write);

// The banner as print_banner prints it.
std::string banner_text();

// The probe's report for double and 32-bit int, byte for byte.
extern const std::string PROBE_REPORT;

// The questionnaire's fourteen prompts in order, the question before them, and the closing line.
extern const char* const QUESTION_PROMPTS[14];
extern const char* const SUBMIT_PROMPT;
extern const char* const CLOSING_LINE;

// The fourteen prompts as shown one after another, and the thanks after the last answer.
std::string question_prompts_text();
std::string thanks_text();

// The 18 trailer lines holding these fourteen answers and the net figure as printed.
std::string trailer(const std::vector<std::string>& answers, const std::string& net);

// The console after an accepted submission: every prompt, the thanks and the closing line.
std::string submission_console();

// The bytes of the file at path; empty unless it is a regular file (/dev/full never ends).
std::string file_contents(const std::string& path);

// Writes bytes as the whole of the file at path.
void write_file(const std::string& path, const std::string& bytes);

// A folder of its own under the system's temporary folder, removed with its contents at exit.
std::string fresh_folder();

#endif
