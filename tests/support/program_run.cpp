// Starts the built program in a given folder, with scripted input or on a pseudo-terminal.
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
using Deadline = std::chrono::steady_clock::time_point;

// Long enough for a whole run on a slow, busy machine; a hung program is killed after it.
constexpr std::chrono::seconds RUN_DEADLINE{300};

// The program's clock runs 1000 times faster than real time: a trial that it times to last
// 0.75 seconds takes 0.75 milliseconds, so a whole sweep takes seconds, not an hour, and most
// trials end before the machine's other work can interrupt them.
constexpr const char* FAST_CLOCK = "+0 x1000";

// How often a terminal run that shows nothing is checked for waiting on input.
constexpr std::chrono::milliseconds IDLE_CHECK{500};

Deadline deadline_from_now() {
  return std::chrono::steady_clock::now() + RUN_DEADLINE;
}

int milliseconds_left(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Appends option to the sanitizer options in the environment, keeping those already set.
void add_sanitizer_option(const char* variable, const char* option) {
  const char* current = std::getenv(variable);
  const std::string value = current != nullptr && *current != '\0'
                                ? std::string(current) + ":" + option
                                : std::string(option);
  setenv(variable, value.c_str(), 1);
}

/*
** In the forked child: enters folder, applies the setup and replaces itself with the program.
** Never returns; exits with 126 or 127 when it cannot become the program.
*/
[[noreturn]] void become_program(const std::string& folder, const RunSetup& setup) {
  if (chdir(folder.c_str()) != 0) _exit(126);
  signal(SIGPIPE, SIG_DFL);  // as a shell starts it: the test's own SIGPIPE is ignored
  if (setup.address_space != 0) {
    const rlimit limit{setup.address_space, setup.address_space};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
  }
  if (!setup.real_clock) {
    setenv("LD_PRELOAD", VANT_FAKETIME_LIBRARY, 1);
    if (setup.clock_file.empty()) {
      setenv("FAKETIME", FAST_CLOCK, 1);
    } else {  // the variable would take precedence over the file
      unsetenv("FAKETIME");
      setenv("FAKETIME_TIMESTAMP_FILE", setup.clock_file.c_str(), 1);
      setenv("FAKETIME_NO_CACHE", "1", 1);
    }
    // vant's clock alone: what starts it (make, cmake) keeps the real one, as the dates of the
    // files it reads and writes do.
    setenv("FAKETIME_ONLY_CMDS", "vant", 1);
    unsetenv("FAKETIME_DONT_FAKE_MONOTONIC");  // the program reads the monotonic clock
    // A sanitizer build would otherwise refuse a library preloaded ahead of its runtime.
    add_sanitizer_option("ASAN_OPTIONS", "verify_asan_link_order=0");
  }
  for (const auto& [name, value] : setup.environment) setenv(name.c_str(), value.c_str(), 1);
  const char* program = setup.program.empty() ? VANT_BINARY : setup.program.c_str();
  std::vector<char*> argv{const_cast<char*>(program)};  // its name: the path itself
  for (const std::string& argument : setup.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program, argv.data());
  _exit(127);
}

// What one read of fd brought.
enum class ReadResult { DATA, END, TIMEOUT };

// Waits for fd until deadline and appends what it reads to into; END at end of file or when
// the terminal's other side has closed (EIO).
ReadResult read_some(int fd, Deadline deadline, std::string* into) {
  pollfd watched{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&watched, 1, milliseconds_left(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ReadResult::TIMEOUT;
    char chunk[4096];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return ReadResult::END;
    into->append(chunk, static_cast<size_t>(got));
    return ReadResult::DATA;
  }
}

/*
** The state letter and the processor time so far of process, from /proc; state '?' when it
** cannot be read.
*/
void process_state(pid_t process, char* state, unsigned long long* cpu_ticks) {
  *state = '?';
  *cpu_ticks = 0;
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t name_end = line.rfind(')');  // the name in parentheses may hold blanks
  if (name_end == std::string::npos) return;
  std::istringstream fields(line.substr(name_end + 2));
  std::string skipped;
  unsigned long long user = 0;
  unsigned long long system = 0;
  fields >> *state;
  for (int field = 4; field < 14; ++field) fields >> skipped;
  fields >> user >> system;
  *cpu_ticks = user + system;
}

// Whether signal is pending for process, by /proc; false once the process is gone.
bool signal_pending(pid_t process, int signal) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  const unsigned long long bit = 1ULL << (signal - 1);
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      if ((std::stoull(line.substr(7), nullptr, 16) & bit) != 0) return true;
    }
  }
  return false;
}

