// Reading and writing a connection's socket with poll, within timeouts and a deadline per side.
#include "deadline_stream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// The numeric host and port of a socket address, as getpeername or getsockname gives it.
void describe(const sockaddr_storage& address, socklen_t size, std::string* ip, int* port) {
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), size, host, sizeof host, service,
                  sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    // Leaves ip and port as the caller had them.
    return;
  }
  *ip = host;
  *port = std::atoi(service);
}
}  // namespace

DeadlineStream::DeadlineStream(int socket, Clock::duration read_timeout,
                               Clock::duration write_timeout, Clock::duration phase)
    : socket_(socket), read_timeout_(read_timeout), write_timeout_(write_timeout), phase_(phase) {
  // Sets read_deadline_ before any read can consult it.
  begin_request();
}

void DeadlineStream::begin_request() {
  read_deadline_ = Clock::now() + phase_;
  answering_ = false;
}

bool DeadlineStream::ready(short events, Clock::duration timeout,
                           Clock::time_point deadline) const {
  for (;;) {
    const Clock::time_point now = Clock::now();
    // Whichever bound is nearer wins: with a timeout of 5 s and 2 s to the deadline, this waits 2
    // s.
    const Clock::duration left = std::min(timeout, deadline - now);
    if (left <= Clock::duration::zero()) break;
    pollfd entry{socket_, events, 0};
    // Rounded up, as 0.4 ms cut to 0 would make poll return at once and end the wait early.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    const int polled = poll(&entry, 1, static_cast<int>(std::min<int64_t>(ms, INT32_MAX)));
    if (polled > 0) return true;  // ready, or an error or hang-up the next call reports
    if (polled == 0) break;
    // A failure of poll itself is not a wait that ran out, so ran_out_ stays unset.
    if (errno != EINTR) return false;
    // After a signal only the rest of the timeout is waited; the deadline is a fixed point and
    // needs no change.
    timeout -= Clock::now() - now;
  }
  ran_out_ = true;
  return false;
}

bool DeadlineStream::wait_for_request(Clock::duration wait) {
  // Does not use read_deadline_, which still belongs to the previous request and may have passed
  // while the connection sat idle.
  return taken_ < buffered_ || ready(POLLIN, wait, Clock::now() + wait);
}

bool DeadlineStream::is_readable() const {
  return taken_ < buffered_ || ready(POLLIN, read_timeout_, read_deadline_);
}

bool DeadlineStream::is_writable() const {
  // Until the first write sets write_deadline_, it holds nothing for this answer, so a full phase
  // from now stands in.
  const Clock::time_point deadline = answering_ ? write_deadline_ : Clock::now() + phase_;
  return ready(POLLOUT, write_timeout_, deadline);
}

ssize_t DeadlineStream::read(char* bytes, size_t size) {
  // The socket is read only once the buffer is used up, so bytes of a following request that came
  // along are kept for later calls.
  if (taken_ == buffered_) {
    if (!is_readable()) return -1;
    ssize_t got;
    do {
      got = recv(socket_, buffer_, BUFFER_BYTES, 0);
    } while (got < 0 && errno == EINTR);
    // 0 is the end of the input and a negative value an error; the buffer still counts as empty.
    if (got <= 0) return got;
    buffered_ = static_cast<size_t>(got);
    taken_ = 0;
  }
  // May give less than asked: with 4096 buffered and 4000 taken, a read of 200 returns 96.
  const size_t given = std::min(size, buffered_ - taken_);
  std::memcpy(bytes, buffer_ + taken_, given);
  taken_ += given;
  return static_cast<ssize_t>(given);
}

ssize_t DeadlineStream::write(const char* bytes, size_t size) {
  if (!answering_) {
    answering_ = true;
    // Set once per answer, so a client taking it in small pieces cannot extend the deadline with
    // each write.
    write_deadline_ = Clock::now() + phase_;
  }
  if (!is_writable()) return -1;
  ssize_t sent;
  do {
    // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, which by default ends
    // the process. Fewer bytes than size may be sent; the caller learns the count.
    sent = send(socket_, bytes, size, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent;
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    describe(address, size, &ip, &port);
  }
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    describe(address, size, &ip, &port);
  }
}
