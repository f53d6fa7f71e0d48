// The archive's HTTP server: the library's request handling behind bounds of its own on
// connections, so that a flood or a slow client cannot starve the others.
#ifndef VANT_GUARDED_SERVER_H
#define VANT_GUARDED_SERVER_H

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "deadline_stream.h"

// The bounds on connections.
struct ConnectionLimits {
  int32_t threads;          // connections served at once, one thread each
  int32_t waiting;          // accepted connections waiting for a thread
  int32_t per_client;       // connections one client address holds at once, served or waiting
  int32_t request_seconds;  // for a request to arrive whole, and again for its answer to leave
  int32_t head_seconds;     // for a request's head to arrive whole, within request_seconds
};

/*
** A cpp-httplib server (routes, limits and logger set on it as on any) that admits each
** connection as it is accepted: one beyond the threads and the waiting queue (connections whose
** head has come), beyond READING_PER_SLOT times as many whose head is coming (see the .cpp), or
** beyond its address's share, is answered 503 at once (a line on log says why) and closed.
**
** Each request's head is read by one reader thread for all connections, so that none holds a
** thread while its head trickles in: it has the head's seconds from its first byte (an idle
** connection is closed after as many, or after the keep-alive's between requests). Then the
** limits' threads serve the connections in order of arrival, an address on no more than its
** share of them (an eighth), each request within the limits' seconds and its connection closed
** when they run out; stopping the server ends every wait for a request not fully arrived.
**
** A thread checks the head (check_request_head) before the library parses it: one too slow is
** answered 408, one too large 431, one framed loosely 400, and its connection closed. A body is
** read no further than the payload limit, and a sixteenth more for a chunked body's framing;
** the library's refusal of one cut there is a 413 (request_body_cut). A request whose body has
** no one clear length (Content-Length with Transfer-Encoding, either given twice, an encoding
** other than chunked) is answered 400 and its connection closed; any other body is read as its
** bytes up to the payload limit, whatever type it declares (kept as DECLARED_TYPE_HEADER). The
** pre-routing handler is the server's own: set no other.
*/
class GuardedServer : public httplib::Server {
 public:
  GuardedServer(const ConnectionLimits& limits, FILE* log);
  ~GuardedServer() override;
  GuardedServer(const GuardedServer&) = delete;
  GuardedServer& operator=(const GuardedServer&) = delete;

  /*
  ** After a bind: lets the system hold as many connections not yet accepted as the limits
  ** serve and queue, not the library's 5. Beyond 5, in a burst, the system held back a new
  ** connection's handshake, and the request its client had sent went unanswered for seconds
  ** or for good. False when the socket refused.
  */
  bool widen_backlog();

  /*
  ** Before listening: the archive's own origin (scheme://host[:port]), with which a browser's
  ** request that changes things must come (from_another_site); another is answered 403 and
  ** its connection closed.
  */
  void set_own_origin(const std::string& origin);

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    int socket;
    std::string address;
    std::string bytes;           // read already: the start of its next request
    Clock::time_point deadline;  // for that request's head (idle: its first byte) to arrive
    size_t requests_left;        // the requests it may still make on this connection
    size_t searched = 0;         // bytes searched for the head's end already, but the last 3
    size_t line_searched = 0;    // bytes searched for the first line's end already
  };

  // The library hands every accepted socket here, on its accepting thread (see the .cpp).
  bool process_and_close_socket(int socket) override;

  void start_threads();
  void stop_threads();
  // The first waiting connection whose address is served on fewer threads than its share.
  std::deque<Connection>::iterator next_connection();
  void serve_connections();
  // Serves connection's next request; whether the connection stays, its unread bytes kept.
  bool serve(Connection* connection);
  // The reader's loop: every connection's head read without a thread of its own (see the .cpp).
  void read_heads();
  // Under the lock: connection, whose head has begun (its bytes) or not, waits for its head.
  void read_head_of(Connection connection);
  // Under the lock: reading_[at] leaves the reader, for a thread or closed (when served).
  void hand_over(size_t at, bool served);
  void refuse(int socket, const std::string& address, const char* reason);
  // Whether a request's head is read whole and sound on stream; refuses it on stream if not.
  // Within deadline, as the reader set it.
  bool take_head(DeadlineStream* stream, const std::string& address, Clock::time_point deadline);

  ConnectionLimits limits_;
  int32_t share_;  // the threads one address is served on at most
  FILE* log_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Connection> waiting_;   // heads arrived, waiting for a thread
  std::vector<Connection> reading_;  // heads arriving, or idle between requests
  int wake_ = -1;                    // an eventfd that ends the reader's wait
  std::thread reader_;
  std::map<std::string, int32_t> held_;    // connections of each address, served, waiting or read
  std::map<std::string, int32_t> served_;  // connections of each address being served
  std::set<int> serving_;
  bool stopping_ = false;
  std::string own_origin_;
  std::vector<std::thread> threads_;
};

#endif
