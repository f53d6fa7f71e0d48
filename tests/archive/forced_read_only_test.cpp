// A SQLite archive whose file system the system itself makes read-only under the running server,
// as it does on a disk error: uploads are refused saying why, and reads go on.
#include <errno.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "archive_test_support.h"

namespace {
// Room enough for ext4's journal, a few runs and SQLite's log beside them.
constexpr const char* IMAGE_SIZE = "32M";

// An ext4 file system in an image file of a scratch folder, mounted through a loop device with
// the setting that has the system make it read-only on an error, and unmounted after the test
// however it ends. Mounting takes root: a test run without it fails saying so.
class ForcedReadOnlyTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string scratch = scratch_folder();
    const std::string image = scratch + "/disk.img";
    folder_ = scratch + "/disk";
    std::filesystem::create_directory(folder_);
    ASSERT_EQ(std::system(("truncate -s " + std::string(IMAGE_SIZE) + " " + image +
                           " && mkfs.ext4 -q -F " + image + " >/dev/null 2>&1")
                              .c_str()),
              0)
        << "mkfs.ext4 (e2fsprogs) makes the file system";
    ASSERT_EQ(std::system(("mount -o loop,errors=remount-ro " + image + " " + folder_).c_str()), 0)
        << "this test needs root to mount a loop device on " << folder_;
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }

  // Reports an error on the file system as the system does on a failing disk; it is then
  // read-only until unmounted. False when the system has no way to do so.
  bool fail_the_disk() const {
    struct stat status {};
    if (stat(folder_.c_str(), &status) != 0) return false;
    const std::string device =
        std::filesystem::read_symlink("/sys/dev/block/" + std::to_string(major(status.st_dev)) +
                                      ":" + std::to_string(minor(status.st_dev)))
            .filename();
    std::ofstream trigger("/sys/fs/ext4/" + device + "/trigger_fs_error");
    trigger << "1\n";
    trigger.close();
    return static_cast<bool>(trigger);
  }

  std::string folder_;
  bool mounted_ = false;
};
}  // namespace

// The upload that meets the read-only file system is refused saying so (not acknowledged and
// lost, nor a bare "disk I/O error"); the runs stored before still read back.
TEST_F(ForcedReadOnlyTest, RefusesUploadsSayingWhyAndReadsOn) {
  ArchiveServer server(folder_ + "/archive.sqlite");
  ASSERT_TRUE(server.listening()) << server.log();
  httplib::Client client("127.0.0.1", server.port());
  const auto upload = [&](const char* fixture) {
    return client.Post("/api/runs", archive_fixture(fixture), "application/octet-stream");
  };
  const httplib::Result first = upload("one_copy.results");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 201);
  ASSERT_TRUE(fail_the_disk());
  const httplib::Result refused = upload("two_copies.results");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 500);
  EXPECT_EQ(refused->body, R"({"error":"storage failed"})");
  const std::string log = server.log_with(" POST /api/runs 500 ");
  const size_t line = log.find(" POST /api/runs 500 ");
  ASSERT_NE(line, std::string::npos) << log;
  EXPECT_NE(log.find("step: disk I/O error (its file system is read-only)\n", line),
            std::string::npos)
      << log;
  const httplib::Result listed = client.Get("/api/runs");
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->status, 200);
  EXPECT_NE(listed->body.find("\"total\":1,"), std::string::npos) << listed->body;
  const httplib::Result run = client.Get("/api/runs/1");
  ASSERT_TRUE(run);
  EXPECT_EQ(run->status, 200);
}
