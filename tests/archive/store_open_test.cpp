// Opening a store: many processes at once, one server per SQLite file, the files it makes, and
// the database lost or refused under it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "archive_test_support.h"
#include "schema.h"
#include "store.h"

// Servers started together on a new PostgreSQL database take turns to make its schema: each
// opens, one of them finding it new and the others finding it made.
TEST(StoreOpenTest, OpensANewPostgresDatabaseFromManyServersAtOnce) {
  const std::string target = fresh_database(POSTGRES);
  constexpr int SERVERS = 8;
  std::atomic<int> waiting{SERVERS};
  std::vector<Store*> stores(SERVERS);
  std::vector<std::string> errors(SERVERS);
  std::vector<std::thread> servers;
  for (int s = 0; s < SERVERS; ++s) {
    servers.emplace_back([&, s] {
      for (--waiting; waiting > 0;) std::this_thread::yield();  // all start at once
      stores[s] = store_open(target, STORE_SERVE, 1, COMMIT_SYNC_NORMAL, &errors[s]);
    });
  }
  for (std::thread& server : servers) server.join();
  int new_found = 0;
  for (int s = 0; s < SERVERS; ++s) {
    ASSERT_NE(stores[s], nullptr) << errors[s];
    const int32_t found = store_found_version(stores[s]);
    EXPECT_TRUE(found == 0 || found == SCHEMA_VERSION) << found;
    new_found += found == 0;
    store_close(stores[s]);
  }
  EXPECT_EQ(new_found, 1);
}

