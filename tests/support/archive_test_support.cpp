// Fixtures, fresh databases, the PostgreSQL cluster and the server process of the archive tests.
#include "archive_test_support.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {
// The scratch folders, removed at exit, after the cluster (constructed later) has stopped.
struct Scratch {
  // scratch_folder() adds each folder as it makes it, so removal does not depend on the test that
  // asked for it.
  std::vector<std::string> folders;
  ~Scratch() {
    for (const std::string& folder : folders) {
      // The form with an error code does not throw. An exception leaving a destructor would end
      // the program and leave the remaining folders behind.
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  }
} scratch;

// Runs argv as a program, its chatter on standard output dropped, and waits; returns its exit
// status, -1 when it could not start.
int run_command(const std::vector<std::string>& argv) {
  // Standard error is left as it is, so a failing command's complaints still reach the test's
  // output.
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // _exit, not exit: exit would run the destructors of this copy of the test program and remove
    // the parent's scratch folders. The 127 reaches the caller as an ordinary exit status; -1
    // stands for a failed fork or wait, or an end by a signal.
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The test program's own PostgreSQL cluster.
struct Cluster {
  std::string folder;  // holds data/, the log and the socket
  bool as_nobody = false;
  // Read only while start() builds the server's options, so it has to be set before that.
  bool durable = false;
  bool started = false;
  int databases = 0;

  // The command line that runs argv as the cluster's owner.
  std::vector<std::string> as_owner(std::vector<std::string> argv) const {
    // PostgreSQL refuses to run as root, so under root each of its commands goes through runuser.
    if (as_nobody) argv.insert(argv.begin(), {"runuser", "-u", "nobody", "--"});
    return argv;
  }

  void start() {
    folder = scratch_folder();
    as_nobody = geteuid() == 0;
    if (as_nobody) {
      const passwd* nobody = getpwnam("nobody");
      // mkdtemp gives the folder to root alone, and nobody could not create the data in it without
      // this change of owner.
      if (!nobody || chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) std::abort();
    }
    const std::string bin = VANT_POSTGRES_BIN;
    // The server is started only if initdb succeeded. With -w, pg_ctl returns once the server
    // takes connections, so the first fresh_database() need not retry.
    if (run_command(as_owner({bin + "/initdb", "-D", folder + "/data", "-U", "vant", "-A", "trust",
                              "-E", "UTF8", "--locale=C", "--no-sync", "-N"})) != 0 ||
        run_command(as_owner(
            {bin + "/pg_ctl", "-D", folder + "/data", "-l", folder + "/log", "-w", "-s", "-o",
             "-k " + folder + " -c listen_addresses=" + (durable ? "" : " -c fsync=off"),
             "start"})) != 0) {
      std::fprintf(stderr, "cannot start PostgreSQL in %s\n", folder.c_str());
      std::abort();
    }
    // Set last, so that the destructor stops only a server that came up.
    started = true;
  }

  ~Cluster() {
    if (started) {
      // An immediate stop skips the final checkpoint, which would be wasted on data about to be
      // deleted. The -w makes sure the server is gone before its folder is removed.
      run_command(as_owner({std::string(VANT_POSTGRES_BIN) + "/pg_ctl", "-D", folder + "/data",
                            "-w", "-s", "-m", "immediate", "stop"}));
    }
  }

  std::string uri(const std::string& database) const {
    // A host that is a folder's path makes libpq connect through the unix socket in it.
    return "postgresql:///" + database + "?host=" + folder + "&user=vant";
  }
};

// Gives the cluster without starting it, which lets make_postgres_durable() set its flag in time;
// cluster() is for callers that need it running.
Cluster& cluster_state() {
  static Cluster instance;  // stopped at exit, before the scratch folders go
  return instance;
}

Cluster& cluster() {
  Cluster& instance = cluster_state();
  if (!instance.started) instance.start();
  return instance;
}
}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string archive_fixture(const std::string& name) {
  return read_file(std::string(ARCHIVE_DATA_DIR) + "/" + name);
}

std::string plot_fixture(const std::string& name) {
  return read_file(std::string(PLOT_DATA_DIR) + "/" + name);
}

std::string scratch_folder() {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
  char name[] = "/tmp/vant-archive-test-XXXXXX";
  if (!mkdtemp(name)) std::abort();
  scratch.folders.push_back(name);
  return name;
}

std::string fresh_database(Backend backend) {
  // Only a path: SQLite creates the file when it is first opened.
  if (backend == SQLITE) return scratch_folder() + "/archive.sqlite";
  Cluster& c = cluster();
  // The counter keeps the names apart within the one cluster: archive_1, archive_2 and so on.
  const std::string name = "archive_" + std::to_string(++c.databases);
  std::string error;
  // CREATE DATABASE has to be run from a database that exists already, and initdb always makes
  // "postgres".
  if (!run_sql(c.uri("postgres"), "CREATE DATABASE " + name, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  return c.uri(name);
}

void make_postgres_durable() {
  cluster_state().durable = true;
}

void restart_postgres() {
  Cluster& c = cluster();
  // Without -o, a restart keeps the options of the first start, so the socket's folder and the
  // fsync setting stay and earlier addresses still work.
  if (run_command(c.as_owner({std::string(VANT_POSTGRES_BIN) + "/pg_ctl", "-D", c.folder + "/data",
                              "-l", c.folder + "/log", "-w", "-s", "-m", "fast", "restart"})) !=
      0) {
    std::fprintf(stderr, "cannot restart PostgreSQL in %s\n", c.folder.c_str());
    std::abort();
  }
}

bool run_sql(const std::string& target, const std::string& sql, std::string* error) {
  if (target.rfind("postgresql://", 0) != 0) {
    sqlite3* db = nullptr;
    char* message = nullptr;
    const bool ok = sqlite3_open(target.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    // message is set only by sqlite3_exec; when opening failed, the text comes from the handle, so
    // it must be read before the close.
    if (!ok) *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
  }
  PGconn* pg = PQconnectdb(target.c_str());
  PGresult* result = PQexec(pg, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  // A statement that returns rows reports PGRES_TUPLES_OK, any other PGRES_COMMAND_OK. A failed
  // connection needs no check of its own: PQexec then gives a result that is neither.
  const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (!ok) *error = PQerrorMessage(pg);
  PQclear(result);
  PQfinish(pg);
  return ok;
}

std::string archive_binary() {
  return VANT_ARCHIVE_BINARY;
}

ArchiveServer::ArchiveServer(const std::string& target, const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& environment) {
  // Chosen before the fork, so that the child writes to the file the parent reads.
  log_path_ = scratch_folder() + "/server.log";
  child_ = fork();
  if (child_ == 0) {
    const int log = open(log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, STDERR_FILENO);
    // Set in the child only; the test program's own environment stays as it was.
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    // Tests send many runs from one address: uploads unbounded over time, unless arguments
    // bound them again.
    std::vector<std::string> argv = {archive_binary(), "serve", "--listen",           "127.0.0.1:0",
                                     "--db",           target,  "--uploads-per-hour", "0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  const std::string listening = "listening on http://127.0.0.1:";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = log();
    const size_t at = text.find(listening);
    // Waits for the line's end too: a line caught half written could give port 54 for 54321.
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      port_ = std::atoi(text.c_str() + at + listening.size());
      return;
    }
    // The server ended before it listened. It has been reaped here, so child_ is cleared to keep
    // stop() from signalling a process that may have taken its number; port_ stays 0 and
    // listening() is false.
    if (waitpid(child_, nullptr, WNOHANG) == child_) {
      child_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ArchiveServer::~ArchiveServer() {
  if (child_ > 0) stop(SIGKILL);
}

std::string ArchiveServer::log_with(const std::string& text, int count) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    std::string text_now = log();
    int found = 0;
    // Stops counting at count, so the test for equality below also holds when the text is there
    // more often.
    for (size_t at = text_now.find(text); at != std::string::npos && found < count;
         at = text_now.find(text, at + 1)) {
      ++found;
    }
    if (found == count || std::chrono::steady_clock::now() > deadline) return text_now;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int ArchiveServer::stop(int signal) {
  // Also keeps -1 away from kill, which would take it as every process it may signal.
  if (child_ <= 0) return -1;
  kill(child_, signal);
  int status = 0;
  // Waits without a limit, so the signal must be one that ends the server.
  waitpid(child_, &status, 0);
  child_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
