// Console input and output shared by every dialogue: prompts and line answers.
#ifndef VANT_CONSOLE_H
#define VANT_CONSOLE_H

#include <cstdio>

constexpr int ANSWER_CAPACITY = 256;  // 255 characters and the terminating zero

// Prints text without a newline and flushes, so the prompt stands before its answer is read.
void print_prompt(FILE* out, const char* text);

/*
** Reads one line of in into answer_buffer (ANSWER_CAPACITY bytes) without its newline, and
** without a carriage return just before it. Keeps the first 255 characters and drops the rest
** of the line. Returns false, leaving the buffer untouched, when input ends before any character.
*/
bool read_answer(FILE* in, char* answer_buffer);

#endif
