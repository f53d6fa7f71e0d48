// Admitting, queueing and serving the archive server's connections within their bounds.
#include "guarded_server.h"

#include <netdb.h>
#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "cross_site.h"
#include "json_text.h"
#include "log_line.h"
#include "rate_limit.h"

namespace {
constexpr size_t MOST_DRAINED_BYTES = 64 * 1024;  // unread at a close, so the last answer is seen
constexpr int RETRY_AFTER_S = 1;

// A chunked body's framing (a size line of a few bytes per chunk; chunks a client sends of a
// kilobyte or more) fits in a sixteenth of the body, and this much more for a small body's last
// chunk and trailer.
constexpr size_t FRAMING_SHARE = 16;
constexpr size_t FRAMING_BYTES = 4096;

// Connections whose heads are read at once, per thread or waiting place: each costs a poll entry
// and its head's bytes (16 KB at most), never a thread.
constexpr size_t READING_PER_SLOT = 4;

/*
** One address is served on at most threads / this many of the threads (one at the least); its
** other connections wait. A connection holds its thread for as long as its request takes to
** arrive, up to its deadline, so slow requests from this many addresses (from as many as there
** are threads, below this many threads) hold every thread, and a client from one more address
** waits behind the connections they hold waiting, first come first served: per_client / share
** deadlines (two of the defaults, a minute); with the per-address limit alone, threads /
** per_client addresses (4 of the defaults) did it. No share helps against more addresses while
** each connection takes a thread: its head is read without one (read_heads), its body not.
*/
constexpr int32_t ADDRESSES_TO_FILL_THE_THREADS = 8;

// Whether the connection this thread serves ends after the answer under way.
thread_local bool ending_connection = false;

/*
** Whether req's body has one clear length: no Content-Length given twice, and a
** Transfer-Encoding only alone and only "chunked". A request that both declares a length and
** is chunked, or is encoded in a way the library would not unwrap, could be read one way here
** and another by a proxy in front, and the rest taken for a request of its own.
*/
bool framed_clearly(const httplib::Request& req) {
  const size_t encodings = req.get_header_value_count("Transfer-Encoding");
  const size_t lengths = req.get_header_value_count("Content-Length");
  if (encodings == 0) return lengths <= 1;
  return encodings == 1 && lengths == 0 &&
         strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") == 0;
}

// Counts one connection of address less in counts, dropping an address that has none left.
void release(std::map<std::string, int32_t>* counts, const std::string& address) {
  auto count = counts->find(address);
  if (count != counts->end() && --count->second == 0) counts->erase(count);
}

/*
** Ends a connection after its answer: the sending side closed first, then what the client has
** sent meanwhile (up to MOST_DRAINED_BYTES) read and dropped without waiting, as unread bytes
** at close would reset the connection and lose the answer with them. Closing is the caller's.
*/
void finish_connection(int socket) {
  shutdown(socket, SHUT_WR);
  char block[4096];
  for (size_t drained = 0; drained < MOST_DRAINED_BYTES;) {
    const ssize_t got = recv(socket, block, sizeof block, MSG_DONTWAIT);
    if (got <= 0) break;
    drained += static_cast<size_t>(got);
  }
}

/*
** The library's queue of accepted connections, run on its accepting thread: each task is done
** at once, and the server's process_and_close_socket, which the task calls, admits or refuses
** the connection there. The server's own threads serve what it admits.
*/
class AdmittingQueue : public httplib::TaskQueue {
 public:
  explicit AdmittingQueue(std::function<void()> stop) : stop_(std::move(stop)) {}
  void enqueue(std::function<void()> task) override { task(); }
  void shutdown() override { stop_(); }

 private:
  std::function<void()> stop_;
};

// The client address a socket's share is counted under (client_key); empty when it cannot be
// told.
std::string client_address(int socket) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) return {};
  char host[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<sockaddr*>(&address), size, host, sizeof host, nullptr, 0,
                  NI_NUMERICHOST) != 0) {
    return {};
  }
  return client_key(host);
}

