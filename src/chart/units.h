// Byte sizes, times and counts as people read and write them: "48 KiB", "1 ms", "1.41 billion".
#ifndef VANT_CHART_UNITS_H
#define VANT_CHART_UNITS_H

#include <cstddef>
#include <cstdint>

// Writes bytes in the binary unit (B, KiB, MiB, GiB, TiB, PiB, EiB) that keeps the number below
// 1000, so that no size shows four digits: whole numbers bare ("48 KiB"), others with one decimal
// ("82.0 KiB"), or two below 1 ("0.98 MiB" for 1002.6 KiB).
void format_bytes(int64_t bytes, char* text, size_t capacity);

// Writes 2^power bytes (0 <= power < 70) the same way: "1 KiB", "512 MiB", "8 EiB".
void format_power_of_two_bytes(int32_t power, char* text, size_t capacity);

// Reads a size such as "48K", "1M", "32M", "2G" or "512" (binary units; K, M and G may be
// followed by "iB" or "B", and a plain "B" may close a byte count). Returns false for anything
// else and for sizes of 0 or beyond 2^62.
bool parse_size(const char* text, size_t length, int64_t* bytes);

// Writes 10^exponent seconds with a metric prefix ("1 ns", "10 ms", "100 s"), or as "1e-15 s"
// beyond the prefixes.
void format_decade_seconds(int32_t exponent, char* text, size_t capacity);

// Writes 10^exponent as a count that people read: "1", "10", "100", "1 thousand", "10 million",
// "100 trillion"; "0.1" to "0.001" below 1; "10^15" and "10^-4" beyond the words.
void format_decade_count(int32_t exponent, char* text, size_t capacity);

// The word for 10^exponent (exponent a multiple of 3 from 0 to 12): "" for 0, "thousand",
// "million", "billion", "trillion"; nullptr for any other exponent.
const char* thousands_word(int32_t exponent);

// Writes value rounded to three significant figures, as people read a figure that varies by a
// percent or so between runs: "130", "0.500", "46.7 million", "1.41 billion" (short scale, the
// words of thousands_word), "1.41 × 10^15" beyond them; 0 as "0". The figures are printf's own
// rounding of value (so 999.6 is "1.00 thousand"); infinities and NaN as printf writes them.
void format_rounded(double value, char* text, size_t capacity);

#endif
