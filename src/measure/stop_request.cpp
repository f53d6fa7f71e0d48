// The stop request: one flag that a signal handler sets and the timed run reads between trials.
#include "stop_request.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t stop_flag = 0;  // the only type a handler may safely write
}  // namespace

void request_stop() {
  stop_flag = 1;
}

bool stop_requested() {
  return stop_flag != 0;
}

void clear_stop_request() {
  stop_flag = 0;
}
