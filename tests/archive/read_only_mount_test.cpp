// A SQLite archive on a file system made read-only and writable again: the running server keeps
// it writable, a server is refused on it while it is read-only, and serves it once writable.
#include <errno.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "archive_test_support.h"

namespace {
// Room enough for a few runs and SQLite's log beside them.
constexpr const char* MOUNT_OPTIONS = "size=16m";

// How long a killed server's files may stay open after it is reaped: tens of milliseconds are
// seen on an idle machine, so this is room for a loaded one, not a pause.
constexpr auto RELEASE_LIMIT = std::chrono::seconds(10);

// A file system of its own (a tmpfs on a scratch folder), unmounted after the test however it
// ends, and watched for the closing of files written on it. Mounting takes root: a test run
// without it fails saying so.
class ReadOnlyMountTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = scratch_folder();
    ASSERT_EQ(mount("tmpfs", folder_.c_str(), "tmpfs", 0, MOUNT_OPTIONS), 0)
        << "this test needs root to mount a tmpfs on " << folder_ << ": " << std::strerror(errno);
    mounted_ = true;
    closes_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(closes_, 0) << std::strerror(errno);
    ASSERT_GE(inotify_add_watch(closes_, folder_.c_str(), IN_CLOSE_WRITE), 0)
        << std::strerror(errno);
  }
  void TearDown() override {
    if (closes_ >= 0) close(closes_);
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }

  // Makes the file system read-only or writable again; 0, or the system's errno on refusal.
  int remount(bool read_only) {
    const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
    return mount(nullptr, folder_.c_str(), nullptr, flags, MOUNT_OPTIONS) == 0 ? 0 : errno;
  }

  /*
  ** Makes the file system read-only once the files an ended server wrote are closed; 0, or the
  ** errno of the last refusal. A killed server is reaped before all of them are: the kernel may
  ** tear down the address space of a killed process with many threads from a worker of its
  ** own after the process is gone, and the file that the server had mapped for writing
  ** (SQLite's shared-memory index) stays open for writing until then. No process holds it, so
  ** the refusal (EBUSY) is tried again at each close for writing on the file system, for
  ** RELEASE_LIMIT at most.
  */
  int remount_read_only_once_closed() {
    const auto deadline = std::chrono::steady_clock::now() + RELEASE_LIMIT;
    int refused = remount(true);
    while (refused == EBUSY && std::chrono::steady_clock::now() < deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd closed{closes_, POLLIN, 0};
      if (poll(&closed, 1, static_cast<int>(left.count()) + 1) > 0) {
        char events[4096];
        while (read(closes_, events, sizeof events) > 0) {
        }
      }
      refused = remount(true);
    }
    return refused;
  }

  std::string folder_;
  bool mounted_ = false;
  int closes_ = -1;  // inotify: each file opened for writing on the file system, closed
};

// The status of an upload of a fixture file to server; 0 when no answer came.
int upload(const ArchiveServer& server, const char* fixture) {
  httplib::Client client("127.0.0.1", server.port());
  const httplib::Result result =
      client.Post("/api/runs", archive_fixture(fixture), "application/octet-stream");
  return result ? result->status : 0;
}

// The number of runs server lists; -1 when it does not answer.
int64_t run_count(const ArchiveServer& server) {
  httplib::Client client("127.0.0.1", server.port());
  const httplib::Result result = client.Get("/api/runs");
  if (!result || result->status != 200) return -1;
  return nlohmann::json::parse(result->body)["total"].get<int64_t>();
}
}  // namespace

/*
** While a server runs, the system refuses to make its file system read-only (the server holds
** its database open for writing), so no upload is taken and then lost. Once the server has
** ended, cleanly or killed with its log of commits left beside the file, the file system is made
** read-only: a new server is refused at start with a line that says why, and leaves the log as it
** was; made writable again, a new server serves every run acknowledged before and takes more.
*/
TEST_F(ReadOnlyMountTest, RefusesAServerWhileReadOnlyAndServesOnceWritable) {
  const struct {
    const char* name;
    int signal;
  } endings[] = {{"stopped", SIGTERM}, {"killed", SIGKILL}};
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    const std::string target = folder_ + "/" + ending.name + ".sqlite";
    {
      ArchiveServer server(target);
      ASSERT_TRUE(server.listening()) << server.log();
      EXPECT_EQ(upload(server, "one_copy.results"), 201);
      EXPECT_EQ(remount(true), EBUSY);
      EXPECT_EQ(upload(server, "two_copies.results"), 201);
      EXPECT_EQ(run_count(server), 2);
      server.stop(ending.signal);
    }
    ASSERT_EQ(remount_read_only_once_closed(), 0);
    {
      ArchiveServer refused(target);
      EXPECT_FALSE(refused.listening());
      EXPECT_EQ(refused.log(),
                "vant-archive: " + target + " is read-only: the archive writes to its database\n");
    }
    ASSERT_EQ(remount(false), 0);
    ArchiveServer again(target);
    ASSERT_TRUE(again.listening()) << again.log();
    EXPECT_EQ(run_count(again), 2);
    EXPECT_EQ(upload(again, "cluster.results"), 201);
    EXPECT_EQ(run_count(again), 3);
  }
}