// A whole answer that refuses a request and closes its connection: status (its code and
// phrase), more header lines, each ending CR LF, and reason as a JSON body.
std::string refusal_answer(const char* status, const std::string& more, const char* reason) {
  const std::string body = error_json(reason);
  return std::string("HTTP/1.1 ") + status +
         "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + more + "Connection: close\r\n\r\n" + body;
}
}  // namespace

GuardedServer::GuardedServer(const ConnectionLimits& limits, FILE* log)
    : limits_(limits),
      share_(std::max(int32_t{1}, limits.threads / ADDRESSES_TO_FILL_THE_THREADS)),
      log_(log) {
  // The library's own options share the port (SO_REUSEPORT): a second server started on it,
  // on another database, took half of the connections without an error. Reusing an address
  // whose last connections linger still lets a restarted server listen at once.
  set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  new_task_queue = [this] {
    start_threads();
    return new AdmittingQueue([this] { stop_threads(); });
  };
  // The library hands it the request it is about to read the body of; no const object is
  // written to, the request being the library's own local.
  set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    httplib::Request& request = const_cast<httplib::Request&>(req);
    // Every body is taken as its bytes: the library would parse a form's or a multipart's
    // itself and refuse a form over 8 KB, though the upload limit is larger. The type is kept
    // where the library does not look, for the routes that judge it.
    const std::string declared = req.get_header_value("Content-Type");
    request.headers.erase("Content-Type");
    request.headers.erase(DECLARED_TYPE_HEADER);
    if (!declared.empty()) request.set_header(DECLARED_TYPE_HEADER, declared);
    const bool clear = framed_clearly(req);
    if (clear && !from_another_site(req, own_origin_)) {
      // A request with neither length nor encoding has no body (RFC 9112 6.3), though the
      // library would wait for one until the connection closes; bytes after it are a request.
      if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
        request.set_header("Content-Length", "0");
      }
      return HandlerResponse::Unhandled;
    }
    res.status = clear ? 403 : 400;  // its body unread: the connection ends with the answer
    request.set_header("Connection", "close");
    ending_connection = true;
    return HandlerResponse::Handled;
  });
}

void GuardedServer::set_own_origin(const std::string& origin) {
  own_origin_ = origin;
}

GuardedServer::~GuardedServer() {
  stop_threads();
}

void GuardedServer::start_threads() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = false;
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  for (int32_t i = 0; i < limits_.threads; ++i) {
    threads_.emplace_back([this] { serve_connections(); });
  }
  reader_ = std::thread([this] { read_heads(); });
}

void GuardedServer::stop_threads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    for (const Connection& c : waiting_) close(c.socket);
    for (const Connection& c : reading_) close(c.socket);
    waiting_.clear();
    reading_.clear();
    held_.clear();
    // Reads end at once: a request not yet whole is dropped, an answer under way still leaves.
    for (int socket : serving_) shutdown(socket, SHUT_RD);
  }
  arrived_.notify_all();
  if (wake_ >= 0) eventfd_write(wake_, 1);
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  if (reader_.joinable()) reader_.join();
  if (wake_ >= 0) close(wake_);
  wake_ = -1;
}

bool GuardedServer::widen_backlog() {
  return ::listen(svr_sock_, limits_.threads + limits_.waiting) == 0;
}

bool GuardedServer::process_and_close_socket(int socket) {
  const std::string address = client_address(socket);
  const char* refusal = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto held = held_.find(address);
    const int32_t count = held == held_.end() ? 0 : held->second;
    const size_t room = static_cast<size_t>(limits_.threads) + limits_.waiting;
    if (stopping_ || serving_.size() + waiting_.size() >= room ||  // no thread free soon
        reading_.size() >= room * READING_PER_SLOT) {
      refusal = "the archive is busy; try again shortly";
    } else if (count >= limits_.per_client) {
      refusal = "too many connections from this address at once; try again shortly";
    } else {
      held_[address] = count + 1;
      read_head_of(Connection{socket, address, {}, {}, keep_alive_max_count_});
    }
  }
  if (refusal) refuse(socket, address, refusal);
  return true;
}

