// The P-copy timed run: P threads time the kernel at once, each in its own work arrays.
#ifndef VANT_PLACEMENT_COPIES_RUN_H
#define VANT_PLACEMENT_COPIES_RUN_H

#include <pthread.h>

#include <cstdint>

#include "clock.h"
#include "run_status.h"

constexpr int32_t COPIES_ALL = 0;  // asked for as "all": one copy per usable core

// Binds the calling thread for copy; returns 0, or the errno value of the refusal.
using BindFn = int (*)(const void* context, int32_t copy);

// Starts a thread running body(argument); returns 0, or an error number as pthread_create does.
using StartFn = int (*)(pthread_t* thread, void* (*body)(void*), void* argument);

// A step that joins this run to the copies of other processes: called by one copy's thread
// while every other copy waits, so at most one thread makes it at a time.
using JoinStepFn = void (*)(void* context);

// Given whether something holds in this process, returns whether it holds in any, so that all
// act on it together. Called like a JoinStepFn.
using AgreeFn = bool (*)(void* context, bool here);

/*
** Optional: each copy's own view of its trials, for finding where a P-copy run's time goes. The
** run fills all but clock and own_fastest's storage.
*/
struct CopiesTimings {
  ClockFn clock;         // read by every copy's thread at once, around its own calls of a trial
  double* own_fastest;   // one entry per copy: its fastest trial per call, as it timed itself
  double spread_most;    // the widest spread over the trials of the copies' own start readings
  double spread_total;   // those spreads summed over the trials made
  double straggle_most;  // the widest spread over the trials of the copies' own end readings
};

// How a P-copy run is made: the copies, the clock it reads and the binding of its threads.
struct CopiesSetup {
  int32_t copies;            // P, one thread each
  ClockFn clock;             // read only between trials, by one thread at a time
  BindFn bind;               // null: the threads run where the system puts them
  const void* bind_context;  // handed to bind
  StartFn start;             // null: pthread_create with the system's default attributes
  // Optional (null: none), for copies in other processes, each handed join_context:
  // agree_refusal once every copy here has its arrays, on whether one was refused; trial_start
  // before each trial's first clock reading, on whether a stop was requested here (it is true
  // when any process stops, and then no process makes the trial); trial_end before its second.
  AgreeFn agree_refusal = nullptr;
  AgreeFn trial_start = nullptr;
  JoinStepFn trial_end = nullptr;
  void* join_context = nullptr;
  CopiesTimings* timings = nullptr;  // null: only the run's own time is taken
};

// What a P-copy run reports besides its time, gap and status.
struct CopiesOutcome {
  int32_t bind_refusals;       // copies whose thread could not be bound and ran unbound
  int32_t first_refused_copy;  // the first of them, -1 when there is none
  int first_refusal_error;     // its errno value
  bool gaps_agree;             // every copy's last gap equals copy 0's
  bool threads_refused;        // the system would not start every thread: the run was refused
};

/*
** Runs setup->copies copies of the kernel at count n at once, one thread each, under the same
** contract as timed_run: each thread binds itself (when setup->bind is given; a refusal is
** counted in *outcome and the copy runs unbound), charges and requests its own three arrays
** (work_bytes(n)); only when every copy got all three does any copy touch them and time. A trial
** starts every copy together and ends when the last one finishes; the clock is read once at
** each end, so a trial's time per call is its wall time over reps. Returns the fastest of
** TRIAL_COUNT trials and leaves copy 0's last gap in *gap. When any copy's array is refused, or
** a thread cannot be started, every array of every copy is released, *status is set to
** STATUS_MEMORY and the result is -2.0; so too when setup->agree_refusal reports a refusal
** elsewhere. memory_in_use is left as it was found. A stop request (stop_request.h) ends the run
** before its next trial, for all copies alike (with setup->trial_start, a stop that it reports
** from any process); the result is then the fastest of the trials made, NO_TRIAL_YET when there
** were none. The threads are started once and joined before the return. With setup->timings,
** each copy also reads its clock just before its first call and just after its last of each
** trial, and the timings are filled from those readings (own_fastest NO_TRIAL_YET, the spreads
** 0, where no trial was made). With one unbound copy the result, *gap and *status are exactly
** timed_run's.
*/
double copies_timed_run(const CopiesSetup* setup, const int32_t* reps, double* gap,
                        const double* grid_width, const double* grid_height,
                        const double* max_whole, const int32_t* n, RunStatus* status,
                        CopiesOutcome* outcome);

#endif
