// Byte sizes and times as people read and write them: "48 KiB", "48K", "1 ms".
#ifndef VANT_PLOT_UNITS_H
#define VANT_PLOT_UNITS_H

#include <cstddef>
#include <cstdint>

// Writes bytes in the largest binary unit (B, KiB, MiB, GiB, TiB, PiB, EiB) that keeps the number
// at 1 or more: whole numbers bare ("48 KiB"), others with one decimal ("82.0 KiB").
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

#endif
