// Each trial's time per call, which a timed run otherwise folds into its fastest: kept on request.
#ifndef VANT_TRIAL_LOG_H
#define VANT_TRIAL_LOG_H

#include <cstdint>

#include "timed_run.h"

// The trials of one timed run, in the order made.
struct TrialLog {
  double seconds[TRIAL_COUNT];  // time per call of each trial
  int32_t count;                // trials made, 0 to TRIAL_COUNT
};

/*
** Empties log and has every later trial of every timed run (one copy's or many copies' at once)
** recorded in it, until stop_trial_log. Only the process's one measuring thread calls these;
** no timed run may be under way.
*/
void start_trial_log(TrialLog* log);
void stop_trial_log();

// Records one trial's time per call in the log started, if any, while it has room.
void log_trial(double seconds_per_call);

#endif