void GuardedServer::read_head_of(Connection connection) {
  const bool begun = !connection.bytes.empty();
  connection.deadline =
      Clock::now() + std::chrono::seconds(begun || connection.requests_left == keep_alive_max_count_
                                              ? limits_.head_seconds
                                              : keep_alive_timeout_sec_);
  connection.searched = connection.line_searched = 0;
  if (head_complete(connection.bytes)) {  // sent at once after the last request
    waiting_.push_back(std::move(connection));
    arrived_.notify_one();
    return;
  }
  reading_.push_back(std::move(connection));
  eventfd_write(wake_, 1);
}

void GuardedServer::hand_over(size_t at, bool served) {
  Connection connection = std::move(reading_[at]);
  reading_.erase(reading_.begin() + static_cast<std::ptrdiff_t>(at));
  if (served) {
    waiting_.push_back(std::move(connection));
    arrived_.notify_one();
  } else {
    close(connection.socket);
    release(&held_, connection.address);
  }
}

/*
** One thread reads every connection's head as its bytes come (poll), so that a client that
** trickles a head holds a poll entry, not a thread: a connection goes to the threads once its
** head has come whole (or cannot: refused, too large), or its head's deadline has passed after a
** first byte (its thread answers 408); one that sends nothing by its deadline, or ends, is
** closed. Searching only each connection's new bytes, a head sent a byte at a time costs its
** length, not its square.
*/
void GuardedServer::read_heads() {
  std::vector<pollfd> polled;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    Clock::time_point next = Clock::time_point::max();
    polled.assign(1, pollfd{wake_, POLLIN, 0});
    for (const Connection& c : reading_) {
      polled.push_back(pollfd{c.socket, POLLIN, 0});
      next = std::min(next, c.deadline);
    }
    const size_t count = reading_.size();
    const Clock::time_point now = Clock::now();
    const int wait =
        next == Clock::time_point::max()
            ? -1
            : static_cast<int>(std::clamp<int64_t>(
                  std::chrono::ceil<std::chrono::milliseconds>(next - now).count(), 0, INT32_MAX));
    lock.unlock();
    poll(polled.data(), polled.size(), wait);
    eventfd_t woken = 0;
    if (polled[0].revents != 0) eventfd_read(wake_, &woken);
    lock.lock();
    if (stopping_) break;
    const Clock::time_point after = Clock::now();
    for (size_t i = count; i-- > 0;) {  // from the end: a connection handed over shifts none
      Connection& c = reading_[i];
      if (polled[i + 1].revents != 0) {
        char block[MOST_HEAD_BYTES];
        const ssize_t got = recv(c.socket, block, MOST_HEAD_BYTES - c.bytes.size(), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
          hand_over(i, false);  // gone
          continue;
        }
        if (got > 0) {
          if (c.bytes.empty()) c.deadline = after + std::chrono::seconds(limits_.head_seconds);
          c.bytes.append(block, static_cast<size_t>(got));
        }
      }
      const std::string_view bytes = c.bytes;
      const size_t line_end = bytes.find('\n', c.line_searched);
      const bool whole = bytes.size() >= MOST_HEAD_BYTES ||
                         head_length(bytes.substr(c.searched)) > 0 ||
                         (line_end != std::string_view::npos &&
                          check_request_head(bytes.substr(0, line_end + 1)).status != 0);
      c.searched = bytes.size() < 3 ? 0 : bytes.size() - 3;
      if (line_end == std::string_view::npos) c.line_searched = bytes.size();
      if (whole || (!bytes.empty() && after >= c.deadline)) {
        hand_over(i, true);
      } else if (after >= c.deadline) {
        hand_over(i, false);  // idle to its end
      }
    }
  }
}

