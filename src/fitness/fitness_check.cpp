// vant --check: each condition that spoils timings read from /proc, /sys and cpuid, and judged.
#include "fitness_check.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <system_error>

#include "sweep_watch.h"

namespace {
/*
** The share of processor time stolen at or above which timings are spoilt: a trial that loses
** one percent of its processor is one percent slow, beyond the millisecond clock's own error on
** a trial of TRIAL_SECONDS.
*/
constexpr double STEAL_LIMIT_PERCENT = 1.0;
/*
** Processors kept busy by others at or above which timings are spoilt: a quarter of a processor
** taken from copies that fill the machine slows the slowest copy, and so every trial, by as
** much. The check itself sleeps through its interval.
*/
constexpr double BUSY_LIMIT = 0.25;
/*
** The spread of clock rates, highest over lowest, beyond which processors run at different
** rates: 3% is more than the readings of one fixed clock differ by when taken a moment apart.
*/
constexpr double CLOCK_SPREAD_LIMIT = 1.03;
constexpr double KHZ_PER_MHZ = 1000.0;

// value with digits decimals.
std::string decimal(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// "1 processor" or "N processors".
std::string processors_text(size_t count) {
  return std::to_string(count) + (count == 1 ? " processor" : " processors");
}

// A number that fills text, as strtod reads it without the locale; false otherwise.
bool read_number(const std::string& text, double* value) {
  const char* end = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(text.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(*value) && *value >= 0;
}

// The governors of the processors that have one: all performance is fit, any other spoils.
Finding governor_finding(const std::string& root) {
  std::map<std::string, int32_t> governors;  // the processors of each governor
  int32_t processors = 0;
  for (const ProcessorFolder& folder : processor_folders(root)) {
    std::string governor;
    if (!read_first_line(folder.path + "/cpufreq/scaling_governor", &governor)) continue;
    ++governors[governor];
    ++processors;
  }
  Finding finding{"Frequency governor", VERDICT_UNKNOWN, "", nullptr};
  if (processors == 0) {
    finding.reading = "no cpu*/cpufreq/scaling_governor under " + std::string(CPU_FOLDER);
    return finding;
  }
  if (governors.size() == 1 && governors.begin()->first == "performance") {
    finding.verdict = VERDICT_FIT;
    finding.reading = "performance on all " + processors_text(processors);
    return finding;
  }
  finding.verdict = VERDICT_SPOILS;
  for (const auto& [governor, count] : governors) {
    if (governor == "performance") continue;
    if (!finding.reading.empty()) finding.reading += ", ";
    finding.reading += governor + " on " + std::to_string(count);
  }
  finding.reading += " of " + processors_text(processors);
  finding.advice =
      "set the performance governor, as root: cpupower frequency-set -g performance (or write "
      "performance into each cpu*/cpufreq/scaling_governor)";
  return finding;
}

// Turbo from intel_pstate where it drives the clock, else the cpufreq boost switch: on spoils.
Finding boost_finding(const std::string& root) {
  Finding finding{"Turbo or boost", VERDICT_UNKNOWN, "", nullptr};
  const std::string no_turbo = root + CPU_FOLDER + "/intel_pstate/no_turbo";
  const std::string boost = root + CPU_FOLDER + "/cpufreq/boost";
  std::string value;
  if (read_first_line(no_turbo, &value)) {
    const bool on = value == "0";
    finding.verdict = on ? VERDICT_SPOILS : VERDICT_FIT;
    finding.reading = std::string(on ? "on" : "off") + " (intel_pstate/no_turbo is " + value + ")";
    finding.advice =
        on ? "turn it off, as root: echo 1 > /sys/devices/system/cpu/intel_pstate/no_turbo"
           : nullptr;
  } else if (read_first_line(boost, &value)) {
    const bool on = value != "0";
    finding.verdict = on ? VERDICT_SPOILS : VERDICT_FIT;
    finding.reading = std::string(on ? "on" : "off") + " (cpufreq/boost is " + value + ")";
    finding.advice =
        on ? "turn it off, as root: echo 0 > /sys/devices/system/cpu/cpufreq/boost" : nullptr;
  } else {
    finding.reading =
        "neither intel_pstate/no_turbo nor cpufreq/boost under " + std::string(CPU_FOLDER);
  }
  return finding;
}

// Stolen time and busy processors over the check's interval, the load average beside them.
void interval_findings(const CheckSeams& seams, std::vector<Finding>* findings) {
  const MachineMoment before = read_machine_moment(seams.root);
  seams.wait(seams.wait_context);
  const MachineMoment after = read_machine_moment(seams.root);
  const SweepConditions interval = conditions_between(before, after);
  const std::string over = " over " + decimal(CHECK_INTERVAL_SECONDS, 0) + " s";

  Finding steal{"Stolen time", VERDICT_UNKNOWN, "/proc/stat gave no steal reading", nullptr};
  if (interval.steal_known) {
    const bool spoils = interval.steal_percent >= STEAL_LIMIT_PERCENT;
    steal.verdict = spoils ? VERDICT_SPOILS : VERDICT_FIT;
    steal.reading = decimal(interval.steal_percent, 2) + "% of processor time" + over;
    steal.advice = spoils ? "the hypervisor gives this machine's processors to other guests: run "
                            "when its host is quiet, or on a machine of your own"
                          : nullptr;
  }
  findings->push_back(steal);

  Finding busy{"Busy processors", VERDICT_UNKNOWN, "/proc/stat gave no busy reading", nullptr};
  if (interval.load_known) {
    const bool spoils = interval.busy_processors >= BUSY_LIMIT;
    busy.verdict = spoils ? VERDICT_SPOILS : VERDICT_FIT;
    busy.reading = decimal(interval.busy_processors, 2) + " of " +
                   processors_text(interval.processors) + " kept busy" + over;
    const LoadAverage load = read_load_average(seams.root);
    if (load.read) busy.reading += " (load average " + decimal(load.one_minute, 2) + ")";
    busy.advice = spoils ? "other processes keep processors busy: stop them (top shows which), "
                           "then check again"
                         : nullptr;
  }
  findings->push_back(busy);

  Finding throttle{"Thermal throttling", VERDICT_UNKNOWN,
                   "no cpu*/thermal_throttle counts under " + std::string(CPU_FOLDER), nullptr};
  if (interval.throttle_known) {
    const bool spoils = after.throttle.events > 0;
    throttle.verdict = spoils ? VERDICT_SPOILS : VERDICT_FIT;
    throttle.reading = std::to_string(after.throttle.events) + " events since boot, " +
                       std::to_string(interval.throttle_events) + " during the check";
    throttle.advice = spoils ? "the processors slowed down to cool: clean the cooling and give "
                               "the machine air; the counts start again at boot"
                             : nullptr;
  }
  findings->push_back(throttle);
}

// The hypervisors' own vendor texts in cpuid leaf 0x40000000 (printable, trimmed, as
// read_cpuid_hypervisor gives them) and the names people know them by.
struct HypervisorName {
  const char* vendor;
  const char* name;
};
constexpr HypervisorName HYPERVISOR_NAMES[] = {
    {"KVMKVMKVM", "KVM"},
    {"Linux KVM Hv", "KVM (offering Hyper-V's interface)"},
    {"Microsoft Hv", "Microsoft Hyper-V"},
    {"VMwareVMware", "VMware"},
    {"XenVMMXenVMM", "Xen"},
    {"VBoxVBoxVBox", "VirtualBox"},
    {"TCGTCGTCGTCG", "QEMU (emulated, no KVM)"},
    {"bhyve bhyve", "bhyve"},
    {"lrpepyh  vr", "Parallels"},
    {"ACRNACRNACRN", "ACRN"},
    {"QNXQVMBSQG", "QNX Hypervisor"},
    {"HAXMHAXMHAXM", "Intel HAXM"},
    {"Jailhouse", "Jailhouse"},
};

// A hypervisor named by cpuid, /sys/hypervisor or the flags of /proc/cpuinfo: any one spoils;
// named as people know it where cpuid's vendor text is a known one, else by that text itself.
Finding hypervisor_finding(const CheckSeams& seams) {
  std::string vendor;
  const CpuidHypervisor cpuid = seams.cpuid(&vendor);
  std::string type;
  const bool sys_hypervisor = read_first_line(seams.root + "/sys/hypervisor/type", &type);
  const std::vector<std::string> flags = cpuinfo_values(seams.root, "flags");
  bool flagged = false;
  for (const std::string& line : flags) {
    flagged = flagged || (" " + line + " ").find(" hypervisor ") != std::string::npos;
  }
  std::string evidence;
  const auto add = [&evidence](const std::string& what) {
    evidence += (evidence.empty() ? "" : ", ") + what;
  };
  const char* known = hypervisor_name(vendor);
  if (cpuid == CPUID_HYPERVISOR) {
    add(known != nullptr ? "cpuid hypervisor bit, vendor text " + vendor : "cpuid hypervisor bit");
  }
  if (sys_hypervisor) add("/sys/hypervisor/type " + type);
  if (flagged) add("\"hypervisor\" in /proc/cpuinfo flags");

  Finding finding{"Hypervisor", VERDICT_UNKNOWN,
                  "no cpuid here, and neither /sys/hypervisor nor /proc/cpuinfo flags", nullptr};
  if (!evidence.empty()) {
    const std::string name = known != nullptr  ? known
                             : !vendor.empty() ? vendor
                             : sys_hypervisor  ? type
                                               : "present";
    finding.verdict = VERDICT_SPOILS;
    finding.reading = name + " (" + evidence + ")";
    finding.advice =
        "this is a virtual machine: its host shares processors and caches with other guests, so "
        "its figures vary with them; run on a machine of your own for figures to compare";
  } else if (cpuid != CPUID_UNAVAILABLE || !flags.empty()) {
    finding.verdict = VERDICT_FIT;
    finding.reading = "none (no cpuid hypervisor bit, no flag in /proc/cpuinfo)";
  }
  return finding;
}

// The processors' current clock rates from cpufreq, else /proc/cpuinfo: spread beyond
// CLOCK_SPREAD_LIMIT spoils.
Finding clock_finding(const std::string& root) {
  std::vector<double> mhz;
  const char* source = "cpu*/cpufreq/scaling_cur_freq";
  for (const ProcessorFolder& folder : processor_folders(root)) {
    std::string line;
    double khz = 0;
    if (read_first_line(folder.path + "/cpufreq/scaling_cur_freq", &line) &&
        read_number(line, &khz)) {
      mhz.push_back(khz / KHZ_PER_MHZ);
    }
  }
  if (mhz.empty()) {
    source = "/proc/cpuinfo";
    for (const std::string& value : cpuinfo_values(root, "cpu MHz")) {
      double rate = 0;
      if (read_number(value, &rate)) mhz.push_back(rate);
    }
  }
  Finding finding{"Clock rates", VERDICT_UNKNOWN,
                  "neither cpu*/cpufreq/scaling_cur_freq nor \"cpu MHz\" in /proc/cpuinfo",
                  nullptr};
  if (mhz.empty()) return finding;
  const auto [low, high] = std::minmax_element(mhz.begin(), mhz.end());
  const std::string lowest = decimal(*low, 0), highest = decimal(*high, 0);
  finding.reading =
      (lowest == highest ? highest + " MHz on all " : lowest + " to " + highest + " MHz across ") +
      processors_text(mhz.size()) + " (" + source + ")";
  const bool spoils = *high > *low * CLOCK_SPREAD_LIMIT;
  finding.verdict = spoils ? VERDICT_SPOILS : VERDICT_FIT;
  finding.advice = spoils ? "processors run at different rates, so copies on the slower ones time "
                            "slower: set the performance governor and turn turbo off, then check "
                            "again"
                          : nullptr;
  return finding;
}

// The word in brackets of a kernel's choice line ("always [madvise] never"), else the line.
std::string chosen_setting(const std::string& line) {
  const size_t open = line.find('[');
  const size_t close = line.find(']', open);
  if (open == std::string::npos || close == std::string::npos) return line;
  return line.substr(open + 1, close - open - 1);
}

// Transparent huge pages: "always" spoils, as whether the arrays get them varies run to run.
Finding huge_pages_finding(const MemorySettings& settings) {
  Finding finding{"Transparent huge pages", VERDICT_UNKNOWN, "no " + std::string(HUGE_PAGES_PATH),
                  nullptr};
  if (settings.huge_pages.empty()) return finding;
  const std::string chosen = chosen_setting(settings.huge_pages);
  const std::string defrag =
      settings.huge_page_defrag.empty() ? "unknown" : chosen_setting(settings.huge_page_defrag);
  finding.reading = chosen + " (defrag " + defrag + "): ";
  if (chosen == "always") {
    finding.verdict = VERDICT_SPOILS;
    finding.reading +=
        "the kernel gives the arrays 2 MiB pages where it finds them free, so memory-level "
        "timings change with how fragmented memory is";
    finding.advice =
        "as root: echo madvise > /sys/kernel/mm/transparent_hugepage/enabled; then the arrays get "
        "4 KiB pages in every run (vant asks for no huge pages)";
  } else if (chosen == "madvise" || chosen == "never") {
    finding.verdict = VERDICT_FIT;
    finding.reading += "the arrays get 4 KiB pages in every run (vant asks for no huge pages)";
  } else {
    finding.reading += "a setting this check does not know";
  }
  return finding;
}

// Address-space randomisation: said with the result, never a fault.
Finding randomisation_finding(const MemorySettings& settings) {
  Finding finding{"Address space randomisation", VERDICT_UNKNOWN,
                  "no " + std::string(RANDOMISATION_PATH), nullptr};
  const std::string& value = settings.randomisation;
  if (value == "0") {
    finding.verdict = VERDICT_FIT;
    finding.reading =
        "0 (off): every run places the arrays alike, so runs repeat one layout's memory-level "
        "timings, lucky or not";
  } else if (value == "1" || value == "2") {
    finding.verdict = VERDICT_FIT;
    finding.reading = value +
                      (value == "1" ? " (stack, libraries and mappings)" : " (all, the heap too)") +
                      ": each run places the arrays anew, so their cache alignment, and "
                      "memory-level timings with it, differ a little from run to run; "
                      "vant --sweeps measures that spread";
  } else if (!value.empty()) {
    finding.reading = value + ": a setting this check does not know";
  }
  return finding;
}
}  // namespace

MemorySettings read_memory_settings(const std::string& root) {
  MemorySettings settings;
  if (!read_first_line(root + HUGE_PAGES_PATH, &settings.huge_pages)) settings.huge_pages.clear();
  if (!read_first_line(root + HUGE_PAGE_DEFRAG_PATH, &settings.huge_page_defrag)) {
    settings.huge_page_defrag.clear();
  }
  if (!read_first_line(root + RANDOMISATION_PATH, &settings.randomisation)) {
    settings.randomisation.clear();
  }
  return settings;
}

const char* hypervisor_name(const std::string& vendor) {
  for (const HypervisorName& known : HYPERVISOR_NAMES) {
    if (vendor == known.vendor) return known.name;
  }
  return nullptr;
}

std::vector<Finding> check_machine(const CheckSeams& seams) {
  std::vector<Finding> findings{governor_finding(seams.root), boost_finding(seams.root)};
  interval_findings(seams, &findings);
  findings.push_back(hypervisor_finding(seams));
  findings.push_back(clock_finding(seams.root));
  const MemorySettings memory = read_memory_settings(seams.root);
  findings.push_back(huge_pages_finding(memory));
  findings.push_back(randomisation_finding(memory));
  return findings;
}

int print_findings(FILE* out, const std::vector<Finding>& findings) {
  constexpr const char* VERDICT_WORDS[] = {"ok", "SPOILS", "unknown"};
  std::fputs("What on this machine spoils timings now:\n", out);
  int32_t spoiling = 0;
  int32_t unknown = 0;
  for (const Finding& finding : findings) {
    unknown += finding.verdict == VERDICT_UNKNOWN;
    std::fprintf(out, "  %-8s %s: %s\n", VERDICT_WORDS[finding.verdict], finding.name,
                 finding.reading.c_str());
    if (finding.verdict != VERDICT_SPOILS) continue;
    ++spoiling;
    std::fprintf(out, "           What to do: %s\n", finding.advice);
  }
  if (spoiling == 0) {
    std::fputs("Fit to measure: nothing read here spoils timings", out);
    if (unknown > 0) std::fprintf(out, " (%d unknown)", unknown);
    std::fputs(".\n", out);
    return 0;
  }
  std::fprintf(out, "Not fit to measure: %d condition%s spoil%s timings.\n", spoiling,
               spoiling == 1 ? "" : "s", spoiling == 1 ? "s" : "");
  return 1;
}

void wait_check_interval(void*) {
  const double whole = std::floor(CHECK_INTERVAL_SECONDS);
  timespec pause{static_cast<time_t>(whole),
                 static_cast<long>((CHECK_INTERVAL_SECONDS - whole) * 1e9)};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }  // resumed after a signal for what is left
}
