// Time stamps in UTC, and log lines that begin with one.
#include "log_line.h"

#include <ctime>
#include <mutex>

// Formats UTC times and stamps log lines with them.
std::string iso_utc_time(int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

void write_log_line(FILE* log, const std::string& text) {
  // One mutex serves every call, whichever log it writes to; it is held only for the write and
  // flush, as the line is built before.
  static std::mutex log_mutex;
  const std::string line = iso_utc_time(std::time(nullptr)) + " " + text + "\n";
  std::lock_guard<std::mutex> lock(log_mutex);
  std::fwrite(line.data(), 1, line.size(), log);
  std::fflush(log);
}