void GuardedServer::refuse(int socket, const std::string& address, const char* reason) {
  const std::string answer = refusal_answer(
      "503 Service Unavailable", "Retry-After: " + std::to_string(RETRY_AFTER_S) + "\r\n", reason);
  // Never waits: a fresh socket's send buffer takes the answer whole, or the client is gone.
  send(socket, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  finish_connection(socket);
  close(socket);
  write_log_line(log_, address + " refused: " + reason);
}

std::deque<GuardedServer::Connection>::iterator GuardedServer::next_connection() {
  return std::find_if(waiting_.begin(), waiting_.end(), [this](const Connection& connection) {
    const auto served = served_.find(connection.address);
    return served == served_.end() || served->second < share_;
  });
}

void GuardedServer::serve_connections() {
  for (;;) {
    Connection connection;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      auto next = waiting_.end();
      arrived_.wait(lock,
                    [&] { return stopping_ || (next = next_connection()) != waiting_.end(); });
      if (stopping_) return;
      connection = *next;
      waiting_.erase(next);
      serving_.insert(connection.socket);
      ++served_[connection.address];
    }
    const bool kept = serve(&connection);
    std::lock_guard<std::mutex> lock(mutex_);
    serving_.erase(connection.socket);
    release(&served_, connection.address);  // what waited on its share, this thread takes next
    if (kept && !stopping_) {
      read_head_of(std::move(connection));  // its next request's head read without a thread
    } else {
      close(connection.socket);  // under the lock: stopping never shuts a number given anew
      release(&held_, connection.address);
    }
  }
}

bool GuardedServer::take_head(DeadlineStream* stream, const std::string& address,
                              Clock::time_point deadline) {
  std::string_view head;
  const HeadRead read =
      stream->read_head(std::max(Clock::duration::zero(), deadline - Clock::now()), &head);
  HeadCheck check{408, "the request's head did not arrive in time"};
  if (read == HEAD_TOO_LARGE) {
    check = HeadCheck{431, "the request's head is larger than this archive takes"};
  } else if (read == HEAD_WHOLE) {
    check = check_request_head(head);
    if (check.status == 0) return true;
  } else if (!stream->ran_out()) {
    return false;  // the client is gone
  }
  const char* status = check.status == 408   ? "408 Request Timeout"
                       : check.status == 431 ? "431 Request Header Fields Too Large"
                                             : "400 Bad Request";
  const std::string answer = refusal_answer(status, "", check.reason);
  stream->write(answer.data(), answer.size());
  write_log_line(log_, address + " refused: " + check.reason);
  return false;
}

// One request of the connection, read and answered within its deadlines, as the library's
// keep-alive loop serves one.
bool GuardedServer::serve(Connection* connection) {
  using std::chrono::microseconds;
  using std::chrono::seconds;
  const size_t most_body =
      payload_max_length_ + payload_max_length_ / FRAMING_SHARE + FRAMING_BYTES;
  DeadlineStream stream(connection->socket,
                        seconds(read_timeout_sec_) + microseconds(read_timeout_usec_),
                        seconds(write_timeout_sec_) + microseconds(write_timeout_usec_),
                        seconds(limits_.request_seconds), most_body, connection->bytes);
  bool kept = take_head(&stream, connection->address, connection->deadline);
  if (kept) {
    ending_connection = false;
    bool closed = false;
    const bool last = connection->requests_left <= 1 || svr_sock_ == INVALID_SOCKET;
    // A request cut at its deadline ends its connection with its answer.
    kept = process_request(stream, last, closed, nullptr) && !closed && !ending_connection &&
           !stream.ran_out() && !last;
  }
  if (!kept) {
    finish_connection(connection->socket);
    return false;
  }
  connection->bytes = stream.unread();
  --connection->requests_left;
  return true;
}