// Waits for child, killing it first when it has outlived its deadline, and fills outcome.
void reap(pid_t child, bool kill_first, RunOutcome* outcome) {
  if (kill_first) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  outcome->finished = !kill_first;
  if (WIFEXITED(status)) outcome->exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome->signal = WTERMSIG(status);
}
}  // namespace

RunOutcome run_program(const std::string& folder, const RunSetup& setup) {
  signal(SIGPIPE, SIG_IGN);  // a program that stops reading early must not end the test
  int input[2];
  int output[2];
  int errors[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 ||
      pipe2(errors, O_CLOEXEC) != 0) {
    std::abort();
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    dup2(errors[1], STDERR_FILENO);
    for (const int descriptor : setup.closed) close(descriptor);
    become_program(folder, setup);
  }
  close(input[0]);
  close(output[1]);
  close(errors[1]);
  fcntl(input[1], F_SETFL, O_NONBLOCK);

  // Feed the input and drain both outputs together, so no pipe ever fills up and blocks.
  RunOutcome outcome;
  const Deadline deadline = deadline_from_now();
  size_t fed = 0;
  if (setup.input.empty()) close(input[1]);
  bool feeding = !setup.input.empty();
  bool output_open = true;
  bool errors_open = true;
  bool late = false;
  while ((output_open || errors_open) && !late) {
    pollfd watched[3] = {{output_open ? output[0] : -1, POLLIN, 0},
                         {errors_open ? errors[0] : -1, POLLIN, 0},
                         {feeding ? input[1] : -1, POLLOUT, 0}};
    const int ready = poll(watched, 3, milliseconds_left(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) late = true;
    if (watched[2].revents != 0) {
      const ssize_t put = write(input[1], setup.input.data() + fed, setup.input.size() - fed);
      if (put > 0) fed += static_cast<size_t>(put);
      if (put < 0 || fed == setup.input.size()) {
        close(input[1]);
        feeding = false;
      }
    }
    if (watched[0].revents != 0 &&
        read_some(output[0], deadline, &outcome.console) != ReadResult::DATA) {
      output_open = false;
    }
    if (output_open && setup.output_limit != 0 && outcome.console.size() >= setup.output_limit) {
      close(output[0]);  // the reader goes away: the program's next write meets a closed pipe
      output[0] = -1;
      output_open = false;
    }
    if (watched[1].revents != 0 &&
        read_some(errors[0], deadline, &outcome.errors) != ReadResult::DATA) {
      errors_open = false;
    }
  }
  if (feeding) close(input[1]);
  if (output[0] >= 0) close(output[0]);
  close(errors[0]);
  reap(child, late, &outcome);
  return outcome;
}

TerminalRun::TerminalRun(const std::string& folder, const RunSetup& setup) {
  int program_side = -1;
  if (openpty(&terminal_, &program_side, nullptr, nullptr, nullptr) != 0) std::abort();
  termios modes{};
  tcgetattr(program_side, &modes);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);  // the screen shows only the program
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);          // and its bytes as written
  tcsetattr(program_side, TCSANOW, &modes);
  child_ = fork();
  if (child_ == 0) {
    close(terminal_);
    setsid();
    ioctl(program_side, TIOCSCTTY, 0);
    dup2(program_side, STDIN_FILENO);
    dup2(program_side, STDOUT_FILENO);
    dup2(program_side, STDERR_FILENO);
    if (program_side > STDERR_FILENO) close(program_side);
    become_program(folder, setup);
  }
  close(program_side);
}

