// A program run as the terminal's foreground job, so that what is typed there reaches it alone.
#ifndef VANT_FOREGROUND_H
#define VANT_FOREGROUND_H

// Whether this process's group is the foreground of terminal, a descriptor of a terminal.
bool holds_terminal(int terminal);

/*
** Replaces this process with argv (argv[0] searched in PATH). Returns only when that fails,
** after one line on standard error: 127, the status a shell gives a command it cannot run.
*/
int become(char* const* argv);

/*
** Runs argv as a job-control shell runs a foreground job, and waits for it: in a process group
** of its own that holds terminal (this process must hold it), so that Ctrl-C, Ctrl-\ and Ctrl-Z
** reach the program alone, not the processes that started this one (make, which would take
** Ctrl-C as its own end and report "Interrupt"). When the program stops, terminal goes back to
** this process's group and that whole group stops with the same signal, so the shell above sees
** the job stopped; once continued, the program is continued too, holding terminal again if this
** group holds it (fg, not bg). SIGINT, SIGQUIT, SIGTERM and SIGHUP sent to this process are
** passed on to the program. Gives terminal back when the program ends. Returns the program's
** exit status, 128 + the signal that ended it, or 127 when it could not be started.
*/
int run_in_foreground(int terminal, char* const* argv);

#endif
