// Ctrl-C and the signals that end a run from outside: the phase bookkeeping and the handlers,
// which use async-signal-safe calls only.
#include "interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

#include "stop_request.h"

namespace {
volatile std::sig_atomic_t run_phase = PHASE_BEFORE_RESULTS;
const char* results_to_remove = nullptr;
// Whether this process has already stopped a pass for the user: a stop is withdrawn when the
// pass ends, yet an interrupt after it, even in the next pass, is the user's second.
volatile std::sig_atomic_t stopped_a_pass = 0;

extern "C" void on_interrupt(int) {
  const bool earlier = stopped_a_pass != 0 || stop_requested();
  switch (interrupt_action(static_cast<RunPhase>(run_phase), earlier)) {
    case INTERRUPT_STOP_PASS:
      stopped_a_pass = 1;
      request_stop();
      return;
    case INTERRUPT_EXIT_REMOVING_RESULTS:
      remove_unfinished_results();
      _exit(EXIT_INTERRUPTED);
    case INTERRUPT_EXIT:
      _exit(EXIT_INTERRUPTED);
  }
}

extern "C" void on_termination(int signal) {
  remove_unfinished_results();
  _exit(EXIT_SIGNAL_BASE + signal);
}

// Installs handler for signal with flags, unless the process was started with signal ignored
// (a background job's SIGINT, nohup's SIGHUP), which then stays ignored.
void install_unless_ignored(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
  action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}
}  // namespace

void remove_unfinished_results() {
  const auto phase = static_cast<RunPhase>(run_phase);
  if (results_to_remove != nullptr && interrupt_action(phase, true) != INTERRUPT_EXIT)
    unlink(results_to_remove);  // an incomplete file must not pass for a finished run
}

void install_termination_handler() {
  for (const int signal : {SIGTERM, SIGHUP, SIGPIPE})
    install_unless_ignored(signal, on_termination, 0);
}

InterruptAction interrupt_action(RunPhase phase, bool interrupted_before) {
  switch (phase) {
    case PHASE_SWEEP:
    case PHASE_SECOND_PASS:
      return interrupted_before ? INTERRUPT_EXIT_REMOVING_RESULTS : INTERRUPT_STOP_PASS;
    case PHASE_RESULTS_OPEN:
      return INTERRUPT_EXIT_REMOVING_RESULTS;
    case PHASE_BEFORE_RESULTS:
    case PHASE_RESULTS_CLOSED:
      break;
  }
  return INTERRUPT_EXIT;
}

void enter_run_phase(RunPhase phase) {
  const bool changed = phase != run_phase;
  run_phase = phase;
  if (changed) clear_stop_request();
}

RunPhase current_run_phase() {
  return static_cast<RunPhase>(run_phase);
}

void install_interrupt_handler(const char* results_path) {
  results_to_remove = results_path;
  // SA_RESTART: console reads and writes carry on after a stop request.
  install_unless_ignored(SIGINT, on_interrupt, SA_RESTART);
}