TerminalRun::~TerminalRun() {
  if (!ended_) {
    RunOutcome ignored;
    reap(child_, true, &ignored);
  }
  if (terminal_ >= 0) close(terminal_);
}

bool TerminalRun::wait_for(std::string_view text, bool last, std::string* shown) {
  const Deadline deadline = deadline_from_now();
  char state = '?';
  unsigned long long cpu_ticks = 0;
  unsigned long long earlier_ticks = 0;
  for (;;) {
    const size_t at = screen_.find(text, seen_);
    if (at != std::string::npos) {
      seen_ = at + text.size();
      *shown = screen_;
      return !last || seen_ == screen_.size();  // else what follows came without input
    }
    // The program sleeps only to wait for input: asleep twice with no processor time spent
    // in between, it waits for an answer to a prompt that is not on the screen. The program is
    // the one that holds the terminal (the leader of its foreground group): the process
    // started, or one that it started as its foreground job.
    earlier_ticks = cpu_ticks;
    const char earlier_state = state;
    const ReadResult result = read_some(
        terminal_, std::min(deadline, std::chrono::steady_clock::now() + IDLE_CHECK), &screen_);
    if (result == ReadResult::TIMEOUT) {
      const pid_t foreground = tcgetpgrp(terminal_);
      process_state(foreground > 0 ? foreground : child_, &state, &cpu_ticks);
      const bool waiting = state == 'S' && earlier_state == 'S' && cpu_ticks == earlier_ticks;
      if (!waiting && std::chrono::steady_clock::now() < deadline) continue;
    }
    if (result != ReadResult::DATA) {
      *shown = screen_;
      return false;
    }
    state = '?';
  }
}

void TerminalRun::type_line(std::string_view line) {
  std::string typed(line);
  typed += '\n';
  type_text(typed);
}

void TerminalRun::type_text(std::string_view text) {
  for (size_t put = 0; put < text.size();) {
    const ssize_t wrote = write(terminal_, text.data() + put, text.size() - put);
    if (wrote < 0 && errno != EINTR) return;
    if (wrote > 0) put += static_cast<size_t>(wrote);
  }
}

void TerminalRun::send_signal(int signal) {
  kill(child_, signal);
  const Deadline deadline = deadline_from_now();
  char state = '?';
  unsigned long long cpu_ticks = 0;
  // Until taken; a program that the signal ended keeps it pending until it is reaped.
  while (signal_pending(child_, signal) && std::chrono::steady_clock::now() < deadline) {
    process_state(child_, &state, &cpu_ticks);
    if (state == 'Z') break;
    usleep(1000);
  }
}

void TerminalRun::interrupt() {
  send_signal(SIGINT);
}

RunOutcome TerminalRun::hang_up() {
  close(terminal_);
  terminal_ = -1;
  RunOutcome outcome;
  const Deadline deadline = deadline_from_now();
  siginfo_t ended{};  // si_pid stays 0 while the program runs; WNOWAIT leaves it to reap()
  while (waitid(P_PID, static_cast<id_t>(child_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         ended.si_pid == 0 && std::chrono::steady_clock::now() < deadline) {
    usleep(1000);
  }
  reap(child_, std::chrono::steady_clock::now() >= deadline, &outcome);
  ended_ = true;
  outcome.console = screen_;
  return outcome;
}

RunOutcome TerminalRun::finish() {
  const Deadline deadline = deadline_from_now();
  ReadResult result = ReadResult::DATA;
  while (result == ReadResult::DATA) result = read_some(terminal_, deadline, &screen_);
  RunOutcome outcome;
  reap(child_, result == ReadResult::TIMEOUT, &outcome);
  ended_ = true;
  outcome.console = screen_;
  return outcome;
}
