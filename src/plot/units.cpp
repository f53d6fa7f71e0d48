// Byte sizes and times as people read and write them.
#include "units.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr const char* UNITS[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
}

void format_bytes(int64_t bytes, char* text, size_t capacity) {
  int32_t unit = 0;
  int64_t scale = 1;
  // Dividing bytes, not multiplying scale, keeps the test from overflowing, and the limit of 6
  // stops at EiB, the last entry of UNITS. 1536 gives scale 1024 and prints as "1.5 KiB".
  while (unit < 6 && bytes / scale >= 1024) {
    scale *= 1024;
    ++unit;
  }
  // Only an exact multiple is printed bare: 83968 is "82 KiB", while 84000 rounds to "82.0 KiB",
  // the decimal showing that it is not exact.
  if (bytes % scale == 0) {
    std::snprintf(text, capacity, "%lld %s", static_cast<long long>(bytes / scale), UNITS[unit]);
  } else {
    std::snprintf(text, capacity, "%.1f %s",
                  static_cast<double>(bytes) / static_cast<double>(scale), UNITS[unit]);
  }
}

void format_power_of_two_bytes(int32_t power, char* text, size_t capacity) {
  std::snprintf(text, capacity, "%d %s", 1 << (power % 10), UNITS[power / 10]);
}

bool parse_size(const char* text, size_t length, int64_t* bytes) {
  constexpr int64_t LARGEST = int64_t{1} << 62;
  size_t i = 0;
  int64_t value = 0;
  while (i < length && text[i] >= '0' && text[i] <= '9') {
    // Tested before the multiplication, so value never passes LARGEST and the signed arithmetic
    // cannot overflow.
    if (value > (LARGEST - (text[i] - '0')) / 10) return false;
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == 0) return false;
  static constexpr char UNIT_LETTERS[] = "KMG";
  int32_t shift = 0;
  // strchr also finds the terminating zero of UNIT_LETTERS, so a zero byte in text must be kept
  // from it or it would count as a fourth unit.
  const char* unit = i < length && text[i] != '\0' ? std::strchr(UNIT_LETTERS, text[i]) : nullptr;
  if (unit != nullptr) {
    shift = 10 * static_cast<int32_t>(unit - UNIT_LETTERS + 1);
    ++i;
    if (length - i == 2 && std::memcmp(text + i, "iB", 2) == 0) i += 2;
  }
  if (length - i == 1 && text[i] == 'B') ++i;
  // Comparing with LARGEST shifted down bounds the result before the shift is made.
  if (i != length || value == 0 || value > (LARGEST >> shift)) return false;
  *bytes = value << shift;
  return true;
}

void format_decade_seconds(int32_t exponent, char* text, size_t capacity) {
  static constexpr const char* PREFIXES[] = {"p", "n", "\xC2\xB5", "m", ""};  // from 10^-12
  if (exponent < -12 || exponent > 2) {
    std::snprintf(text, capacity, "1e%d s", exponent);
    return;
  }
  // Adding 12 makes the exponent count from pico: -5 gives 7, so step 2 and figure 1, "10 µs".
  const int32_t step = (exponent + 12) / 3;
  static constexpr const char* FIGURES[] = {"1", "10", "100"};
  std::snprintf(text, capacity, "%s %ss", FIGURES[(exponent + 12) % 3], PREFIXES[step]);
}