// A second server of one SQLite file is refused while the first runs, even after the first was
// killed with no chance to tidy up; other uses open the file beside a server.
TEST(StoreOpenTest, ServesASQLiteFileFromOneServerAtATime) {
  const std::string target = fresh_database(SQLITE);
  ArchiveServer first(target);
  ASSERT_TRUE(first.listening()) << first.log();
  ArchiveServer second(target);
  EXPECT_FALSE(second.listening());
  EXPECT_EQ(second.log(), "vant-archive: another server is serving " + target + "\n");
  std::string error;
  Store* tool = store_open(target, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
  ASSERT_NE(tool, nullptr) << error;
  store_close(tool);
  first.stop(SIGKILL);
  ArchiveServer after(target);
  EXPECT_TRUE(after.listening()) << after.log();
}

// Names, addresses and e-mails are inside: a new database, its log and a backup are the owner's
// alone whatever the umask, and a file's mode an administrator set is kept.
TEST(StoreOpenTest, MakesItsFilesTheOwnersAlone) {
  const auto mode_of = [](const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0u;
  };
  const mode_t umask_before = umask(0);
  const std::string target = fresh_database(SQLITE);
  std::string error;
  Store* store = store_open(target, STORE_SERVE, 1, COMMIT_SYNC_NORMAL, &error);
  ASSERT_NE(store, nullptr) << error;
  const std::string copy = scratch_folder() + "/copy.sqlite";
  const std::string empty_copy = scratch_folder() + "/empty.sqlite";
  ASSERT_EQ(close(open(empty_copy.c_str(), O_WRONLY | O_CREAT, 0644)), 0);
  EXPECT_EQ(store_backup(store, copy, &error), STORE_OK) << error;
  EXPECT_EQ(store_backup(store, empty_copy, &error), STORE_OK) << error;
  EXPECT_EQ(mode_of(target + "-wal"), 0600u);  // while open: the last connection removes it
  store_close(store);
  const std::string kept = fresh_database(SQLITE);
  ASSERT_EQ(close(open(kept.c_str(), O_WRONLY | O_CREAT, 0640)), 0);
  testing::internal::CaptureStderr();
  store = store_open(kept, STORE_SERVE, 1, COMMIT_SYNC_NORMAL, &error);
  const std::string warned = testing::internal::GetCapturedStderr();
  ASSERT_NE(store, nullptr) << error;
  store_close(store);
  EXPECT_NE(warned.find("vant-archive: warning: " + kept +
                        " may be read by others than its owner (mode 0640)"),
            std::string::npos)
      << warned;
  testing::internal::CaptureStderr();
  store = store_open(target, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a private file: not a word
  ASSERT_NE(store, nullptr) << error;
  store_close(store);
  umask(umask_before);
  EXPECT_EQ(mode_of(target), 0600u);
  EXPECT_EQ(mode_of(copy), 0600u);
  EXPECT_EQ(mode_of(empty_copy), 0644u);
  EXPECT_EQ(mode_of(kept), 0640u);
}

// PostgreSQL restarted under an open store: every connection it had is dropped, and the next
// calls are served on new ones.
TEST(StoreOpenTest, ServesAgainAfterPostgresRestarts) {
  const std::string target = fresh_database(POSTGRES);
  std::string error;
  Store* store = store_open(target, STORE_SERVE, 2, COMMIT_SYNC_NORMAL, &error);
  ASSERT_NE(store, nullptr) << error;
  std::atomic<int> waiting{2};
  const auto list = [&] {  // on either connection
    const ListQuery all{ORDER_NET, false, 0,  10,    0,  0,  {},   {},
                        true,      false, {}, false, {}, {}, false};
    std::vector<RunSummary> runs;
    int64_t total = -1;
    std::string reason;
    EXPECT_EQ(store_list_runs(store, &all, &runs, &total, &reason), STORE_OK) << reason;
    return total;
  };
  std::thread a([&] {
    for (--waiting; waiting > 0;) std::this_thread::yield();
    list();
  });
  std::thread b([&] {
    for (--waiting; waiting > 0;) std::this_thread::yield();
    list();
  });
  a.join();
  b.join();
  restart_postgres();
  for (int n = 1; n <= 4; ++n) {
    NewRun run{};
    run.content_hash = std::to_string(n);
    int64_t id = 0;
    EXPECT_EQ(store_add_run(store, &run, &id, &error), STORE_OK) << error;
    EXPECT_EQ(list(), n);
  }
  store_close(store);
}

// A database its user may not write to is refused at once, not served until the first upload
// fails. Root writes whatever the mode, so the store is opened as nobody when the test is root.
TEST(StoreOpenTest, RefusesADatabaseItMayNotWrite) {
  const std::string folder = scratch_folder();
  const std::string target = folder + "/archive.sqlite";
  std::string error;
  Store* store = store_open(target, STORE_SERVE, 1, COMMIT_SYNC_NORMAL, &error);
  ASSERT_NE(store, nullptr) << error;
  store_close(store);
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const bool as_nobody = geteuid() == 0;
  if (as_nobody) {
    ASSERT_EQ(chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  ASSERT_EQ(chmod(target.c_str(), 0400), 0);
  int reply[2];
  ASSERT_EQ(pipe(reply), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (as_nobody && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(2);
    Store* refused = store_open(target, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
    const ssize_t written = write(reply[1], error.data(), error.size());
    _exit(refused == nullptr && written >= 0 ? 0 : 1);
  }
  close(reply[1]);
  std::string said;
  char buffer[256];
  for (ssize_t got; (got = read(reply[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  close(reply[0]);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(said, target + " is read-only: the archive writes to its database");
}

// A SQLite file deleted or replaced under an open store: every change is refused with the
// reason, never acknowledged and lost; what was stored reads back as before.
TEST(StoreOpenTest, RefusesChangesOnceItsFileIsDeletedOrReplaced) {
  const struct {
    const char* name;
    bool replaced;
  } cases[] = {{"deleted", false}, {"replaced", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = fresh_database(SQLITE);
    std::string error;
    Store* store = store_open(target, STORE_SERVE, 2, COMMIT_SYNC_NORMAL, &error);
    ASSERT_NE(store, nullptr) << error;
    NewRun run{};
    run.content_hash = "first";
    int64_t id = 0;
    ASSERT_EQ(store_add_run(store, &run, &id, &error), STORE_OK) << error;
    const std::string other = scratch_folder() + "/other.sqlite";
    ASSERT_EQ(store_backup(store, other, &error), STORE_OK) << error;
    ASSERT_EQ(c.replaced ? rename(other.c_str(), target.c_str()) : unlink(target.c_str()), 0);
    const std::string reason =
        target +
        " was deleted or replaced after it was opened: nothing more is written to it until it is"
        " opened again";
    run.content_hash = "second";
    EXPECT_EQ(store_add_run(store, &run, &id, &error), STORE_ERROR);
    EXPECT_EQ(error, reason);
    error.clear();
    EXPECT_EQ(store_set_hidden(store, 1, true, &error), STORE_ERROR);
    EXPECT_EQ(error, reason);
    error.clear();
    EXPECT_EQ(store_delete_run(store, 1, RUN_WITHDRAWN, &error), STORE_ERROR);
    EXPECT_EQ(error, reason);
    EXPECT_EQ(store_find_hash(store, "first", &id, &error), STORE_OK) << error;
    store_close(store);
  }
}

// The server answers an upload after its file was deleted with 500, the reason only in its log:
// on the line of each such upload, and once on a line of its own.
TEST(StoreOpenTest, ServerSaysItsFileWasDeleted) {
  const std::string target = fresh_database(SQLITE);
  ArchiveServer server(target);
  ASSERT_TRUE(server.listening()) << server.log();
  ASSERT_EQ(unlink(target.c_str()), 0);
  httplib::Client client("127.0.0.1", server.port());
  for (int attempt = 0; attempt < 2; ++attempt) {
    const httplib::Result result =
        client.Post("/api/runs", archive_fixture("one_copy.results"), "application/octet-stream");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 500);
    EXPECT_EQ(result->body, R"({"error":"storage failed"})");
    EXPECT_EQ(result->reason, "Internal Server Error");
  }
  const std::string refused =
      " POST /api/runs 500 " + target + " was deleted or replaced after it was opened";
  const std::string log = server.log_with(refused, 2);
  const size_t first = log.find(refused);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find(refused, first + 1), std::string::npos) << log;
  const std::string line = "vant-archive: " + target + " was deleted or replaced";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line)) << log;
}
