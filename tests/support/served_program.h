// A server program started for a test on a free local port, and stopped when the test is done.
#ifndef VANT_TESTS_SERVED_PROGRAM_H
#define VANT_TESTS_SERVED_PROGRAM_H

#include <sys/types.h>

#include <string>
#include <vector>

/*
** Starts program with arguments, each "{port}" in them replaced by a local port that was free,
** and waits until the program accepts connections on 127.0.0.1 at that port. A program that ends
** before it does (another test took the port meanwhile) is started again on another port, a few
** times. Its standard output and error go to the test's own. The destructor stops it.
**
**   ServedProgram archive(VANT_ARCHIVE_BINARY, {"serve", "--listen", "127.0.0.1:{port}"});
**   ASSERT_TRUE(archive.ready());
**   ... archive.base_url() ...
*/
class ServedProgram {
 public:
  ServedProgram(const std::string& program, const std::vector<std::string>& arguments);
  ~ServedProgram();
  ServedProgram(const ServedProgram&) = delete;
  ServedProgram& operator=(const ServedProgram&) = delete;

  // Whether the program was started and accepts connections.
  bool ready() const { return ready_; }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT", without a trailing slash.
  std::string base_url() const;

  // Sends SIGTERM and waits for the end, with SIGKILL after a deadline. Returns the exit
  // status, or 128 + the signal that ended it; -1 when it was not running.
  int stop();

 private:
  pid_t child_ = -1;
  int port_ = 0;
  bool ready_ = false;
};

// A local port that nothing listened on a moment ago: bound to port 0 and let go again.
int free_local_port();

#endif
