// The P-copy timed run: one thread per copy, started together, timed to the last one's finish.
#include "copies_run.h"

#include <pthread.h>

#include <barrier>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "budget.h"
#include "kernel.h"
#include "stop_request.h"
#include "timed_run.h"
#include "trial_log.h"

namespace {
struct SharedRun;

// Two cache lines: each copy's record apart from every other's, the adjacent-line prefetcher
// (which fetches lines in pairs) included, so that no copy's writes slow another's reads.
constexpr size_t COPY_ALIGNMENT = 128;

// One copy: its thread, its work arrays and what it found.
struct alignas(COPY_ALIGNMENT) Copy {
  SharedRun* run;
  int32_t index;
  pthread_t thread;
  Subinterval* records;
  double* error_queue;
  int32_t* index_queue;
  bool refused;      // the budget or the heap refused one of its arrays
  int bind_error;    // 0, or the errno value of a refused binding
  double gap;        // its last kernel call's result
  RunStatus status;  // its kernel calls' status
  double own_start;  // this trial's readings of the timings' clock, when there are timings
  double own_end;
};

// The steps taken once all copies have arrived, by the last one to arrive.
struct ReadyStep {
  SharedRun* run;
  void operator()() noexcept;
};
struct StartStep {
  SharedRun* run;
  void operator()() noexcept;
};
struct EndStep {
  SharedRun* run;
  void operator()() noexcept;
};

// What all copies of one run share.
struct SharedRun {
  const CopiesSetup* setup;
  const int32_t* reps;
  const double* grid_width;
  const double* grid_height;
  const double* max_whole;
  const int32_t* n;
  WorkBytes bytes;
  std::vector<Copy> copies;
  std::mutex budget_lock;  // the budget's counters are process-wide and unguarded
  std::barrier<ReadyStep> ready;
  std::barrier<StartStep> start;
  std::barrier<EndStep> end;
  bool start_failed = false;  // a thread could not be started
  bool agreed = false;        // the ready step has asked the other processes
  bool refused = false;       // set by the ready step: no copy may time
  bool stopped = false;       // set by the start step: a stop was requested, no more trials
  int32_t trials_made = 0;
  double trial_start = 0;
  double fastest = NO_TRIAL_YET;

  SharedRun(const CopiesSetup* setup_, std::ptrdiff_t count)
      : setup(setup_),
        ready(count, ReadyStep{this}),
        start(count, StartStep{this}),
        end(count, EndStep{this}) {}
};

void ReadyStep::operator()() noexcept {
  bool refused = run->start_failed;
  for (const Copy& copy : run->copies) refused = refused || copy.refused;
  const CopiesSetup* setup = run->setup;
  if (setup->agree_refusal != nullptr) refused = setup->agree_refusal(setup->join_context, refused);
  run->refused = refused;
  run->agreed = true;
}

void StartStep::operator()() noexcept {
  const CopiesSetup* setup = run->setup;
  const bool stop = stop_requested();  // between trials only, so no trial's timing is disturbed
  // Other processes wait here whatever this one found: they learn it, and it learns theirs.
  run->stopped =
      setup->trial_start != nullptr ? setup->trial_start(setup->join_context, stop) : stop;
  if (run->stopped) return;
  run->trial_start = setup->clock();
}

// Folds the copies' own readings of the trial just ended into timings.
void note_own_times(const SharedRun& run, CopiesTimings* timings) {
  const Copy& first = run.copies[0];
  double earliest_start = first.own_start, latest_start = first.own_start;
  double earliest_end = first.own_end, latest_end = first.own_end;
  for (const Copy& copy : run.copies) {
    earliest_start = copy.own_start < earliest_start ? copy.own_start : earliest_start;
    latest_start = copy.own_start > latest_start ? copy.own_start : latest_start;
    earliest_end = copy.own_end < earliest_end ? copy.own_end : earliest_end;
    latest_end = copy.own_end > latest_end ? copy.own_end : latest_end;
    double& fastest = timings->own_fastest[copy.index];
    const double t = (copy.own_end - copy.own_start) / static_cast<double>(*run.reps);
    if (t < fastest) fastest = t;
  }
  const double spread = latest_start - earliest_start;
  const double straggle = latest_end - earliest_end;
  timings->spread_total += spread;
  if (spread > timings->spread_most) timings->spread_most = spread;
  if (straggle > timings->straggle_most) timings->straggle_most = straggle;
}

void EndStep::operator()() noexcept {
  if (run->setup->trial_end != nullptr) run->setup->trial_end(run->setup->join_context);
  const double t = (run->setup->clock() - run->trial_start) / static_cast<double>(*run->reps);
  log_trial(t);
  if (t < run->fastest) run->fastest = t;  // a NaN never compares less
  ++run->trials_made;
  if (run->setup->timings != nullptr) note_own_times(*run, run->setup->timings);
}

// One copy's life: bind, obtain, wait for all, touch its pages, time the trials, release.
void* copy_main(void* argument) {
  Copy& copy = *static_cast<Copy*>(argument);
  SharedRun& run = *copy.run;
  if (run.setup->bind != nullptr)
    copy.bind_error = run.setup->bind(run.setup->bind_context, copy.index);
  {
    const std::lock_guard<std::mutex> hold(run.budget_lock);
    copy.records = static_cast<Subinterval*>(budget_obtain(run.bytes.records));
    copy.error_queue = static_cast<double*>(budget_obtain(run.bytes.errors));
    copy.index_queue = static_cast<int32_t*>(budget_obtain(run.bytes.indices));
  }
  copy.refused =
      copy.records == nullptr || copy.error_queue == nullptr || copy.index_queue == nullptr;
  run.ready.arrive_and_wait();  // every copy charged and requested before any is tested

  if (!run.refused) {
    // First touch by this thread, so the pages sit on its own NUMA node.
    std::memset(static_cast<void*>(copy.records), 0, static_cast<size_t>(run.bytes.records));
    std::memset(copy.error_queue, 0, static_cast<size_t>(run.bytes.errors));
    std::memset(copy.index_queue, 0, static_cast<size_t>(run.bytes.indices));
    const int32_t calls = *run.reps;
    CopiesTimings* timings = run.setup->timings;
    // The calls write into this thread's own stack, never into the shared copy records.
    double gap = copy.gap;
    RunStatus status = copy.status;
    for (int32_t trial = 0; trial < TRIAL_COUNT; ++trial) {
      run.start.arrive_and_wait();
      if (run.stopped) break;  // every copy sees the same flag, so none waits at the end
      if (timings != nullptr) copy.own_start = timings->clock();
      for (int32_t call = 0; call < calls; ++call) {
        gap = hierarchical_integrate(run.grid_width, run.grid_height, run.max_whole, run.n,
                                     copy.records, copy.error_queue, copy.index_queue, &status);
      }
      if (timings != nullptr) copy.own_end = timings->clock();
      run.end.arrive_and_wait();
    }
    copy.gap = gap;
    copy.status = status;
  }

  const std::lock_guard<std::mutex> hold(run.budget_lock);
  budget_release(copy.records, run.bytes.records);
  budget_release(copy.error_queue, run.bytes.errors);
  budget_release(copy.index_queue, run.bytes.indices);
  return nullptr;
}

// Fills outcome from the copies' bindings and gaps.
void report(const SharedRun& run, CopiesOutcome* outcome) {
  *outcome = CopiesOutcome{0, -1, 0, true, run.start_failed};
  for (const Copy& copy : run.copies) {
    if (copy.gap != run.copies[0].gap) outcome->gaps_agree = false;
    if (copy.bind_error == 0) continue;
    if (outcome->bind_refusals++ == 0) {
      outcome->first_refused_copy = copy.index;
      outcome->first_refusal_error = copy.bind_error;
    }
  }
}
}  // namespace

