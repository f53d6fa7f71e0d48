// The log of each trial's time per call: a process-wide pointer that timed runs write through.
#include "trial_log.h"

namespace {
TrialLog* active_log = nullptr;  // null: trials are not recorded, the usual case
}  // namespace

void start_trial_log(TrialLog* log) {
  log->count = 0;
  active_log = log;
}

void stop_trial_log() {
  active_log = nullptr;
}

void log_trial(double seconds_per_call) {
  if (active_log != nullptr && active_log->count < TRIAL_COUNT) {
    active_log->seconds[active_log->count++] = seconds_per_call;
  }
}
