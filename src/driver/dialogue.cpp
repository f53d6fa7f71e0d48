// The console dialogue of the driver: the banner and the memory-limit prompt.
#include "dialogue.h"

#include <cstdint>
#include <cstdio>

#include "budget.h"
#include "console.h"
#include "settings.h"

void print_banner(FILE* out) {
  std::fputs(
      " **     **     ***     **    **  ********\n"
      " **     **    ** **    ***   **     **\n"
      "  **   **    **   **   ****  **     **\n"
      "  **   **   *********  ** ** **     **\n"
      "   ** **    **     **  **  ****     **\n"
      "    ***     **     **  **   ***     **\n"
      "\n"
      "*** The  VANT  PERFORMANCE ANALYZER ***\n"
      "        Version 1.0  June 1994\n"
      "Written by the VANT developers; questions and fixes are welcome\n"
      "through the project's issue tracker or by e-mail.\n",
      out);
  std::fprintf(out, "Please send results and questions to:   %s\n", contact_address);
  std::fputs(
      "When sending results please follow the form in README\n"
      "________________________________________________________\n",
      out);
}

// Collects the magnitude in 64 bits and applies the sign last, so -2147483648 converts exactly
// although its magnitude does not fit int32_t.
int32_t decimal_to_int32(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  const bool negative = *text == '-';
  // Skips one sign at most: in "--5" the second one is no digit, so the result is 0.
  if (*text == '-' || *text == '+') ++text;
  int64_t magnitude = 0;  // saturates just past the 32-bit range
  for (; *text >= '0' && *text <= '9'; ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    // Clamping at every digit keeps the next multiplication by ten far from 64-bit overflow,
    // however long the input.
    if (magnitude > INT64_C(2147483648)) magnitude = INT64_C(2147483648);
  }
  const int64_t value = negative ? -magnitude : magnitude;
  // Only the upper end needs a check, since the clamped magnitude negates to INT32_MIN at the
  // lowest.
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(value);
}

uint64_t memory_limit_from_answer(const char* answer) {
  // Saturation applies before the scaling: "5000000000" counts as 2147483647 KB.
  const int32_t kilobytes = decimal_to_int32(answer);
  // An empty answer, "0" and text without leading digits such as "abc" all end here.
  if (kilobytes == 0) return NO_MEMORY_LIMIT;
  // The whole product: cut to 32 bits, 4 GiB would become no memory at all and 8 GiB + 1 KiB
  // a single kilobyte.
  return static_cast<uint64_t>(static_cast<uint32_t>(kilobytes)) * BYTES_PER_KILOBYTE;
}

uint64_t ask_memory_limit(FILE* in, FILE* out, char* answer_buffer) {
  print_prompt(out, "\nMemory limit(KB)? (Return for none)  ");
  // Without a line read, the buffer may hold no terminated text, so it is emptied before the
  // conversion scans it.
  if (!read_answer(in, answer_buffer)) answer_buffer[0] = '\0';
  return memory_limit_from_answer(answer_buffer);
}
