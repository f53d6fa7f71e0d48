// The support of the archive's tests and benchmark: fixtures, fresh databases on either backend,
// a real PostgreSQL cluster, and the real server started as a program.
#ifndef VANT_ARCHIVE_TEST_SUPPORT_H
#define VANT_ARCHIVE_TEST_SUPPORT_H

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// The bytes of a file; empty when it cannot be read.
std::string read_file(const std::string& path);

// A fixture file of tests/archive/data (archive) or tests/plot/data (plot).
std::string archive_fixture(const std::string& name);
std::string plot_fixture(const std::string& name);

// A folder of its own under the system's temporary folder, removed with everything in it when
// the test program ends.
std::string scratch_folder();

enum Backend { SQLITE, POSTGRES };

/*
** A fresh, empty database on backend: a new SQLite file in a scratch folder, or a new database
** in this test program's own PostgreSQL cluster, started on first use (initdb into a scratch
** folder, as the unprivileged user nobody when the tests run as root, listening only on a unix
** socket in that folder) and stopped and removed when the program ends.
*/
std::string fresh_database(Backend backend);

/*
** Has the cluster, when it starts, sync its commits to disk as a deployment's does (fsync on)
** rather than skip it as the tests' does; call before the first fresh_database(POSTGRES).
*/
void make_postgres_durable();

// Stops the PostgreSQL cluster, cutting every connection, and starts it again.
void restart_postgres();

// Runs one SQL statement on target (a database of fresh_database) outside the archive's code;
// returns false with the message in error.
bool run_sql(const std::string& target, const std::string& sql, std::string* error);

// A real vant-archive serve, started as a program and killed at the end of the test.
class ArchiveServer {
 public:
  /*
  ** Starts vant-archive serve --listen 127.0.0.1:0 --db target --uploads-per-hour 0 with the
  ** extra arguments and environment, and waits until it listens.
  */
  ArchiveServer(const std::string& target, const std::vector<std::string>& arguments = {},
                const std::map<std::string, std::string>& environment = {});
  ~ArchiveServer();
  ArchiveServer(const ArchiveServer&) = delete;
  ArchiveServer& operator=(const ArchiveServer&) = delete;

  bool listening() const { return port_ > 0; }
  pid_t pid() const { return child_; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string log() const { return read_file(log_path_); }  // everything it wrote to stderr

  /*
  ** The log once text is in it count times, or as it is after 10 s: the server writes a
  ** request's line just after its answer.
  */
  std::string log_with(const std::string& text, int count = 1) const;

  // Sends signal and waits for the server to end; returns its exit status (-1 for a signal).
  int stop(int signal);

 private:
  pid_t child_ = -1;
  int port_ = 0;
  std::string log_path_;
};

// The path of the built vant-archive.
std::string archive_binary();

#endif