double copies_timed_run(const CopiesSetup* setup, const int32_t* reps, double* gap,
                        const double* grid_width, const double* grid_height,
                        const double* max_whole, const int32_t* n, RunStatus* status,
                        CopiesOutcome* outcome) {
  *outcome = CopiesOutcome{0, -1, 0, true, false};
  if (*n < 1 || setup->copies < 1) {  // no count below 1 can hold the kernel's first record
    *status = STATUS_MEMORY;
    return TIMED_RUN_REFUSED;
  }
  SharedRun run(setup, setup->copies);
  run.reps = reps;
  run.grid_width = grid_width;
  run.grid_height = grid_height;
  run.max_whole = max_whole;
  run.n = n;
  run.bytes = work_bytes(*n);
  run.copies.assign(static_cast<size_t>(setup->copies),
                    Copy{&run, 0, {}, nullptr, nullptr, nullptr, false, 0, 0.0, STATUS_OK, 0, 0});
  if (setup->timings != nullptr) {
    CopiesTimings* timings = setup->timings;
    for (int32_t k = 0; k < setup->copies; ++k) timings->own_fastest[k] = NO_TRIAL_YET;
    timings->spread_most = timings->spread_total = timings->straggle_most = 0;
  }

  int32_t started = 0;
  for (; started < setup->copies; ++started) {
    Copy& copy = run.copies[static_cast<size_t>(started)];
    copy.index = started;
    const int refused = setup->start != nullptr
                            ? setup->start(&copy.thread, copy_main, &copy)
                            : pthread_create(&copy.thread, nullptr, copy_main, &copy);
    if (refused != 0) break;
  }
  if (started < setup->copies) {
    run.start_failed = true;
    for (int32_t missing = started; missing < setup->copies; ++missing) run.ready.arrive_and_drop();
    // Without a thread the ready step may not run, yet the other processes wait to agree.
    if (started == 0 && !run.agreed && setup->agree_refusal != nullptr)
      setup->agree_refusal(setup->join_context, true);
  }
  for (int32_t k = 0; k < started; ++k)
    pthread_join(run.copies[static_cast<size_t>(k)].thread, nullptr);

  report(run, outcome);
  if (run.refused) {
    *status = STATUS_MEMORY;
    return TIMED_RUN_REFUSED;
  }
  if (*reps > 0 && run.trials_made > 0) {  // as timed_run: only where the kernel was called
    *gap = run.copies[0].gap;
    *status = run.copies[0].status;
  }
  return run.fastest;
}
