// vant --check on fake /proc and /sys trees, and the conditions between two readings of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fitness_check.h"
#include "support.h"
#include "sweep_watch.h"

namespace {
using Files = std::map<std::string, std::string>;  // path under the root, contents

// Ends in a slash and starts without one: the cases append the rest of the path, and write_files
// puts the root and a slash in front.
const std::string CPU = "sys/devices/system/cpu/";

// Writes files under root, making their folders.
void write_files(const std::string& root, const Files& files) {
  // The same call builds the tree and later changes it. A path written again has its contents
  // replaced, while files not named in this call stay as they were.
  for (const auto& [path, contents] : files) {
    const std::filesystem::path file = root + "/" + path;
    // Making folders that already exist is no error, which the second call on the same tree needs.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed and flushed at the end of this statement, so the check
    // reads the whole contents afterwards.
    std::ofstream(file, std::ios::binary) << contents;
  }
}

// A machine's tree before the check's pause, what the pause changes, and its cpuid.
struct FakeMachine {
  // A file left out here is simply absent from the tree. That is how a case makes a reading
  // unknown.
  Files before;
  // Holds just the files that change. With no entry for proc/stat, both readings are equal and no
  // tick passes between them.
  Files during;  // written by the pause: the second readings
  CpuidHypervisor cpuid;
  // Must not be a null pointer, since fake_cpuid assigns it to a std::string.
  const char* vendor;
};

// Valid only while check runs: it points at check's argument, which may be a temporary that is
// gone once the calling statement ends.
const FakeMachine* current = nullptr;  // the cpuid of the machine being checked
// The tree that fake_wait rewrites. It is a global, like current, because the hooks are plain
// functions and get neither from their parameters.
std::string current_root;

CpuidHypervisor fake_cpuid(std::string* vendor) {
  *vendor = current->vendor;
  return current->cpuid;
}

// Stands in for the pause between the two readings without sleeping. The reports still say "over 1
// s", so the expected shares follow from the ticks in proc/stat and not from elapsed time.
void fake_wait(void*) {
  write_files(current_root, current->during);
}

struct Checked {
  std::string text;
  // What print_findings returns: 0 for a fit machine and 1 when conditions spoil timings. Unknown
  // readings alone leave it at 0.
  int status;
};

// The check's printed text and status on machine.
Checked check(const FakeMachine& machine) {
  // Both globals must be set before check_machine runs, because it calls the hooks that read them.
  current = &machine;
  // Each check gets a folder of its own. Files left by an earlier machine would otherwise turn
  // readings that should be unknown into known ones.
  current_root = fresh_folder();
  write_files(current_root, machine.before);
  FILE* out = std::tmpfile();
  const int status =
      print_findings(out, check_machine(CheckSeams{current_root, fake_cpuid, fake_wait, nullptr}));
  // Read before fclose, which deletes a file made by tmpfile.
  const std::string text = contents_of(out);
  std::fclose(out);
  return {text, status};
}

// A /proc/stat of processors "cpuN" lines under the given "cpu" line's numbers.
std::string stat(const std::string& cpu_line, int processors) {
  std::string text = "cpu  " + cpu_line + "\n";
  // These lines supply the number of processors. Their own ticks are the same in both readings, so
  // the expected shares can come only from the total "cpu" line above them.
  for (int p = 0; p < processors; ++p) text += "cpu" + std::to_string(p) + " 1 0 0 0 0 0 0 0 0 0\n";
  // Lines of other kinds follow, as on a real system, and must not be counted as processors.
  return text + "intr 1 2 3\nctxt 100\n";
}

// /proc/cpuinfo of processors alike, each with its flags and clock rate.
std::string cpuinfo(int processors, const std::string& flags, const std::string& mhz) {
  std::string text;
  for (int p = 0; p < processors; ++p) {
    // Tabs and the blank line after each block follow the layout of the real file. Numbering
    // starts at 0 in each call, so two joined calls give two blocks numbered 0, which the clock
    // rate case below still expects to count as 2 processors.
    text += "processor\t: " + std::to_string(p) + "\ncpu MHz\t\t: " + mhz +
            "\nflags\t\t: " + flags + "\n\n";
  }
  return text;
}
}  // namespace

