// Ctrl-C: the phase bookkeeping and the SIGINT handler, which uses async-signal-safe calls only.
#include "interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "stop_request.h"

namespace {
volatile std::sig_atomic_t run_phase = PHASE_BEFORE_RESULTS;
const char* results_to_remove = nullptr;

extern "C" void on_interrupt(int) {
  switch (interrupt_action(static_cast<RunPhase>(run_phase), stop_requested())) {
    case INTERRUPT_STOP_SWEEP:
      request_stop();
      return;
    case INTERRUPT_EXIT_REMOVING_RESULTS:
      unlink(results_to_remove);  // an incomplete file must not pass for a finished run
      _exit(EXIT_INTERRUPTED);
    case INTERRUPT_EXIT:
      _exit(EXIT_INTERRUPTED);
  }
}
}  // namespace

InterruptAction interrupt_action(RunPhase phase, bool stop_already_requested) {
  switch (phase) {
    case PHASE_SWEEP:
      return stop_already_requested ? INTERRUPT_EXIT_REMOVING_RESULTS : INTERRUPT_STOP_SWEEP;
    case PHASE_RESULTS_OPEN:
      return INTERRUPT_EXIT_REMOVING_RESULTS;
    case PHASE_BEFORE_RESULTS:
    case PHASE_RESULTS_CLOSED:
      break;
  }
  return INTERRUPT_EXIT;
}

void enter_run_phase(RunPhase phase) {
  run_phase = phase;
  if (phase != PHASE_SWEEP) clear_stop_request();
}

void install_interrupt_handler(const char* results_path) {
  struct sigaction action {};
  if (sigaction(SIGINT, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
  results_to_remove = results_path;
  action = {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // console reads and writes carry on after a stop request
  sigaction(SIGINT, &action, nullptr);
}
