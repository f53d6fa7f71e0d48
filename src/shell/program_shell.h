// The shell of vant and vant-mpi: the command line read and answered, then the benchmark run on
// the real console.
#ifndef VANT_SHELL_PROGRAM_SHELL_H
#define VANT_SHELL_PROGRAM_SHELL_H

#include <cstdint>
#include <cstdio>

#include "flow.h"
#include "options.h"
#include "sweep_watch.h"

constexpr int EXIT_BAD_ARGUMENT = 2;  // a usage error, before anything is written

// The root under which this machine's /proc and /sys are read: the file system's own.
constexpr const char* THIS_MACHINE = "";

// What sets one program apart around the benchmark.
struct ProgramShell {
  const char* name;   // as its messages and its version line name it
  const char* usage;  // its --help text: a format whose one conversion (%d) is COPIES_MAX
  bool speaks;        // false on a process whose answers another one prints
  // The bitwise OR of bits over every process of the program (the ranks of a job), every
  // process learning it; null for a program of one process.
  uint32_t (*any_process)(void* context, uint32_t bits);
  // Runs the benchmark as options say (copies per process, COPIES_ALL: one per usable core; its
  // sweeps and seed) and returns the exit status; program_name is argv[0] (null when none).
  int (*run)(void* context, const ProgramOptions* options, const char* program_name);
  void* context;
  // Prints the check of this machine on out and returns its exit status; null: --check is not
  // one of this program's options.
  int (*check)(FILE* out);
};

/*
** Reads the command line (parse_program_options) and answers it as shell says, every process
** alike: the processes agree on the first of these that any of them was given. A bad argument
** or --copies value ends every process with EXIT_BAD_ARGUMENT after one line on err: this
** process's own, or that another rank was given a bad argument; so does --check where
** shell->check is null. -h/--help prints the usage and
** -V/--version "NAME VERSION" on out, with status 0; --check returns shell->check's status.
** Otherwise sets the floating-point unit to
** double precision and returns the status of shell->run. A process that does not speak prints
** nothing here.
*/
int run_program(int argc, char* const* argv, const ProgramShell* shell, FILE* out, FILE* err);

// Readings of this machine around the sweep, kept in watch (which must outlive the probe).
ConditionsProbe watch_this_machine(SweepWatch* watch);

// vant --check on this machine: prints the findings on out and returns 0 when fit, 1 when not.
int check_this_machine(FILE* out);

/*
** Runs the benchmark once as plan says on the real console (standard input and output), reading
** clock (seconds_since_start: the real one), and RESULTS_FILE_NAME in the current folder, with
** Ctrl-C armed, and SIGTERM, SIGHUP and SIGPIPE ending it as a second Ctrl-C does. Returns
** run_vant's status.
*/
int run_on_console(const RunPlan* plan, const char* program_name, ClockFn clock);

// run_on_console measuring as measure says in place of one sweep (run_vant_measuring).
int run_measuring_on_console(const RunPlan* plan, const char* program_name, ClockFn clock,
                             const MeasureStep* measure);

#endif
