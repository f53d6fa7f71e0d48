// A server program started for a test on a free local port, and stopped when the test is done.
#include "served_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// A server starts in well under a second; a loaded machine running sanitized builds may take
// many times that.
constexpr std::chrono::seconds START_DEADLINE{60};
// After SIGTERM, a server finishing its requests and closing its database.
constexpr std::chrono::seconds STOP_DEADLINE{20};
constexpr std::chrono::milliseconds POLL_STEP{20};
constexpr const char* LISTENING = "listening on ";

// Starts program with arguments, its standard output on the pipe's write end; -1 on failure.
pid_t start(const std::string& program, const std::vector<std::string>& arguments,
            const int pipe_ends[2]) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (dup2(pipe_ends[1], STDOUT_FILENO) < 0) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

// The port in the first line read from fd before deadline; 0 when none came (the program
// ended, or printed something else).
int port_line(int fd, Clock::time_point deadline) {
  std::string line;
  while (line.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd entry{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) return 0;
    char block[64];
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return 0;
    line.append(block, static_cast<size_t>(got));
  }
  if (line.rfind(LISTENING, 0) != 0) return 0;
  return std::atoi(line.c_str() + std::strlen(LISTENING));
}

// The status waitpid reported, as ServedProgram::stop returns it.
int exit_code(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}
}  // namespace

ServedProgram::ServedProgram(const std::string& program,
                             const std::vector<std::string>& arguments) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return;
  child_ = start(program, arguments, pipe_ends);
  close(pipe_ends[1]);
  if (child_ > 0) port_ = port_line(pipe_ends[0], Clock::now() + START_DEADLINE);
  close(pipe_ends[0]);
  ready_ = port_ > 0;
  if (!ready_) stop();
}

ServedProgram::~ServedProgram() {
  stop();
}

std::string ServedProgram::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

int ServedProgram::stop() {
  if (child_ <= 0) return -1;
  kill(child_, SIGTERM);
  const Clock::time_point deadline = Clock::now() + STOP_DEADLINE;
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(child_, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(POLL_STEP);
  }
  if (ended == 0) {
    kill(child_, SIGKILL);
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  child_ = -1;
  ready_ = false;
  return exit_code(status);
}
