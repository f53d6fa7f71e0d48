// The console dialogue of the driver: the banner and the memory-limit prompt.
#ifndef VANT_DIALOGUE_H
#define VANT_DIALOGUE_H

#include <cstdint>
#include <cstdio>

// Prints the start-up banner to out.
void print_banner(FILE* out);

/*
** The standard decimal conversion to a signed 32-bit integer: leading white space, an optional
** sign, then digits up to the first non-digit; no digits give 0. Values beyond the 32-bit range
** saturate at its ends.
*/
int32_t decimal_to_int32(const char* text);

// The byte limit an answer in kilobytes stands for: 0 means no limit; k * 1024 modulo 2^32.
uint32_t memory_limit_from_answer(const char* answer);

/*
** Asks for the memory limit and returns it in bytes (NO_MEMORY_LIMIT for none). End of input at
** the prompt counts as an empty answer: no limit.
*/
uint32_t ask_memory_limit(FILE* in, FILE* out, char* answer_buffer);

#endif
