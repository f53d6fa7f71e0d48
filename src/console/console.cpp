// Console input and output shared by every dialogue: prompts and line answers.
#include "console.h"

#include <cstdio>

void print_prompt(FILE* out, const char* text) {
  std::fputs(text, out);
  std::fflush(out);
}

bool read_answer(FILE* in, char* answer_buffer) {
  int c = std::fgetc(in);
  if (c == EOF) return false;
  int length = 0;
  bool cut = false;
  for (; c != EOF && c != '\n'; c = std::fgetc(in)) {
    if (length < ANSWER_CAPACITY - 1) {
      answer_buffer[length++] = static_cast<char>(c);
    } else {
      cut = true;  // the rest of an overlong line is dropped
    }
  }
  if (!cut && length > 0 && answer_buffer[length - 1] == '\r') --length;  // a CR LF line end
  answer_buffer[length] = '\0';
  return true;
}
