// A server program started for a test on a free local port, and stopped when the test is done.
#ifndef VANT_TESTS_SERVED_PROGRAM_H
#define VANT_TESTS_SERVED_PROGRAM_H

#include <sys/types.h>

#include <string>
#include <vector>

/*
** Starts program with arguments and waits until it prints "listening on PORT" on its standard
** output: it takes a free port itself, so that no port is chosen before it is taken. That line is
** all its standard output carries; its errors go to the test's own. The destructor stops it.
**
**   ServedProgram archive(FAKE_ARCHIVE, {"--listen", "127.0.0.1", "--record", folder});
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

#endif
