// The archive's HTTP server: the library's request handling behind bounds of its own on
// connections, so that a flood or a slow client cannot starve the others.
#ifndef VANT_GUARDED_SERVER_H
#define VANT_GUARDED_SERVER_H

#include <httplib.h>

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
** connection as it is accepted: one beyond the waiting queue, or beyond its address's share,
** is answered 503 at once (a line on log says why) and closed. Admitted connections are served
** by the limits' threads in order of arrival, an address on no more than its share of them
** (an eighth, see the .cpp), each request within the limits' seconds and its connection closed
** when they run out; stopping
** the server ends every wait for a request that has not fully arrived. Each request's head is
** read whole within the head's seconds before the library parses it, and checked
** (check_request_head): one too slow is answered 408, one too large 431, one framed loosely
** 400, and its connection closed. A body is read no further than the payload limit, and a
** sixteenth more for a chunked body's framing; the library's refusal of one cut there is a 413
** (request_body_cut). A request whose body has
** no one clear length (Content-Length with Transfer-Encoding, either given twice, an encoding
** other than chunked) is answered 400 and its connection closed; any other body is read as its
** bytes up to the payload limit, whatever type it declares (kept as DECLARED_TYPE_HEADER). The
** pre-routing handler is the
** server's own: set no other.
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
  struct Connection {
    int socket;
    std::string address;
  };

  // The library hands every accepted socket here, on its accepting thread (see the .cpp).
  bool process_and_close_socket(int socket) override;

  void start_threads();
  void stop_threads();
  // The first waiting connection whose address is served on fewer threads than its share.
  std::deque<Connection>::iterator next_connection();
  void serve_connections();
  void serve(int socket, const std::string& address);
  void refuse(int socket, const std::string& address, const char* reason);
  // Whether a request's head is read whole and sound on stream; refuses it on stream if not.
  bool take_head(DeadlineStream* stream, const std::string& address);

  ConnectionLimits limits_;
  int32_t share_;  // the threads one address is served on at most
  FILE* log_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Connection> waiting_;
  std::map<std::string, int32_t> held_;    // connections of each address, served or waiting
  std::map<std::string, int32_t> served_;  // connections of each address being served
  std::set<int> serving_;
  bool stopping_ = false;
  std::string own_origin_;
  std::vector<std::thread> threads_;
};

#endif
