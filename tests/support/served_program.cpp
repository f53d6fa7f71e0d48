// A server program started for a test on a free local port, and stopped when the test is done.
#include "served_program.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// A server starts in well under a second; a loaded machine running sanitized builds may take
// many times that.
constexpr std::chrono::seconds START_DEADLINE{60};
// After SIGTERM, a server finishing its requests and closing its database.
constexpr std::chrono::seconds STOP_DEADLINE{20};
constexpr std::chrono::milliseconds POLL_STEP{20};
// Another test may take the port between its choice and the program's start.
constexpr int START_ATTEMPTS = 5;

sockaddr_in local_address(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool accepts_connections(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_in address = local_address(port);
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

pid_t start(const std::string& program, const std::vector<std::string>& arguments, int port) {
  std::vector<std::string> words{program};
  for (std::string argument : arguments) {
    for (size_t at = argument.find("{port}"); at != std::string::npos;
         at = argument.find("{port}", at)) {
      argument.replace(at, 6, std::to_string(port));
    }
    words.push_back(argument);
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

// The status waitpid reported, as ServedProgram::stop returns it.
int exit_code(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}
}  // namespace

int free_local_port() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = local_address(0);
  socklen_t length = sizeof address;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

ServedProgram::ServedProgram(const std::string& program,
                             const std::vector<std::string>& arguments) {
  for (int attempt = 0; attempt < START_ATTEMPTS && !ready_; ++attempt) {
    port_ = free_local_port();
    child_ = start(program, arguments, port_);
    if (child_ < 0) return;
    const Clock::time_point deadline = Clock::now() + START_DEADLINE;
    int status = 0;
    while (!ready_ && Clock::now() < deadline) {
      if (waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;  // ended: most likely the port was taken; try another
        break;
      }
      ready_ = accepts_connections(port_);
      if (!ready_) std::this_thread::sleep_for(POLL_STEP);
    }
    if (!ready_ && child_ > 0) {
      stop();
      return;  // hung without listening: another attempt would only hang again
    }
  }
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
