// Reading /proc and /sys under a root folder, and the processor's hypervisor bit.
#include "machine_readings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "small_file.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {
// /proc/cpuinfo holds a dozen lines per processor and /proc/stat one line per processor and
// interrupt: a few megabytes cover thousands of processors, and nothing larger is read.
constexpr size_t LARGEST_FILE = size_t{4} << 20;

// The thermal_throttle counts of one processor that count throttling (not power limits).
constexpr const char* THROTTLE_FILES[] = {"core_throttle_count", "package_throttle_count"};

// The fields of /proc/stat's "cpu" line, in order, and how many of them count towards the total.
enum StatField : int32_t {
  STAT_USER,
  STAT_NICE,
  STAT_SYSTEM,
  STAT_IDLE,
  STAT_IOWAIT,
  STAT_IRQ,
  STAT_SOFTIRQ,
  STAT_STEAL,
  STAT_FIELDS  // guest time follows, already counted in user and nice
};

// The whole small file at path; false when it cannot be read.
bool read_file(const std::string& path, std::string* bytes) {
  std::string reason;
  return read_small_file(path.c_str(), LARGEST_FILE, bytes, &reason) == FILE_READ;
}

// text without the blanks (spaces, tabs, line ends) at either end.
std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

// Reads a whole number that fills text; false otherwise.
template <typename Number>
bool whole_number(const std::string& text, Number* value) {
  const char* end = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(text.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// The processor number of a folder name "cpuN", or -1 for any other name.
int32_t processor_number(const std::string& name) {
  int32_t number = -1;
  if (name.size() < 4 || name.compare(0, 3, "cpu") != 0) return -1;
  return whole_number(name.substr(3), &number) ? number : -1;
}
}  // namespace

bool read_first_line(const std::string& path, std::string* line) {
  std::string bytes;
  if (!read_file(path, &bytes)) return false;
  *line = trimmed(bytes.substr(0, bytes.find('\n')));
  return !line->empty();
}

ProcessorTimes read_processor_times(const std::string& root) {
  ProcessorTimes times{false, 0, 0, 0, 0};
  std::string bytes;
  if (!read_file(root + "/proc/stat", &bytes)) return times;
  std::istringstream lines(bytes);
  std::string line;
  bool summed = false;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    if (processor_number(name) >= 0) ++times.processors;
    if (name != "cpu" || summed) continue;
    uint64_t field[STAT_FIELDS] = {};
    int32_t count = 0;
    std::string word;
    while (count < STAT_FIELDS && words >> word && whole_number(word, &field[count])) ++count;
    if (count < STAT_IRQ) return times;  // the oldest kernels' lines stop after iowait
    summed = true;
    times.busy = field[STAT_USER] + field[STAT_NICE] + field[STAT_SYSTEM] + field[STAT_IRQ] +
                 field[STAT_SOFTIRQ];
    times.steal = field[STAT_STEAL];
    times.total = times.busy + times.steal + field[STAT_IDLE] + field[STAT_IOWAIT];
  }
  times.read = summed && times.processors > 0;
  return times;
}

LoadAverage read_load_average(const std::string& root) {
  LoadAverage load{false, 0};
  std::string line;
  if (!read_first_line(root + "/proc/loadavg", &line)) return load;
  const std::string first = line.substr(0, line.find(' '));
  const char* end = first.data() + first.size();
  const std::from_chars_result result = std::from_chars(first.data(), end, load.one_minute);
  load.read = result.ec == std::errc() && result.ptr == end && load.one_minute >= 0;
  return load;
}

std::vector<ProcessorFolder> processor_folders(const std::string& root) {
  std::vector<ProcessorFolder> folders;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(root + CPU_FOLDER, error), end;
       !error && entry != end; entry.increment(error)) {
    const int32_t number = processor_number(entry->path().filename().string());
    if (number >= 0) folders.push_back({number, entry->path().string()});
  }
  std::sort(folders.begin(), folders.end(),
            [](const ProcessorFolder& a, const ProcessorFolder& b) { return a.number < b.number; });
  return folders;
}

ThrottleCount read_throttle_count(const std::string& root) {
  ThrottleCount count{false, 0};
  for (const ProcessorFolder& folder : processor_folders(root)) {
    for (const char* name : THROTTLE_FILES) {
      std::string line;
      int64_t events = 0;
      if (!read_first_line(folder.path + "/thermal_throttle/" + name, &line) ||
          !whole_number(line, &events) || events < 0) {
        continue;
      }
      count.read = true;
      count.events += events;
    }
  }
  return count;
}

std::vector<std::string> cpuinfo_values(const std::string& root, const char* name) {
  std::vector<std::string> values;
  std::string bytes;
  if (!read_file(root + "/proc/cpuinfo", &bytes)) return values;
  std::istringstream lines(bytes);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || trimmed(line.substr(0, colon)) != name) continue;
    values.push_back(trimmed(line.substr(colon + 1)));
  }
  return values;
}

CpuidHypervisor read_cpuid_hypervisor(std::string* vendor) {
#if defined(__x86_64__) || defined(__i386__)
  constexpr unsigned FEATURES_LEAF = 1;
  constexpr unsigned HYPERVISOR_BIT = 1u << 31;  // of leaf 1's ecx, reserved for hypervisors
  constexpr unsigned HYPERVISOR_LEAF = 0x40000000;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(FEATURES_LEAF, &eax, &ebx, &ecx, &edx) == 0) return CPUID_UNAVAILABLE;
  if ((ecx & HYPERVISOR_BIT) == 0) return CPUID_NO_HYPERVISOR;
  __cpuid(HYPERVISOR_LEAF, eax, ebx, ecx, edx);
  char name[13] = {};  // twelve bytes in ebx, ecx, edx
  std::memcpy(name, &ebx, 4);
  std::memcpy(name + 4, &ecx, 4);
  std::memcpy(name + 8, &edx, 4);
  vendor->clear();
  for (const char c : name) {
    if (c >= ' ' && c <= '~') *vendor += c;  // printable only: it is printed as it stands
  }
  *vendor = trimmed(*vendor);
  return CPUID_HYPERVISOR;
#else
  static_cast<void>(vendor);
  return CPUID_UNAVAILABLE;
#endif
}
