// The console dialogue of the driver: banner, line answers and the memory-limit prompt.
#ifndef VANT_DIALOGUE_H
#define VANT_DIALOGUE_H

#include <cstdint>
#include <cstdio>

constexpr int ANSWER_CAPACITY = 256;  // 255 characters and the terminating zero

// Prints the start-up banner to out.
void print_banner(FILE* out);

// Prints text without a newline and flushes, so the prompt stands before its answer is read.
void print_prompt(FILE* out, const char* text);

/*
** Reads one line of in into answer_buffer (ANSWER_CAPACITY bytes) without its newline, and
** without a carriage return just before it. Keeps the first 255 characters and drops the rest
** of the line. Returns false, leaving the buffer untouched, when input ends before any character.
*/
bool read_answer(FILE* in, char* answer_buffer);

/*
** The standard decimal conversion to a signed 32-bit integer: leading white space, an optional
** sign, then digits up to the first non-digit; no digits give 0. Values beyond the 32-bit range
** saturate at its ends.
*/
int32_t decimal_to_int32(const char* text);

// The byte limit an answer in kilobytes stands for: 0 means no limit; k * 1024 modulo 2^32.
uint32_t memory_limit_from_answer(const char* answer);

/*
** Asks for the memory limit and sets memory_limit. End of input at the prompt counts as an
** empty answer: no limit.
*/
void ask_memory_limit(FILE* in, FILE* out, char* answer_buffer);

#endif
