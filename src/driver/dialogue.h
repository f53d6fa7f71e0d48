// The console dialogue of the driver: the banner and the memory-limit prompt.
#ifndef VANT_DIALOGUE_H
#define VANT_DIALOGUE_H

#include <cstdint>
#include <cstdio>

constexpr uint64_t BYTES_PER_KILOBYTE = 1024;  // the memory answer counts kilobytes of 1024

// Prints the start-up banner to out.
void print_banner(FILE* out);

/*
** The standard decimal conversion to a signed 32-bit integer: leading white space, an optional
** sign, then digits up to the first non-digit; no digits give 0. Values beyond the 32-bit range
** saturate at its ends.
*/
int32_t decimal_to_int32(const char* text);

/*
** The byte limit an answer in kilobytes stands for: 0 means no limit (NO_MEMORY_LIMIT); else
** k taken as an unsigned 32-bit count, times 1024, in 64 bits. So 1 to 4194303 give 1024 to
** 4294966272 bytes, larger answers give their full figure from 4 GiB up instead of wrapping to
** a smaller one, and a negative answer (2^32 + k as unsigned) gives 2 TiB or more.
*/
uint64_t memory_limit_from_answer(const char* answer);

/*
** Asks for the memory limit and returns it in bytes (NO_MEMORY_LIMIT for none). End of input at
** the prompt counts as an empty answer: no limit.
*/
uint64_t ask_memory_limit(FILE* in, FILE* out, char* answer_buffer);

#endif
