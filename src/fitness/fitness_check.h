// vant --check: what on this machine spoils timings right now, each with its reading and what to
// do about it.
#ifndef VANT_FITNESS_FITNESS_CHECK_H
#define VANT_FITNESS_FITNESS_CHECK_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine_readings.h"

// What one reading says of the machine.
enum Verdict : int32_t {
  VERDICT_FIT,      // nothing here spoils timings
  VERDICT_SPOILS,   // this spoils timings now
  VERDICT_UNKNOWN,  // it could not be read here: not a failure
};

// One condition checked: its name, the verdict, what was read and, when it spoils, what to do.
struct Finding {
  const char* name;
  Verdict verdict;
  std::string reading;
  const char* advice;  // null unless the verdict is VERDICT_SPOILS
};

// What the check reads the machine through, so that a test hands it a fake one.
struct CheckSeams {
  std::string root;             // the folder holding proc and sys, as machine_readings.h says
  CpuidReader cpuid;            // read_cpuid_hypervisor for this machine
  void (*wait)(void* context);  // the pause between the two readings of /proc/stat
  void* wait_context;
};

// Seconds between the two readings of /proc/stat: a hundred clock ticks per processor at the
// usual 100 a second, so that a share of one percent shows.
constexpr double CHECK_INTERVAL_SECONDS = 1.0;

// The kernel's settings that decide where the arrays' pages lie, under the root's proc and sys.
constexpr const char* HUGE_PAGES_PATH = "/sys/kernel/mm/transparent_hugepage/enabled";
constexpr const char* HUGE_PAGE_DEFRAG_PATH = "/sys/kernel/mm/transparent_hugepage/defrag";
constexpr const char* RANDOMISATION_PATH = "/proc/sys/kernel/randomize_va_space";

// Each setting's first line as read ("always [madvise] never", "2"); empty where unreadable.
struct MemorySettings {
  std::string huge_pages;
  std::string huge_page_defrag;
  std::string randomisation;
};

// Reads the three settings under root.
MemorySettings read_memory_settings(const std::string& root);

/*
** The conditions, in this order: the frequency governor, turbo or boost, stolen time, busy
** processors, thermal throttling, a hypervisor, processors at different clock rates,
** transparent huge pages ("always" spoils: whether the arrays get them varies from run to run),
** address-space randomisation (never spoils: it is said with the result). Stolen
** time and busy processors compare /proc/stat before and after seams.wait; the rest is read
** once.
*/
std::vector<Finding> check_machine(const CheckSeams& seams);

/*
** Prints findings, one line each ("ok", "SPOILS" or "unknown", the name and the reading) with a
** "What to do" line under each that spoils, then a closing verdict. Returns 0 when none spoils
** (unknown ones do not), 1 otherwise.
*/
int print_findings(FILE* out, const std::vector<Finding>& findings);

// The name people know a hypervisor by, from its cpuid vendor text as read_cpuid_hypervisor
// gives it ("KVMKVMKVM": "KVM"); null for a text not in the table.
const char* hypervisor_name(const std::string& vendor);

// Waits CHECK_INTERVAL_SECONDS; context is unused.
void wait_check_interval(void* context);

#endif