// The same advice lines as the check prints them, under each condition that spoils.
const std::string DO = "           What to do: ";

// A bare-metal machine set up for timing, one with everything wrong, and one that shows
// nothing: each printed whole, with its exit status.
TEST(FitnessCheck, WholeReportsOfAFitAnUnfitAndAnUnreadableMachine) {
  // Some values sit close to a wrong answer. The flag hypervisor_x must not be taken for
  // hypervisor, so flags are compared as whole words. The clock files hold kHz, so 3000000 prints
  // as 3000 MHz, and 3050 is about 1.7% above it. The files for cpu0 and cpu1 also take precedence
  // over the "cpu MHz" lines.
  const FakeMachine fit{
      {{CPU + "cpu0/cpufreq/scaling_governor", "performance\n"},
       {CPU + "cpu1/cpufreq/scaling_governor", "performance\n"},
       {CPU + "cpu0/cpufreq/scaling_cur_freq", "3000000\n"},
       {CPU + "cpu1/cpufreq/scaling_cur_freq", "3050000\n"},  // within 3%
       {CPU + "intel_pstate/no_turbo", "1\n"},
       {CPU + "cpu0/thermal_throttle/core_throttle_count", "0\n"},
       {CPU + "cpu0/thermal_throttle/package_throttle_count", "0\n"},
       {"proc/stat", stat("1000 0 500 8000 100 0 0 400 0 0", 2)},
       {"proc/loadavg", "0.05 0.10 0.20 1/100 1234\n"},
       {"proc/cpuinfo", cpuinfo(2, "fpu sse2 hypervisor_x", "3000.000")},
       {"sys/kernel/mm/transparent_hugepage/enabled", "always [madvise] never\n"},
       {"sys/kernel/mm/transparent_hugepage/defrag", "always defer [defer+madvise] never\n"},
       {"proc/sys/kernel/randomize_va_space", "2\n"}},
      {{"proc/stat", stat("1002 0 501 8197 100 0 0 400 0 0", 2)}},  // 3 of 200 ticks busy
      CPUID_NO_HYPERVISOR,
      ""};
  const Checked good = check(fit);
  // The ticks grow by 2 user, 1 system and 197 idle, 200 in all. Busy is 3 / 200 of 2 processors,
  // which is 0.03, and steal stays at 400, so 0.00% is stolen. The load average is the first
  // number of proc/loadavg.
  EXPECT_EQ(good.text,
            "What on this machine spoils timings now:\n"
            "  ok       Frequency governor: performance on all 2 processors\n"
            "  ok       Turbo or boost: off (intel_pstate/no_turbo is 1)\n"
            "  ok       Stolen time: 0.00% of processor time over 1 s\n"
            "  ok       Busy processors: 0.03 of 2 processors kept busy over 1 s (load average "
            "0.05)\n"
            "  ok       Thermal throttling: 0 events since boot, 0 during the check\n"
            "  ok       Hypervisor: none (no cpuid hypervisor bit, no flag in /proc/cpuinfo)\n"
            "  ok       Clock rates: 3000 to 3050 MHz across 2 processors "
            "(cpu*/cpufreq/scaling_cur_freq)\n"
            "  ok       Transparent huge pages: madvise (defrag defer+madvise): the arrays get 4 "
            "KiB pages in every run (vant asks for no huge pages)\n"
            "  ok       Address space randomisation: 2 (all, the heap too): each run places the "
            "arrays anew, so their cache alignment, and memory-level timings with it, differ a "
            "little from run to run; vant --sweeps measures that spread\n"
            "Fit to measure: nothing read here spoils timings.\n");
  EXPECT_EQ(good.status, 0);

  // Three processors: 300 ticks pass, 150 busy and 15 stolen; throttling goes from 7 to 9.
  const FakeMachine unfit{
      {{CPU + "cpu0/cpufreq/scaling_governor", "powersave\n"},
       {CPU + "cpu1/cpufreq/scaling_governor", "schedutil\n"},
       {CPU + "cpu2/cpufreq/scaling_governor", "performance\n"},
       {CPU + "cpu0/cpufreq/scaling_cur_freq", "800000\n"},
       {CPU + "cpu1/cpufreq/scaling_cur_freq", "3400000\n"},
       {CPU + "cpu2/cpufreq/scaling_cur_freq", "3400000\n"},
       {CPU + "cpufreq/boost", "1\n"},
       {CPU + "cpu0/thermal_throttle/core_throttle_count", "3\n"},
       {CPU + "cpu0/thermal_throttle/package_throttle_count", "2\n"},
       {CPU + "cpu1/thermal_throttle/core_throttle_count", "0\n"},
       {CPU + "cpu1/thermal_throttle/package_throttle_count", "2\n"},
       {"proc/stat", stat("1000 0 500 8000 100 0 0 400 0 0", 3)},
       {"proc/loadavg", "2.50 1.00 0.50 3/200 999\n"},
       {"proc/cpuinfo", cpuinfo(3, "fpu hypervisor sse2", "3400.000")},
       {"sys/kernel/mm/transparent_hugepage/enabled", "[always] madvise never\n"},
       {"proc/sys/kernel/randomize_va_space", "0\n"}},
      {{"proc/stat", stat("1100 0 550 8135 100 0 0 415 0 0", 3)},
       {CPU + "cpu0/thermal_throttle/core_throttle_count", "5\n"}},
      CPUID_HYPERVISOR,
      "KVMKVMKVM"};
  const Checked bad = check(unfit);
  // Steal is 15 / 300 = 5.00%. Busy is (100 + 50) / 300 x 3 = 1.50 processors, with stolen ticks
  // left out of it. The throttle counts of both kinds are summed over the processors: 3 + 2 + 0 +
  // 2 = 7 before, and 9 once cpu0's core count is 5. Adjacent literals join before any + applies,
  // so each + has DO or a std::string on one side.
  EXPECT_EQ(bad.text,
            "What on this machine spoils timings now:\n"
            "  SPOILS   Frequency governor: powersave on 1, schedutil on 1 of 3 processors\n" +
                DO +
                "set the performance governor, as root: cpupower frequency-set -g performance (or "
                "write performance into each cpu*/cpufreq/scaling_governor)\n"
                "  SPOILS   Turbo or boost: on (cpufreq/boost is 1)\n" +
                DO + "turn it off, as root: echo 0 > /sys/devices/system/cpu/cpufreq/boost\n" +
                "  SPOILS   Stolen time: 5.00% of processor time over 1 s\n" + DO +
                "the hypervisor gives this machine's processors to other guests: run when its "
                "host is quiet, or on a machine of your own\n"
                "  SPOILS   Busy processors: 1.50 of 3 processors kept busy over 1 s (load average "
                "2.50)\n" +
                DO +
                "other processes keep processors busy: stop them (top shows which), then "
                "check again\n"
                "  SPOILS   Thermal throttling: 9 events since boot, 2 during the check\n" +
                DO +
                "the processors slowed down to cool: clean the cooling and give the machine air; "
                "the counts start again at boot\n"
                "  SPOILS   Hypervisor: KVM (cpuid hypervisor bit, vendor text KVMKVMKVM, "
                "\"hypervisor\" in /proc/cpuinfo flags)\n" +
                DO +
                "this is a virtual machine: its host shares processors and caches with other "
                "guests, so its figures vary with them; run on a machine of your own for figures "
                "to compare\n"
                "  SPOILS   Clock rates: 800 to 3400 MHz across 3 processors "
                "(cpu*/cpufreq/scaling_cur_freq)\n" +
                DO +
                "processors run at different rates, so copies on the slower ones time slower: set "
                "the performance governor and turn turbo off, then check again\n"
                "  SPOILS   Transparent huge pages: always (defrag unknown): the kernel gives the "
                "arrays 2 MiB pages where it finds them free, so memory-level timings change with "
                "how fragmented memory is\n" +
                DO +
                "as root: echo madvise > /sys/kernel/mm/transparent_hugepage/enabled; then the "
                "arrays get 4 KiB pages in every run (vant asks for no huge pages)\n"
                "  ok       Address space randomisation: 0 (off): every run places the arrays "
                "alike, so runs repeat one layout's memory-level timings, lucky or not\n"
                "Not fit to measure: 8 conditions spoil timings.\n");
  // The one ok line does not offset the eight that spoil.
  EXPECT_EQ(bad.status, 1);

  // An empty tree and no cpuid. The temporary machine lives until this statement ends, long enough
  // for the hooks to use it through current.
  const Checked bare = check(FakeMachine{{}, {}, CPUID_UNAVAILABLE, ""});
  // All nine conditions are still listed in the same order, each saying where it looked, and the
  // verdict counts the unknown ones.
  EXPECT_EQ(bare.text,
            "What on this machine spoils timings now:\n"
            "  unknown  Frequency governor: no cpu*/cpufreq/scaling_governor under "
            "/sys/devices/system/cpu\n"
            "  unknown  Turbo or boost: neither intel_pstate/no_turbo nor cpufreq/boost under "
            "/sys/devices/system/cpu\n"
            "  unknown  Stolen time: /proc/stat gave no steal reading\n"
            "  unknown  Busy processors: /proc/stat gave no busy reading\n"
            "  unknown  Thermal throttling: no cpu*/thermal_throttle counts under "
            "/sys/devices/system/cpu\n"
            "  unknown  Hypervisor: no cpuid here, and neither /sys/hypervisor nor /proc/cpuinfo "
            "flags\n"
            "  unknown  Clock rates: neither cpu*/cpufreq/scaling_cur_freq nor \"cpu MHz\" in "
            "/proc/cpuinfo\n"
            "  unknown  Transparent huge pages: no /sys/kernel/mm/transparent_hugepage/enabled\n"
            "  unknown  Address space randomisation: no /proc/sys/kernel/randomize_va_space\n"
            "Fit to measure: nothing read here spoils timings (9 unknown).\n");
  // A reading that is missing is no evidence against the machine, so the status is that of a fit
  // one.
  EXPECT_EQ(bare.status, 0);
}

