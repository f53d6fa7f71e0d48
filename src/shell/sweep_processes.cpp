// A sweep's worker process: started by fork and exec with its pipes, and set up to serve.
#include "sweep_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "stop_request.h"

namespace {
constexpr char SELF_LINK[] = "/proc/self/exe";  // this process's program

// SIGUSR1's handler in a worker: the run passes on the user's first Ctrl-C as this.
void on_gentle_stop(int) {
  request_stop();
}
}  // namespace

bool start_worker_process(void*, WorkerChannel* channel) {
  // The program's own path, so that the worker's process is named vant as the run's is; the
  // link itself where it cannot be read.
  char program[PATH_MAX];
  const ssize_t length = readlink(SELF_LINK, program, sizeof program - 1);
  if (length > 0) {
    program[length] = '\0';
  } else {
    std::memcpy(program, SELF_LINK, sizeof SELF_LINK);
  }
  int request[2];
  int news[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, request) != 0) return false;
  if (pipe2(news, O_CLOEXEC) != 0) {
    close(request[0]);
    close(request[1]);
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {             // the worker: only async-signal-safe calls until exec
    signal(SIGINT, SIG_IGN);  // from the start: Ctrl-C reaches the run's whole process group
    dup2(request[0], STDIN_FILENO);
    dup2(news[1], STDOUT_FILENO);
    execl(program, "vant", SWEEP_WORKER_OPTION, static_cast<char*>(nullptr));
    _exit(127);  // as a shell says of a program it could not start
  }
  close(request[0]);
  close(news[1]);
  if (pid < 0) {
    close(request[1]);
    close(news[0]);
    return false;
  }
  *channel = WorkerChannel{request[1], news[0], pid};
  return true;
}

bool become_sweep_worker(SweepRequest* request) {
  signal(SIGINT, SIG_IGN);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) return false;  // the run ended before the death signal was asked for
  struct sigaction action {};
  action.sa_handler = on_gentle_stop;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);
  return read_whole(STDIN_FILENO, request, sizeof *request) &&
         request->version == SWEEP_PROTOCOL_VERSION;
}
