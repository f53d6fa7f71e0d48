// A program run as the terminal's foreground job: its own process group, which holds the terminal.
#include "foreground.h"

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
constexpr int EXIT_NOT_STARTED = 127;  // as a shell reports a command it cannot run
constexpr int EXIT_SIGNAL_BASE = 128;  // ended by signal s: 128 + s, as a shell reports it

volatile std::sig_atomic_t program_group = 0;  // for the handler: 0 until the program runs

extern "C" void pass_on(int signal) {
  const pid_t group = program_group;
  if (group > 0) kill(-group, signal);
}

// Makes group the foreground of terminal, as a process outside the foreground may once it holds
// back SIGTTOU.
void give_terminal(int terminal, pid_t group) {
  sigset_t held;
  sigset_t saved;
  sigemptyset(&held);
  sigaddset(&held, SIGTTOU);
  sigprocmask(SIG_BLOCK, &held, &saved);
  tcsetpgrp(terminal, group);
  sigprocmask(SIG_SETMASK, &saved, nullptr);
}

/*
** The program was stopped by signal: stops this process's whole group (this process included)
** with it, terminal given back first, so the shell above sees its job stopped; once continued,
** continues the program, giving it terminal if this group holds it again.
*/
void stop_with_program(int terminal, pid_t program, int signal) {
  give_terminal(terminal, getpgrp());
  kill(0, signal);  // returns once this process is continued
  if (holds_terminal(terminal)) give_terminal(terminal, program);
  kill(-program, SIGCONT);
}
}  // namespace

bool holds_terminal(int terminal) {
  return tcgetpgrp(terminal) == getpgrp();
}

int become(char* const* argv) {
  execvp(argv[0], argv);
  std::fprintf(stderr, "run-foreground: cannot run %s: %s\n", argv[0], std::strerror(errno));
  return EXIT_NOT_STARTED;
}

int run_in_foreground(int terminal, char* const* argv) {
  const pid_t own_group = getpgrp();
  const pid_t program = fork();
  if (program < 0) {
    std::fprintf(stderr, "run-foreground: cannot start %s: %s\n", argv[0], std::strerror(errno));
    return EXIT_NOT_STARTED;
  }
  if (program == 0) {
    setpgid(0, 0);
    give_terminal(terminal, getpid());
    close(terminal);
    _exit(become(argv));
  }
  setpgid(program, program);  // here too, so neither side depends on the other going first
  give_terminal(terminal, program);
  program_group = program;
  for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = pass_on;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }

  int status = 0;
  for (;;) {
    while (waitpid(program, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    if (!WIFSTOPPED(status)) break;
    stop_with_program(terminal, program, WSTOPSIG(status));
  }
  if (tcgetpgrp(terminal) == program) give_terminal(terminal, own_group);
  return WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_SIGNAL_BASE + WTERMSIG(status);
}
