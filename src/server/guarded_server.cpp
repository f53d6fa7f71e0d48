// Admitting, queueing and serving the archive server's connections within their bounds.
#include "guarded_server.h"

#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

/*
** One address is served on at most threads / this many of the threads (one at the least); its
** other connections wait. A connection holds its thread for as long as its request takes to
** arrive, up to its deadline, so slow requests from this many addresses (from as many as there
** are threads, below this many threads) hold every thread, and a client from one more address
** waits behind the connections they hold waiting, first come first served: per_client / share
** deadlines (two of the defaults, a minute); with the per-address limit alone, threads /
** per_client addresses (4 of the defaults) did it. No share helps against more addresses while
** each connection takes a thread: that would need waiting for a request's bytes without one.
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
  for (int32_t i = 0; i < limits_.threads; ++i) {
    threads_.emplace_back([this] { serve_connections(); });
  }
}

void GuardedServer::stop_threads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    for (const Connection& c : waiting_) close(c.socket);
    waiting_.clear();
    held_.clear();
    // Reads end at once: a request not yet whole is dropped, an answer under way still leaves.
    for (int socket : serving_) shutdown(socket, SHUT_RD);
  }
  arrived_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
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
    if (stopping_ || serving_.size() + waiting_.size() >= room) {  // no thread free soon
      refusal = "the archive is busy; try again shortly";
    } else if (count >= limits_.per_client) {
      refusal = "too many connections from this address at once; try again shortly";
    } else {
      held_[address] = count + 1;
      waiting_.push_back(Connection{socket, address});
    }
  }
  if (refusal) {
    refuse(socket, address, refusal);
  } else {
    arrived_.notify_one();
  }
  return true;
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
    serve(connection.socket, connection.address);
    std::lock_guard<std::mutex> lock(mutex_);
    serving_.erase(connection.socket);
    close(connection.socket);  // under the lock: stopping never shuts a number given anew
    release(&served_, connection.address);
    release(&held_, connection.address);  // what waited on its share, this thread takes next
  }
}

bool GuardedServer::take_head(DeadlineStream* stream, const std::string& address) {
  std::string_view head;
  const HeadRead read = stream->read_head(std::chrono::seconds(limits_.head_seconds), &head);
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

// The library's keep-alive loop, but each request read and answered within its deadlines.
void GuardedServer::serve(int socket, const std::string& address) {
  using std::chrono::microseconds;
  using std::chrono::seconds;
  const size_t most_body =
      payload_max_length_ + payload_max_length_ / FRAMING_SHARE + FRAMING_BYTES;
  DeadlineStream stream(socket, seconds(read_timeout_sec_) + microseconds(read_timeout_usec_),
                        seconds(write_timeout_sec_) + microseconds(write_timeout_usec_),
                        seconds(limits_.request_seconds), most_body);
  for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
    if (!stream.wait_for_request(seconds(keep_alive_timeout_sec_))) break;
    stream.begin_request();
    if (!take_head(&stream, address)) break;
    ending_connection = false;
    bool closed = false;
    if (!process_request(stream, left == 1, closed, nullptr) || closed || ending_connection ||
        stream.ran_out()) {
      break;  // a request cut at its deadline ends its connection with its answer
    }
  }
  finish_connection(socket);
}
