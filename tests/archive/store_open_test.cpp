// Opening a store: many processes at once, one server per SQLite file, and the files it makes.
#include <gtest/gtest.h>
#include <signal.h>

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
