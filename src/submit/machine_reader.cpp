// The facts of the machine vant-submit runs on, read from the files the kernel and system keep.
#include "machine_reader.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "small_file.h"
#include "utf8.h"

namespace {
// proc/cpuinfo takes about 1.5 KB a logical processor: 16 MiB holds ten thousand of them; every
// other file read here is a line or a few dozen.
constexpr size_t LARGEST_CPUINFO = 16 << 20;
constexpr size_t LARGEST_FACT_FILE = 64 << 10;
// The caches a processor lists under cpu0/cache (index0 to index3 on most; a few have more).
constexpr int MOST_CACHE_INDEXES = 8;
constexpr double KHZ_PER_MHZ = 1000;
constexpr int64_t BYTES_PER_KIB = 1024;

// The file at root + path, or empty when it cannot be read.
std::string read_fact_file(const std::string& root, const char* path, size_t largest) {
  std::string bytes, reason;
  if (read_small_file((root + "/" + path).c_str(), largest, &bytes, &reason) != FILE_READ) {
    return "";
  }
  return bytes;
}

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// text as a fact's text: valid UTF-8, each control character a space, cut to LONGEST_FACT_TEXT
// bytes at a character's start.
std::string fact_text(std::string_view text) {
  std::string valid = valid_utf8(trimmed(text));
  for (char& c : valid) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  if (valid.size() <= LONGEST_FACT_TEXT) return valid;
  size_t cut = LONGEST_FACT_TEXT;
  while (cut > 0 && (static_cast<unsigned char>(valid[cut]) & 0xC0) == 0x80) --cut;
  return valid.substr(0, cut);
}

// The lines of text, without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The key of line when it reads "KEY<sep>VALUE" (trimmed), else empty.
std::string_view line_key(std::string_view line, char sep) {
  const size_t mark = line.find(sep);
  return mark == std::string_view::npos ? std::string_view() : trimmed(line.substr(0, mark));
}

// The value of the first line of text that reads "KEY<sep>VALUE", trimmed; empty when there is
// none.
std::string_view line_value(std::string_view text, std::string_view key, char sep) {
  for (const std::string_view line : lines_of(text)) {
    if (line_key(line, sep) == key) return trimmed(line.substr(line.find(sep) + 1));
  }
  return {};
}

// The decimal number at the start of text, or 0 when there is none or it is not above 0.
double leading_number(std::string_view text) {
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  return value > 0 ? value : 0;
}

// A cache's size as sysfs writes it ("32K", "1024K", "32M"), in bytes; 0 when unreadable.
int64_t cache_bytes(std::string_view text) {
  const std::string_view size = trimmed(text);
  const auto count = static_cast<int64_t>(leading_number(size));
  if (size.empty() || count <= 0) return 0;
  const char unit = size.back();
  return unit == 'K'   ? count * BYTES_PER_KIB
         : unit == 'M' ? count * BYTES_PER_KIB * BYTES_PER_KIB
                       : count;
}

void read_cpuinfo(const std::string& root, MachineFacts* facts) {
  const std::string cpuinfo = read_fact_file(root, "proc/cpuinfo", LARGEST_CPUINFO);
  facts->processor_model = fact_text(line_value(cpuinfo, "model name", ':'));
  facts->clock_mhz = leading_number(line_value(cpuinfo, "cpu MHz", ':'));
  for (const std::string_view line : lines_of(cpuinfo)) {
    facts->logical_processors += line_key(line, ':') == "processor" ? 1 : 0;
  }
  const std::string flags(line_value(cpuinfo, "flags", ':'));
  if (!flags.empty())
    facts->hypervisor = (" " + flags + " ").find(" hypervisor ") != std::string::npos;
}

void read_caches(const std::string& root, MachineFacts* facts) {
  for (int i = 0; i < MOST_CACHE_INDEXES; ++i) {
    const std::string index = "sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
    const std::string level(
        trimmed(read_fact_file(root, (index + "level").c_str(), LARGEST_FACT_FILE)));
    const std::string type(
        trimmed(read_fact_file(root, (index + "type").c_str(), LARGEST_FACT_FILE)));
    const int64_t bytes =
        cache_bytes(read_fact_file(root, (index + "size").c_str(), LARGEST_FACT_FILE));
    if (level == "1" && type == "Data") facts->l1d_cache_bytes = bytes;
    if (level == "2" && type != "Instruction") facts->l2_cache_bytes = bytes;
    if (level == "3" && type != "Instruction") facts->l3_cache_bytes = bytes;
  }
}

// The system's pretty name from an os-release file, its quotes taken off.
std::string os_name(const std::string& root) {
  std::string release = read_fact_file(root, "etc/os-release", LARGEST_FACT_FILE);
  if (release.empty()) release = read_fact_file(root, "usr/lib/os-release", LARGEST_FACT_FILE);
  std::string_view name = line_value(release, "PRETTY_NAME", '=');
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
      name.back() == name.front()) {
    name = name.substr(1, name.size() - 2);
  }
  return fact_text(name);
}
}  // namespace

MachineFacts read_machine(const std::string& root) {
  MachineFacts facts = no_machine_facts();
  read_cpuinfo(root, &facts);
  read_caches(root, &facts);
  const double kib = leading_number(
      line_value(read_fact_file(root, "proc/meminfo", LARGEST_FACT_FILE), "MemTotal", ':'));
  facts.memory_bytes = static_cast<int64_t>(kib) * BYTES_PER_KIB;
  facts.kernel = fact_text(read_fact_file(root, "proc/sys/kernel/osrelease", LARGEST_FACT_FILE));
  facts.operating_system = os_name(root);
  const std::string cpufreq = "sys/devices/system/cpu/cpu0/cpufreq/";
  facts.max_clock_mhz = leading_number(read_fact_file(root, (cpufreq + "cpuinfo_max_freq").c_str(),
                                                      LARGEST_FACT_FILE)) /
                        KHZ_PER_MHZ;
  facts.governor =
      fact_text(read_fact_file(root, (cpufreq + "scaling_governor").c_str(), LARGEST_FACT_FILE));
  facts.hypervisor_name = fact_text(read_fact_file(root, "sys/hypervisor/type", LARGEST_FACT_FILE));
  if (facts.hypervisor_name.empty() && facts.hypervisor == 1) {
    facts.hypervisor_name =
        fact_text(read_fact_file(root, "sys/class/dmi/id/sys_vendor", LARGEST_FACT_FILE));
  }
  return facts;
}
