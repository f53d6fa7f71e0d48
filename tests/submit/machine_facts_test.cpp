// The machine facts vant-submit reads from fake file-system trees, as the header's JSON, and the
// archive's strict reading of that JSON.
#include "machine_facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "machine_reader.h"
#include "support.h"

namespace {
using Files = std::vector<std::pair<std::string, std::string>>;  // path below the root, bytes

// A fresh tree holding files.
std::string tree_of(const Files& files) {
  std::string root = fresh_folder();
  for (const auto& [path, bytes] : files) {
    // The parents must exist before the file is written. Paths that share a folder, such as
    // index0/level and index0/type, repeat this call harmlessly, since an existing folder is no
    // error.
    std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
    write_file(root + "/" + path, bytes);
  }
  return root;
}

// Two processor blocks, so two logical processors; the "hypervisor" flag among the others marks a
// virtual machine.
const char* const CPUINFO =
    "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n"
    "cpu MHz\t\t: 2199.998\nflags\t\t: fpu sse2 hypervisor avx2\n\n"
    "processor\t: 1\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\ncpu MHz\t\t: 2199.998\n"
    "flags\t\t: fpu sse2 hypervisor avx2\n\n";
// Relative to the tree's root, since tree_of puts the root and a slash in front; the closing slash
// lets a file name follow directly.
const char* const CACHE = "sys/devices/system/cpu/cpu0/cache/";
const char* const CPUFREQ = "sys/devices/system/cpu/cpu0/cpufreq/";

// A whole machine as a cloud server shows it.
Files whole_machine() {
  // As std::string, so that + joins it to a literal; two char pointers cannot be added.
  const std::string cache = CACHE;
  const std::string cpufreq = CPUFREQ;
  // The units differ by file and the expected JSON holds them converted: 16384000 kB * 1024 =
  // 16777216000 bytes, 38M = 38 * 1048576 = 39845888 bytes, and 3400000 kHz = 3400.0 MHz. With no
  // sys/hypervisor/type here, the hypervisor's name comes from sys_vendor.
  return {{"proc/cpuinfo", CPUINFO},
          {"proc/meminfo", "MemTotal:       16384000 kB\nMemFree:         1024 kB\n"},
          {"proc/sys/kernel/osrelease", "6.1.0-18-cloud-amd64\n"},
          {"etc/os-release",
           "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"},
          {cache + "index0/level", "1\n"},
          {cache + "index0/type", "Data\n"},
          {cache + "index0/size", "32K\n"},
          {cache + "index1/level", "1\n"},
          {cache + "index1/type", "Instruction\n"},
          {cache + "index1/size", "32K\n"},
          {cache + "index2/level", "2\n"},
          {cache + "index2/type", "Unified\n"},
          {cache + "index2/size", "1024K\n"},
          {cache + "index3/level", "3\n"},
          {cache + "index3/type", "Unified\n"},
          {cache + "index3/size", "38M\n"},
          {cpufreq + "cpuinfo_max_freq", "3400000\n"},
          {cpufreq + "scaling_governor", "performance\n"},
          {"sys/class/dmi/id/sys_vendor", "Google\n"}};
}
}  // namespace

// What each tree gives, as the header's JSON whole: every fact it holds, none it does not.
TEST(MachineReader, ReadsEachFactTheTreeHolds) {
  Files xen = {{"proc/cpuinfo", CPUINFO}, {"sys/hypervisor/type", "xen\n"}};
  // Flags without "hypervisor" give a definite false, not a missing fact. The system's name stands
  // in single quotes, which are stripped as double ones are.
  Files bare = {{"proc/cpuinfo", "processor : 0\nmodel name : AMD EPYC 7B13\nflags : fpu sse2\n"},
                {"usr/lib/os-release", "PRETTY_NAME='Alpine Linux v3.19'\n"}};
  // No "processor" line and no flags, so neither a processor count nor a hypervisor fact is
  // expected. The escape byte becomes a space and the invalid byte \xff becomes U+FFFD, three
  // bytes in UTF-8. "Fancy [2J " is 10 bytes, so 13 come before the x's and 200 - 13 = 187 of the
  // 300 remain. The quote that is never closed stays in the text.
  Files odd = {{"proc/cpuinfo", "model name\t: Fancy\x1b[2J \xff" + std::string(300, 'x') + "\n"},
               {"etc/os-release", "PRETTY_NAME=\"unterminated\n"},
               {"proc/meminfo", "MemTotal: lots kB\n"}};
  // The JSON is compared as one text, so keys must come in alphabetical order without spaces, and
  // an extra or missing fact fails the case.
  const struct {
    const char* what;
    Files files;
    std::string json;
  } cases[] = {
      {"a whole cloud machine", whole_machine(),
       R"j({"clock_mhz":2199.998,"governor":"performance","hypervisor":true,)j"
       R"j("hypervisor_name":"Google","kernel":"6.1.0-18-cloud-amd64","l1d_cache_bytes":32768,)j"
       R"j("l2_cache_bytes":1048576,"l3_cache_bytes":39845888,"logical_processors":2,)j"
       R"j("max_clock_mhz":3400.0,"memory_bytes":16777216000,)j"
       R"j("operating_system":"Debian GNU/Linux 12 (bookworm)",)j"
       R"j("processor_model":"Intel(R) Xeon(R) CPU @ 2.20GHz"})j"},
      {"a hypervisor named by its own file", xen,
       R"j({"clock_mhz":2199.998,"hypervisor":true,"hypervisor_name":"xen",)j"
       R"j("logical_processors":2,"processor_model":"Intel(R) Xeon(R) CPU @ 2.20GHz"})j"},
      {"bare metal, the system's file in usr/lib", bare,
       R"j({"hypervisor":false,"logical_processors":1,"operating_system":"Alpine Linux v3.19",)j"
       R"j("processor_model":"AMD EPYC 7B13"})j"},
      {"texts cleaned and cut, a number that is none left out", odd,
       R"j({"operating_system":"\"unterminated","processor_model":"Fancy [2J \ufffd)j" +
           std::string(200 - 13, 'x') + R"j("})j"},
      {"nothing to read", {}, "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(machine_facts_json(read_machine(tree_of(c.files))), c.json);
  }
}