// Single readings where the trees differ from the cases above: each case's one finding.
TEST(FitnessCheck, EachReadingFromItsOtherSources) {
  struct Case {
    const char* what;
    FakeMachine machine;
    // Must be the finding's printed name exactly, since the loop searches the text for it.
    const char* name;
    std::string line;  // the finding's line as printed, without its advice
  };
  // Used for both readings of one case, so the tick difference that the shares are divided by is
  // 0.
  const std::string same_stat = stat("10 0 10 80 0 0 0 0 0 0", 1);
  // The first case sets both turbo files to 0, which mean opposite things: no_turbo 0 is on, boost
  // 0 is off. It expects intel_pstate to win. In the line without a steal column, idle grows from
  // 80 to 180, so 0 of 100 ticks are stolen. A known vendor text is quoted beside its product
  // name, while an unknown one serves as the name itself.
  const Case cases[] = {
      {"intel_pstate's turbo is on when no_turbo is 0",
       {{{CPU + "intel_pstate/no_turbo", "0\n"}, {CPU + "cpufreq/boost", "0\n"}},
        {},
        CPUID_UNAVAILABLE,
        ""},
       "Turbo or boost",
       "  SPOILS   Turbo or boost: on (intel_pstate/no_turbo is 0)"},
      {"boost off",
       {{{CPU + "cpufreq/boost", "0\n"}}, {}, CPUID_UNAVAILABLE, ""},
       "Turbo or boost",
       "  ok       Turbo or boost: off (cpufreq/boost is 0)"},
      {"no tick between the readings: no figure rather than a division by zero",
       {{{"proc/stat", same_stat}}, {{"proc/stat", same_stat}}, CPUID_UNAVAILABLE, ""},
       "Stolen time",
       "  unknown  Stolen time: /proc/stat gave no steal reading"},
      {"a cpu line of words",
       {{{"proc/stat", "cpu  a b c d e f g h\ncpu0 1\n"}}, {}, CPUID_UNAVAILABLE, ""},
       "Busy processors",
       "  unknown  Busy processors: /proc/stat gave no busy reading"},
      {"an old kernel's line without steal reads as none stolen",
       {{{"proc/stat", "cpu  10 0 10 80 0 0 0\ncpu0 1\n"}},
        {{"proc/stat", "cpu  10 0 10 180 0 0 0\ncpu0 1\n"}},
        CPUID_UNAVAILABLE,
        ""},
       "Stolen time",
       "  ok       Stolen time: 0.00% of processor time over 1 s"},
      {"Xen's own folder without cpuid",
       {{{"sys/hypervisor/type", "xen\n"}}, {}, CPUID_UNAVAILABLE, ""},
       "Hypervisor",
       "  SPOILS   Hypervisor: xen (/sys/hypervisor/type xen)"},
      {"the bit alone, with no name",
       {{}, {}, CPUID_HYPERVISOR, ""},
       "Hypervisor",
       "  SPOILS   Hypervisor: present (cpuid hypervisor bit)"},
      {"Hyper-V's vendor text, named",
       {{}, {}, CPUID_HYPERVISOR, "Microsoft Hv"},
       "Hypervisor",
       "  SPOILS   Hypervisor: Microsoft Hyper-V (cpuid hypervisor bit, vendor text Microsoft "
       "Hv)"},
      {"a vendor text not known, shown as it is",
       {{}, {}, CPUID_HYPERVISOR, "NewVisor"},
       "Hypervisor",
       "  SPOILS   Hypervisor: NewVisor (cpuid hypervisor bit)"},
      {"clock rates from /proc/cpuinfo where cpufreq is absent",
       {{{"proc/cpuinfo", cpuinfo(1, "fpu", "2000.000") + cpuinfo(1, "fpu", "2400.000")}},
        {},
        CPUID_UNAVAILABLE,
        ""},
       "Clock rates",
       "  SPOILS   Clock rates: 2000 to 2400 MHz across 2 processors (/proc/cpuinfo)"},
      {"one processor's rate, fit",
       {{{"proc/cpuinfo", cpuinfo(1, "fpu", "2096.017")}}, {}, CPUID_UNAVAILABLE, ""},
       "Clock rates",
       "  ok       Clock rates: 2096 MHz on all 1 processor (/proc/cpuinfo)"},
      {"a throttle count that is no number is not read",
       {{{CPU + "cpu0/thermal_throttle/core_throttle_count", "many\n"}}, {}, CPUID_UNAVAILABLE, ""},
       "Thermal throttling",
       "  unknown  Thermal throttling: no cpu*/thermal_throttle counts under "
       "/sys/devices/system/cpu"},
      {"huge pages never, their defragmentation unread",
       {{{"sys/kernel/mm/transparent_hugepage/enabled", "always madvise [never]\n"}},
        {},
        CPUID_UNAVAILABLE,
        ""},
       "Transparent huge pages",
       "  ok       Transparent huge pages: never (defrag unknown): the arrays get 4 KiB pages in "
       "every run (vant asks for no huge pages)"},
      {"a huge page setting this check does not know",
       {{{"sys/kernel/mm/transparent_hugepage/enabled", "sometimes\n"}}, {}, CPUID_UNAVAILABLE, ""},
       "Transparent huge pages",
       "  unknown  Transparent huge pages: sometimes (defrag unknown): a setting this check does "
       "not know"},
      {"randomisation of all but the heap",
       {{{"proc/sys/kernel/randomize_va_space", "1\n"}}, {}, CPUID_UNAVAILABLE, ""},
       "Address space randomisation",
       "  ok       Address space randomisation: 1 (stack, libraries and mappings): each run places "
       "the arrays anew, so their cache alignment, and memory-level timings with it, differ a "
       "little from run to run; vant --sweeps measures that spread"},
      {"a randomisation setting this check does not know",
       {{{"proc/sys/kernel/randomize_va_space", "3\n"}}, {}, CPUID_UNAVAILABLE, ""},
       "Address space randomisation",
       "  unknown  Address space randomisation: 3: a setting this check does not know"},
  };
  for (const Case& c : cases) {
    const std::string text = check(c.machine).text;
    // The space before and the colon after make the search match the finding's label and not the
    // same words inside a sentence.
    const size_t start = text.find(std::string(" ") + c.name + ": ");
    // Stops the whole test, later cases included, because the positions worked out below need a
    // match.
    ASSERT_NE(start, std::string::npos) << c.what;
    // Steps back to the line break before the label and past it, so that the verdict word at the
    // start of the line is compared too.
    const size_t line_start = text.rfind('\n', start) + 1;
    // Ends at the line break after the label. Advice is printed on a line of its own, so it stays
    // out of the comparison.
    EXPECT_EQ(text.substr(line_start, text.find('\n', start) - line_start), c.line) << c.what;
  }
}

