// The caches to mark: from the command line, from sysfs and from hwloc.
#include "cache_sizes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "loaded_topology.h"
#include "plot_test_support.h"

// Checks three sources that fill the same CacheList: a typed list, a sysfs-style folder and an
// hwloc topology. The folder and the topology are made up here, so the expected sizes do not
// depend on the machine that runs the tests. The refused lists cover empty parts, a stray space, a
// wrong separator, nine entries and a name of sixteen letters.
TEST(CacheList, ReadsNamedSizesAndRefusesAnythingElse) {
  CacheList caches;
  ASSERT_TRUE(parse_cache_list("L1=48K,L2=1M,L3=32M", &caches));
  ASSERT_EQ(caches.count, 3);
  EXPECT_STREQ(caches.markers[2].name, "L3");
  EXPECT_EQ(caches.markers[2].bytes, 32 << 20);
  for (const char* text :
       {"", "L1", "L1=", "=48K", "L1=48K,", "L1=48K,,L2=1M", "L 1=48K", "L1=48K;L2=1M",
        "A=1,B=1,C=1,D=1,E=1,F=1,G=1,H=1,I=1", "SixteenLettersXY=1K"}) {
    EXPECT_FALSE(parse_cache_list(text, &caches)) << text;
  }
}

TEST(CacheList, SysfsGivesDataAndUnifiedCachesButNotInstructionCaches) {
  const std::string folder = fresh_folder();
  const char* entries[][3] = {{"1", "Data", "48K"},
                              {"1", "Instruction", "32K"},
                              {"2", "Unified", "1024K"},
                              {"3", "Unified", "32768K"}};
  // Lays out index0 to index3 as sysfs does, one value per file with a newline at its end, which
  // the reader must not take as part of the value.
  for (int i = 0; i < 4; ++i) {
    const std::string index = folder + "/index" + std::to_string(i);
    std::filesystem::create_directory(index);
    write_file(index + "/level", std::string(entries[i][0]) + "\n");
    write_file(index + "/type", std::string(entries[i][1]) + "\n");
    write_file(index + "/size", std::string(entries[i][2]) + "\n");
  }
  CacheList caches;
  ASSERT_TRUE(read_sysfs_caches(folder.c_str(), &caches));
  // Four entries give three markers: the instruction cache shares level 1 with the data cache and
  // would otherwise be a second L1.
  ASSERT_EQ(caches.count, 3);
  EXPECT_STREQ(caches.markers[0].name, "L1");
  EXPECT_EQ(caches.markers[0].bytes, 48 << 10);
  EXPECT_STREQ(caches.markers[1].name, "L2");
  EXPECT_EQ(caches.markers[1].bytes, 1 << 20);
  EXPECT_EQ(caches.markers[2].bytes, 32 << 20);
  EXPECT_FALSE(read_sysfs_caches((folder + "/absent").c_str(), &caches));
}

TEST(CacheList, HwlocGivesEachLevelWithTheCoresThatShareIt) {
  // A synthetic hwloc description: one L3 above four cores, each core with its own L2 and L1d and
  // two hardware threads. The L3 must therefore read "per 4 cores", not 8, because cores are
  // counted and not threads.
  const LoadedTopology machine(
      "pack:1 l3:1(size=32MiB) core:4 l2:1(size=1MiB) l1d:1(size=48KiB) pu:2");
  ASSERT_NE(machine.t, nullptr);
  CacheList caches{};
  ASSERT_TRUE(read_hwloc_caches(machine.t, &caches));
  ASSERT_EQ(caches.count, 3);
  std::string shown;
  for (int32_t c = 0; c < caches.count; ++c) {
    char text[CACHE_TEXT_CAPACITY];
    cache_text(caches.markers[c], text, sizeof text);
    shown += std::string(text) + ";";
  }
  EXPECT_EQ(shown, "L1 48 KiB per core;L2 1 MiB per core;L3 32 MiB per 4 cores;");
}
