// Ctrl-C: what an interrupt does in each phase of a run, and the handler that does it; likewise
// the signals that end a run from outside.
#ifndef VANT_INTERRUPT_H
#define VANT_INTERRUPT_H

// Where a run stands, as far as an interrupt is concerned.
enum RunPhase : int {
  PHASE_BEFORE_RESULTS,  // the results file is not open yet: an earlier one must stay
  PHASE_RESULTS_OPEN,    // the results file is open and not yet complete
  PHASE_SWEEP,           // the first pass: the first interrupt only stops the sweep
  PHASE_SECOND_PASS,     // the re-timing: the first interrupt only ends the re-timing
  PHASE_RESULTS_CLOSED,  // the results file is complete and closed
};

enum InterruptAction {
  INTERRUPT_STOP_PASS,              // request a stop and carry on
  INTERRUPT_EXIT,                   // end at once with status 130
  INTERRUPT_EXIT_REMOVING_RESULTS,  // remove the incomplete results file, then end with 130
};

constexpr int EXIT_SIGNAL_BASE = 128;  // ended by signal s: status 128 + s, as shells report it
constexpr int EXIT_INTERRUPTED = 130;  // 128 + SIGINT

/*
** What an interrupt in phase does, given whether an interrupt came before it (one that stopped a
** pass, or a stop requested by another rank of a cluster): only a first one stops a pass gently.
*/
InterruptAction interrupt_action(RunPhase phase, bool interrupted_before);

/*
** Records the phase the run has reached, for the handler. Changing the phase withdraws any stop
** request, after the change, so a stop ends one pass only: the later timed runs are whole and a
** late interrupt acts as the new phase says instead of being lost. Entering the phase the run is
** in already keeps the request.
*/
void enter_run_phase(RunPhase phase);

// The phase last entered: PHASE_BEFORE_RESULTS until the first.
RunPhase current_run_phase();

/*
** Installs the handler of SIGINT, which acts as interrupt_action says, removing results_path
** (a name that lives as long as the process; null for a process that writes none) when it must.
** Keeps SIGINT ignored when the process was started with it ignored, as a background job is.
*/
void install_interrupt_handler(const char* results_path);

/*
** Removes the results file named to install_interrupt_handler when the phase says it is
** incomplete, so that a run ended from outside never leaves one that looks finished.
** Async-signal-safe.
*/
void remove_unfinished_results();

/*
** Installs the handler of the signals that end a process from outside: SIGTERM (kill, timeout,
** a job launcher), SIGHUP (the terminal closed) and SIGPIPE (the reader of standard output went
** away, as head does). It ends the process as a second Ctrl-C does, removing the unfinished
** results file, with status 128 + the signal. A signal the process was started with ignored
** stays ignored, as nohup's SIGHUP. Call after install_interrupt_handler.
*/
void install_termination_handler();

#endif