// The steal share, busy processors and throttling between two moments, and when each is
// unknown: as the results header of a copies run records them.
TEST(SweepWatch, ConditionsBetweenTwoMoments) {
  // Between the moments 400 ticks pass in all (10000 to 10400), 300 of them busy (1000 to 1300)
  // and 20 stolen (100 to 120), on 4 processors. The throttle count goes from 5 to 8.
  const MachineMoment before{{true, 4, 1000, 100, 10000}, {true, 5}};
  const MachineMoment after{{true, 4, 1300, 120, 10400}, {true, 8}};
  const SweepConditions c = conditions_between(before, after);
  EXPECT_TRUE(c.steal_known);
  // 20 / 400 as a percentage.
  EXPECT_DOUBLE_EQ(c.steal_percent, 5.0);
  EXPECT_TRUE(c.load_known);
  // 300 / 400 of the ticks times 4 processors.
  EXPECT_DOUBLE_EQ(c.busy_processors, 3.0);
  EXPECT_EQ(c.processors, 4);
  EXPECT_TRUE(c.throttle_known);
  EXPECT_EQ(c.throttle_events, 3);

  struct Case {
    const char* what;
    MachineMoment after;
    // One flag for steal and load together, since both are worked out from the same tick readings.
    bool times_known;
    bool throttle_known;
    int64_t events;
  };
  // Ticks summed over 4 processors cannot be compared with ticks summed over 5, so the shares
  // become unknown while the throttle count, read separately, stays known. A count that falls from
  // 5 to 2 is known too, but gives 0 events and not -3.
  const Case cases[] = {
      {"a processor came online", {{true, 5, 1300, 120, 10400}, {true, 5}}, false, true, 0},
      {"no tick passed", {{true, 4, 1000, 100, 10000}, {true, 5}}, false, true, 0},
      {"the second reading failed", {{false, 0, 0, 0, 0}, {false, 0}}, false, false, 0},
      {"a count went down (a processor offline)",
       {{true, 4, 1300, 120, 10400}, {true, 2}},
       true,
       true,
       0},
  };
  for (const Case& k : cases) {
    // Every case is measured against the same first moment as above.
    const SweepConditions between = conditions_between(before, k.after);
    EXPECT_EQ(between.steal_known, k.times_known) << k.what;
    EXPECT_EQ(between.load_known, k.times_known) << k.what;
    EXPECT_EQ(between.throttle_known, k.throttle_known) << k.what;
    // Checked in the unknown case as well: the number must be 0 there, not a difference taken from
    // a failed reading.
    EXPECT_EQ(between.throttle_events, k.events) << k.what;
  }
}
