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
// Whether the body of the request this thread reads now was cut at its limit.
thread_local bool body_cut = false;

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

bool request_body_cut() {
  return body_cut;
}

DeadlineStream::DeadlineStream(int socket, Clock::duration read_timeout,
                               Clock::duration write_timeout, Clock::duration phase,
                               size_t most_body, std::string_view preread)
    : socket_(socket),
      read_timeout_(read_timeout),
      write_timeout_(write_timeout),
      phase_(phase),
      most_body_(most_body) {
  buffered_ = std::min(preread.size(), BUFFER_BYTES);
  std::memcpy(buffer_, preread.data(), buffered_);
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

HeadRead DeadlineStream::read_head(Clock::duration wait, std::string_view* head) {
  body_cut = false;
  body_read_ = 0;
  std::memmove(buffer_, buffer_ + taken_, buffered_ - taken_);  // what came after the last one
  buffered_ -= taken_;
  taken_ = 0;
  const Clock::time_point deadline = std::min(read_deadline_, Clock::now() + wait);
  // The bytes searched already for the head's end, but the last three, which may begin it.
  size_t searched = 0;
  for (;;) {
    const size_t end = head_length(std::string_view(buffer_ + searched, buffered_ - searched));
    if (end > 0) {
      head_left_ = searched + end;
      *head = std::string_view(buffer_, head_left_);
      return HEAD_WHOLE;
    }
    // A request line refused already is refused now, not after a head that may never end.
    const size_t line = request_line_length(std::string_view(buffer_, buffered_));
    if (line > 0 && check_request_head(std::string_view(buffer_, line)).status != 0) {
      head_left_ = line;
      *head = std::string_view(buffer_, line);
      return HEAD_WHOLE;
    }
    if (buffered_ == BUFFER_BYTES) return HEAD_TOO_LARGE;
    searched = buffered_ < 3 ? 0 : buffered_ - 3;
    if (!ready(POLLIN, read_timeout_, deadline)) return HEAD_CUT;
    ssize_t got;
    do {
      got = recv(socket_, buffer_ + buffered_, BUFFER_BYTES - buffered_, 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return HEAD_CUT;
    buffered_ += static_cast<size_t>(got);
  }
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
  if (taken_ == buffered_) {
    if (!is_readable()) return -1;
    ssize_t got;
    do {
      got = recv(socket_, buffer_, BUFFER_BYTES, 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return got;
    buffered_ = static_cast<size_t>(got);
    taken_ = 0;
  }
  size_t given = std::min(size, buffered_ - taken_);
  const size_t of_head = std::min(given, head_left_);
  if (given > of_head) {  // body bytes: no more than the limit allows
    if (body_read_ == most_body_) {
      body_cut = true;
      return -1;
    }
    given = of_head + std::min(given - of_head, most_body_ - body_read_);
    body_read_ += given - of_head;
  }
  head_left_ -= of_head;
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
