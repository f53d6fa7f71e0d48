// Readings of this machine's state from /proc and /sys under a root folder, and its processor's
// hypervisor bit. The root is a path without its trailing slash: empty for the machine itself,
// a folder of fixture files in tests.
#ifndef VANT_FITNESS_MACHINE_READINGS_H
#define VANT_FITNESS_MACHINE_READINGS_H

#include <cstdint>
#include <string>
#include <vector>

// The folder of the processors' files, under the root.
constexpr const char* CPU_FOLDER = "/sys/devices/system/cpu";

// The clock ticks of all processors together since boot, from the "cpu" line of /proc/stat.
struct ProcessorTimes {
  bool read;           // false when the file or its line could not be read
  int32_t processors;  // the "cpuN" lines
  uint64_t busy;       // user, nice, system, irq and softirq
  uint64_t steal;      // taken by the hypervisor for other guests
  uint64_t total;      // busy, steal, idle and iowait
};

// Reads root/proc/stat.
ProcessorTimes read_processor_times(const std::string& root);

// The first load average of root/proc/loadavg: runnable tasks averaged over the last minute.
struct LoadAverage {
  bool read;
  double one_minute;
};
LoadAverage read_load_average(const std::string& root);

// Thermal throttling events since boot, core and package counts of every processor added up.
struct ThrottleCount {
  bool read;  // false when no processor has a thermal_throttle count
  int64_t events;
};
ThrottleCount read_throttle_count(const std::string& root);

// One processor's folder under root/sys/devices/system/cpu, by its number.
struct ProcessorFolder {
  int32_t number;
  std::string path;
};

// The folders "cpuN" under root/sys/devices/system/cpu in increasing N; empty when none.
std::vector<ProcessorFolder> processor_folders(const std::string& root);

/*
** The first line of the small file at path, without its line end and surrounding blanks; false
** when it cannot be read or is empty.
*/
bool read_first_line(const std::string& path, std::string* line);

// The values of every "NAME : VALUE" line of root/proc/cpuinfo whose NAME is name, in file order.
std::vector<std::string> cpuinfo_values(const std::string& root, const char* name);

// What the processor says of a hypervisor under it.
enum CpuidHypervisor : int32_t {
  CPUID_UNAVAILABLE,  // not a processor with cpuid
  CPUID_NO_HYPERVISOR,
  CPUID_HYPERVISOR,  // the hypervisor bit is set
};

// A reading of the hypervisor bit, and the hypervisor's own name where it gives one.
using CpuidReader = CpuidHypervisor (*)(std::string* vendor);

// This processor's cpuid: leaf 1's hypervisor bit and, when set, leaf 0x40000000's vendor text.
CpuidHypervisor read_cpuid_hypervisor(std::string* vendor);

#endif
