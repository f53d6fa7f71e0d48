// A connection's socket as the HTTP library reads and writes it, within a deadline per request.
#ifndef VANT_DEADLINE_STREAM_H
#define VANT_DEADLINE_STREAM_H

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "request_head.h"

// How a request's head arrived, as read_head read it.
enum HeadRead { HEAD_WHOLE, HEAD_TOO_LARGE, HEAD_CUT };  // cut: the wait ran out, or the end came

// Whether the request this thread reads had its body cut at its stream's limit: the library
// then answers 400, for a body that is too large.
bool request_body_cut();

/*
** The socket of one connection, buffered for reading, for the library's request parser and
** response writer. Each read waits at most the read timeout for bytes, each write at most the
** write timeout for room, and neither past the deadline of its side: begin_request gives the
** request phase seconds to arrive whole, and the first write after it gives the answer as long
** to leave. A wait that runs out fails the read or write, which ends the connection. Each
** request's head is read whole before the library reads a byte of it (read_head), and its body,
** the bytes after the head, is cut at most_body bytes however it is framed: a read past them
** fails (request_body_cut).
*/
class DeadlineStream : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  // preread: the connection's bytes read already (MOST_HEAD_BYTES at most), read first.
  DeadlineStream(int socket, Clock::duration read_timeout, Clock::duration write_timeout,
                 Clock::duration phase, size_t most_body, std::string_view preread);

  // Starts a request's phases: its reading now, its answer at its first write.
  void begin_request();

  // The bytes read from the socket that no read has taken yet: the start of the next request.
  std::string unread() const { return std::string(buffer_ + taken_, buffered_ - taken_); }

  /*
  ** After begin_request: reads until the buffer holds the request's whole head (its empty line),
  ** within wait and the request's deadline, and sets head to its bytes, which reads then give
  ** the library before its body; a first line check_request_head refuses is a head of its own
  ** at once. HEAD_TOO_LARGE when MOST_HEAD_BYTES hold no end.
  */
  HeadRead read_head(Clock::duration wait, std::string_view* head);

  // Whether a wait has run out: the connection is to end, whatever the library makes of it.
  bool ran_out() const { return ran_out_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* bytes, size_t size) override;
  ssize_t write(const char* bytes, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  int socket() const override { return socket_; }

 private:
  static constexpr size_t BUFFER_BYTES = MOST_HEAD_BYTES;  // a whole head fits

  // Whether the socket becomes ready for events within timeout, never past deadline; a wait
  // that runs out is remembered (ran_out).
  bool ready(short events, Clock::duration timeout, Clock::time_point deadline) const;

  int socket_;
  Clock::duration read_timeout_, write_timeout_, phase_;
  size_t most_body_;
  Clock::time_point read_deadline_, write_deadline_;
  bool answering_ = false;        // the request's answer has begun
  mutable bool ran_out_ = false;  // a wait has run out
  char buffer_[BUFFER_BYTES];
  size_t buffered_ = 0, taken_ = 0;  // bytes in the buffer, bytes of them read already
  size_t head_left_ = 0;             // bytes of the request's head not read yet
  size_t body_read_ = 0;             // bytes of the request read after its head
};

#endif
