// The processes of a repeated run on this machine: each sweep's worker started, and run.
#ifndef VANT_SHELL_SWEEP_PROCESSES_H
#define VANT_SHELL_SWEEP_PROCESSES_H

#include "sweeps.h"

/*
** A WorkerLauncher's start: forks and executes this program (where /proc/self/exe leads) again with
** SWEEP_WORKER_OPTION alone, its standard input the request's socket and its standard output the
** news's, so it starts in a fresh address space with a fresh randomised layout. False when a
** pipe or the process could not be made.
*/
bool start_worker_process(void* context, WorkerChannel* channel);

/*
** Makes this process a sweep's worker: Ctrl-C is the run's to answer (ignored here), SIGUSR1 a
** gentle stop, and the worker ends when the run does. Then reads the request from standard
** input; false when it is missing or of another version.
*/
bool become_sweep_worker(SweepRequest* request);

#endif
