// The machine's description: counts and caches of synthetic machines, the model name, the line.
#include "topology.h"

#include <gtest/gtest.h>
#include <hwloc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "loaded_topology.h"

namespace {
// Returns a std::string so that the text outlives the local buffer topology_text fills.
std::string line_of(const TopologyDescription& description) {
  char text[TOPOLOGY_TEXT_SIZE];
  topology_text(description, text, TOPOLOGY_TEXT_SIZE);
  return text;
}

// sanitize_model is given no size, so the buffer must hold TOPOLOGY_MODEL_MAX characters and the
// terminator.
std::string sanitized(const char* name) {
  char model[TOPOLOGY_MODEL_MAX + 1];
  sanitize_model(name, model);
  return model;
}
}  // namespace

// The figure after each cache's slash is the threads sharing one such cache: four cores of two
// threads under one L3 give 33554432/8. Levels multiply down the machine, so two packages of two
// nodes give numa=4, and a machine described without packages reports 0.
TEST(Topology, CountsAndCachesOfSyntheticMachines) {
  const struct {
    const char* machine;
    const char* line;
  } cases[] = {
      {"pack:1 l3:1(size=32MiB) core:4 l2:1(size=1MiB) l1d:1(size=48KiB) pu:2",
       "packages=1 numa=1 cores=4 threads=8 L1d=49152/2 L2=1048576/2 L3=33554432/8 model=unknown"},
      {"pack:2 numa:2 core:4 pu:2", "packages=2 numa=4 cores=16 threads=32 model=unknown"},
      {"numa:2 l2:4(size=2MiB) core:2 pu:1",
       "packages=0 numa=2 cores=16 threads=16 L2=2097152/2 model=unknown"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(line_of(describe_topology(LoadedTopology(c.machine).t)), c.line);

  // The loaded topology is gone after this statement, so the checks below rely on the description
  // alone.
  const TopologyDescription d =
      describe_topology(LoadedTopology("pack:2 l3:1(size=16MiB) core:4 l1d:1(size=32KiB) pu:2").t);
  // An assertion, since the lines below index both entries; caches run from the smallest level up.
  ASSERT_EQ(d.cache_count, 2);
  EXPECT_EQ(d.caches[0].count, 8);  // one L1d per core
  EXPECT_TRUE(d.caches[0].data_only);
  EXPECT_EQ(d.caches[1].count, 2);  // one L3 per package
  EXPECT_FALSE(d.caches[1].data_only);
}

TEST(Topology, ModelFromThePackageElseTheMachine) {
  // Both objects carry a model: the package's must win, with its outer blanks dropped and inner
  // runs made one space.
  const LoadedTopology packaged("pack:2 core:2 pu:1");
  hwloc_obj_add_info(hwloc_get_root_obj(packaged.t), "CPUModel", "Machine-wide");
  hwloc_obj_add_info(hwloc_get_obj_by_type(packaged.t, HWLOC_OBJ_PACKAGE, 0), "CPUModel",
                     "  Example(R)\tCPU  9000 @ 2.00GHz\n");
  EXPECT_EQ(line_of(describe_topology(packaged.t)),
            "packages=2 numa=1 cores=4 threads=4 model=Example(R) CPU 9000 @ 2.00GHz");

  // With no package object here, the root's model is the fallback.
  const LoadedTopology bare("core:2 pu:1");
  hwloc_obj_add_info(hwloc_get_root_obj(bare.t), "CPUModel", "Machine-wide");
  EXPECT_STREQ(describe_topology(bare.t).model, "Machine-wide");
}

TEST(Topology, ModelNamesBecomeBoundedPrintableAscii) {
  const std::string a63(63, 'A');
  const struct {
    const char* name;
    std::string model;
  } cases[] = {
      {nullptr, "unknown"},
      {"", "unknown"},
      {" \t\x01\x7f\x80\xff ", "unknown"},
      {"Fast\xe2\x84\xa2  Chip\r\n9", "Fast Chip 9"},  // UTF-8 and control bytes end a word
      {"x=\"1\";", "x=\"1\";"},                        // printable punctuation stays
  };
  for (const auto& c : cases) EXPECT_EQ(sanitized(c.name), c.model) << (c.name ? c.name : "null");

  EXPECT_EQ(sanitized(std::string(100, 'B').c_str()), std::string(TOPOLOGY_MODEL_MAX, 'B'));
  // The limit is 64, so the cut falls right after the space, which is then dropped too.
  EXPECT_EQ(sanitized((a63 + " Z").c_str()), a63);  // no dangling space at the cut
  EXPECT_EQ(sanitized((a63 + "Z tail").c_str()), a63 + "Z");
}

TEST(Topology, TheLineFitsAnyBufferAndThisMachine) {
  TopologyDescription d =
      describe_topology(LoadedTopology("pack:1 l3:1(size=32MiB) core:4 l2:1(size=1MiB) pu:2").t);
  std::snprintf(d.model, sizeof d.model, "%s", std::string(TOPOLOGY_MODEL_MAX, 'M').c_str());
  const std::string full = line_of(d);
  for (int32_t size : {1, 10, 40, 60, 80}) {
    char text[80];
    // The filler exposes a missing or late terminator. The size includes that terminator: 10
    // leaves "packages=", and 1 an empty string.
    std::memset(text, '#', sizeof text);
    topology_text(d, text, size);
    EXPECT_EQ(std::string(text), full.substr(0, static_cast<size_t>(size - 1))) << size;
  }

  // This machine's line: ASCII, with all its parts counted.
  const TopologyDescription here = describe_topology(LoadedTopology(nullptr).t);
  EXPECT_GE(here.threads, here.cores);
  EXPECT_GE(here.cores, 1);
  // Bytes from 0x80 up fail whether char is signed or not.
  for (const char ch : line_of(here)) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << line_of(here);
}