// The archive reads back what vant-submit writes, and refuses each fact out of its type or
// bounds naming it; keys it does not know are a later sender's and are passed over.
TEST(MachineFactsJson, ReadsWhatIsWrittenAndRefusesEachFactOutOfBounds) {
  const MachineFacts sent = read_machine(tree_of(whole_machine()));
  MachineFacts read;
  std::string reason;
  // Asserted, because the checks below mean nothing if the parse failed.
  ASSERT_TRUE(parse_machine_facts(machine_facts_json(sent), &read, &reason)) << reason;
  EXPECT_EQ(machine_facts_json(read), machine_facts_json(sent));
  // Compared as a number, not a bool: the trees above show true, false and left out as three
  // separate outcomes.
  EXPECT_EQ(read.hypervisor, 1);
  EXPECT_EQ(read.max_clock_mhz, 3400.0);

  // Null counts as a fact not given. The texts and numbers sit at or just past an edge: 201 bytes
  // against 200, 0 MHz, and 2^64 - 1, which must not wrap to a small or negative number. The last
  // kernel text also breaks the 200-byte rule, yet the reason is the total length, so that is
  // checked before any single fact.
  const struct {
    std::string json;
    std::string reason;  // empty: taken
  } cases[] = {
      {R"j({"processor_model":null,"later_fact":[1,2]})j", ""},
      {"[]", "not a JSON object"},
      {R"j({"kernel":"6.1")j", "not a JSON object"},
      {"{\"kernel\":\"\xff\"}", "not a JSON object"},
      {R"j({"kernel":6})j", R"j("kernel" must be a text of one line of at most 200 bytes)j"},
      {R"j({"kernel":"a\nb"})j", R"j("kernel" must be a text of one line of at most 200 bytes)j"},
      {R"j({"governor":")j" + std::string(201, 'g') + R"j("})j",
       R"j("governor" must be a text of one line of at most 200 bytes)j"},
      {R"j({"clock_mhz":0})j",
       R"j("clock_mhz" must be a number of MHz above 0 and below 1000000)j"},
      {R"j({"max_clock_mhz":"3400"})j",
       R"j("max_clock_mhz" must be a number of MHz above 0 and below 1000000)j"},
      {R"j({"logical_processors":2.5})j",
       R"j("logical_processors" must be a whole number from 1 to 1048576)j"},
      {R"j({"memory_bytes":-1})j",
       R"j("memory_bytes" must be a whole number from 1 to 1152921504606846976)j"},
      {R"j({"l3_cache_bytes":18446744073709551615})j",
       R"j("l3_cache_bytes" must be a whole number from 1 to 1099511627776)j"},
      {R"j({"hypervisor":1})j", R"j("hypervisor" must be true or false)j"},
      {R"j({"kernel":")j" + std::string(LARGEST_MACHINE_FACTS, 'k') + R"j("})j",
       "longer than 4096 bytes"},
  };
  for (const auto& c : cases) {
    // Cut to 80 bytes, as the last case runs to thousands.
    SCOPED_TRACE(c.json.substr(0, 80));
    // Cleared so that an accepted case cannot show the reason left by the one before.
    reason.clear();
    EXPECT_EQ(parse_machine_facts(c.json, &read, &reason), c.reason.empty());
    EXPECT_EQ(reason, c.reason);
  }
}
