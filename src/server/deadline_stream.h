// A connection's socket as the HTTP library reads and writes it, within a deadline per request.
#ifndef VANT_DEADLINE_STREAM_H
#define VANT_DEADLINE_STREAM_H

#include <httplib.h>

#include <chrono>
#include <cstddef>

/*
** The socket of one connection, buffered for reading, for the library's request parser and
** response writer. Each read waits at most the read timeout for bytes, each write at most the
** write timeout for room, and neither past the deadline of its side: begin_request gives the
** request phase seconds to arrive whole, and the first write after it gives the answer as long
** to leave. A wait that runs out fails the read or write, which ends the connection.
*/
class DeadlineStream : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  DeadlineStream(int socket, Clock::duration read_timeout, Clock::duration write_timeout,
                 Clock::duration phase);

  // Starts a request's phases: its reading now, its answer at its first write.
  void begin_request();

  // Whether bytes arrive within wait (or are buffered already); false at the end of the input.
  bool wait_for_request(Clock::duration wait);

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
  static constexpr size_t BUFFER_BYTES = 4096;

  // Whether the socket becomes ready for events within timeout, never past deadline; a wait
  // that runs out is remembered (ran_out).
  bool ready(short events, Clock::duration timeout, Clock::time_point deadline) const;

  int socket_;
  Clock::duration read_timeout_, write_timeout_, phase_;
  Clock::time_point read_deadline_, write_deadline_;
  bool answering_ = false;        // the request's answer has begun
  mutable bool ran_out_ = false;  // a wait has run out
  char buffer_[BUFFER_BYTES];
  size_t buffered_ = 0, taken_ = 0;  // bytes in the buffer, bytes of them read already
};

#endif
