// Byte sizes, times and counts as people read and write them.
#include "units.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Turns sizes, times and counts into short text, and reads sizes back into bytes. The formatters
// pick a step (1024 for bytes, three powers of ten for the rest), then write the figure left at
// that step into the caller's buffer with snprintf, which cuts what does not fit. The count and
// rounding formatters share thousands_word, whose null result sends them to a power of ten.
constexpr const char* UNITS[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
constexpr int64_t MOST_SHOWN = 1000;  // three digits at most before the point, as people read
}  // namespace

void format_bytes(int64_t bytes, char* text, size_t capacity) {
  int32_t unit = 0;
  int64_t scale = 1;
  // Whole division picks the unit: 1024000 bytes are 1000 at scale 1024, so they move on to MiB
  // and print as "0.98 MiB". Stopping at unit 6 keeps the index inside UNITS and scale within
  // int64_t.
  while (unit < 6 && bytes / scale >= MOST_SHOWN) {
    scale *= 1024;
    ++unit;
  }
  const double value = static_cast<double>(bytes) / static_cast<double>(scale);
  if (bytes % scale == 0) {
    std::snprintf(text, capacity, "%lld %s", static_cast<long long>(bytes / scale), UNITS[unit]);
  } else {
    std::snprintf(text, capacity, value < 1 ? "%.2f %s" : "%.1f %s", value, UNITS[unit]);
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
    // Tested before the multiplication, so that value with its new digit never passes 2^62.
    if (value > (LARGEST - (text[i] - '0')) / 10) return false;
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == 0) return false;
  static constexpr char UNIT_LETTERS[] = "KMG";
  int32_t shift = 0;
  // strchr also finds the terminating zero, so without the test a '\0' within length would pass as
  // a fourth letter.
  const char* unit = i < length && text[i] != '\0' ? std::strchr(UNIT_LETTERS, text[i]) : nullptr;
  if (unit != nullptr) {
    shift = 10 * static_cast<int32_t>(unit - UNIT_LETTERS + 1);
    ++i;
    if (length - i == 2 && std::memcmp(text + i, "iB", 2) == 0) i += 2;
  }
  if (length - i == 1 && text[i] == 'B') ++i;
  // Shifting the limit down instead of value up keeps the test from overflowing: with G, 2^32
  // still passes. *bytes is written only after it.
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
  // Adding 12 keeps quotient and remainder from going negative: -5 gives 7, so step 2 and figure
  // "10", in microseconds.
  const int32_t step = (exponent + 12) / 3;
  static constexpr const char* FIGURES[] = {"1", "10", "100"};
  std::snprintf(text, capacity, "%s %ss", FIGURES[(exponent + 12) % 3], PREFIXES[step]);
}

void format_decade_count(int32_t exponent, char* text, size_t capacity) {
  constexpr int32_t SMALLEST_DECIMAL = -3;  // "0.001"; smaller powers read better as powers
  static constexpr const char* FIGURES[] = {"1", "10", "100"};
  // A remainder takes the sign of exponent, so -1 and -2 come out as 0 and get a word too; hence
  // the test for exponent >= 0 below.
  const char* word = thousands_word(exponent - exponent % 3);
  if (exponent >= 0 && word != nullptr) {
    std::snprintf(text, capacity, "%s%s%s", FIGURES[exponent % 3], *word != '\0' ? " " : "", word);
  } else if (exponent < 0 && exponent >= SMALLEST_DECIMAL) {
    std::snprintf(text, capacity, "%.*f", -exponent, std::pow(10.0, exponent));
  } else {
    std::snprintf(text, capacity, "10^%d", exponent);
  }
}

const char* thousands_word(int32_t exponent) {
  static constexpr const char* WORDS[] = {"", "thousand", "million", "billion", "trillion"};
  constexpr int32_t WORD_COUNT = sizeof WORDS / sizeof WORDS[0];
  if (exponent < 0 || exponent % 3 != 0 || exponent / 3 >= WORD_COUNT) return nullptr;
  return WORDS[exponent / 3];
}

void format_rounded(double value, char* text, size_t capacity) {
  constexpr int32_t FIGURES = 3;
  if (!std::isfinite(value) || value == 0) {
    std::snprintf(text, capacity, "%g", value == 0 ? 0.0 : value);  // 0, never "-0" or "0.00"
    return;
  }
  // printf rounds once, to "+d.dde+X"; the figures are then only moved about the point.
  char rounded[32];
  std::snprintf(rounded, sizeof rounded, "%+.*e", FIGURES - 1, value);
  const char* minus = rounded[0] == '-' ? "-" : "";
  // The forced sign fixes the offsets: in "+4.67e+07" the figures stand at 1, 3 and 4, and the
  // exponent starts at 6.
  const char digits[FIGURES + 1] = {rounded[1], rounded[3], rounded[4], '\0'};
  const int32_t exponent = static_cast<int32_t>(std::strtol(rounded + 6, nullptr, 10));
  if (exponent < FIGURES) {  // below a thousand: the figures alone, as many decimals as they need
    const int32_t decimals = exponent >= FIGURES - 1 ? 0 : FIGURES - 1 - exponent;
    std::snprintf(text, capacity, "%s%.*f", minus, decimals, std::strtod(rounded + 1, nullptr));
    return;
  }
  // For 46700000 the exponent is 7, so group is 6 and whole is 2: "46", ".", "7", " million".
  const int32_t group = exponent - exponent % 3;
  const int32_t whole = exponent - group + 1;  // figures before the point: 1, 2 or 3
  char scale[32];
  const char* word = thousands_word(group);
  if (word != nullptr) {
    std::snprintf(scale, sizeof scale, " %s", word);
  } else {
    std::snprintf(scale, sizeof scale, " \xC3\x97 10^%d", group);
  }
  std::snprintf(text, capacity, "%s%.*s%s%s%s", minus, whole, digits, whole < FIGURES ? "." : "",
                digits + whole, scale);
}
