// vant's shell: its name and usage, and its run on this machine, one copy or several at once.
#ifndef VANT_SHELL_VANT_SHELL_H
#define VANT_SHELL_VANT_SHELL_H

#include "program_shell.h"

/*
** vant, one process: one copy runs the classic benchmark; several (or "all") are placed on the
** machine's cores and timed at once. Copies that cannot be placed, or any but one in a build
** without hwloc, end the run with EXIT_BAD_ARGUMENT after one line on stderr.
*/
extern const ProgramShell VANT_SHELL;

/*
** vant started as a sweep's worker (SWEEP_WORKER_OPTION): reads its request from standard input,
** places its copies as the run did and serves the sweep on standard output, printing nothing
** else there. Returns 0, or 1 when the request is missing or the news cannot be written.
*/
int run_sweep_worker();

#endif
