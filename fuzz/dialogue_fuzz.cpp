// Fuzz target: arbitrary bytes as the standard input of one whole run of the benchmark.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "budget.h"
#include "flow.h"
#include "support.h"
#include "timed_run.h"

namespace {
char results_path[] = "/dev/shm/vant_fuzz_XXXXXX";  // scratch results file, in memory if can be
char console_text[1 << 18];  // the console, in memory: no system call per flushed prompt

void remove_results_file() {
  std::remove(results_path);
}

/*
** The timed run's answer at n, chosen by the memory answer (its kilobytes modulo 5), so that
** inputs reach every way the sweep ends: steady times, zero times, times that fall with the
** count below 200 (re-timing and forcing), occasional slow runs, and refusals beyond a count.
** Counts whose 96 bytes per subinterval do not fit the budget are refused, as by timed_run.
*/
ScriptedRun answer_by_memory_answer(int32_t n, int32_t call) {
  constexpr ScriptedRun REFUSED{-2.0, 0.0, STATUS_MEMORY};
  if (!(WORK_BYTES_PER_SUBINTERVAL * static_cast<uint64_t>(n) < memory_limit)) return REFUSED;
  const double gap = 9007199254740992.0 / n;  // a quality of about n: a steady rate
  switch ((memory_limit >> 10) % 5) {
    case 1:
      return {0.0, gap, STATUS_OK};
    case 2:
      if (n >= 200) return REFUSED;
      return {1e-6 * (n % 7 + 1), gap, STATUS_OK};
    case 3:
      return {(call % 3 == 2 ? 3e-6 : 1e-6) * n, gap, STATUS_OK};
    case 4:
      if (n >= 1000) return REFUSED;
      return {1e-6 * n, gap, STATUS_OK};
    default:
      return {1e-6 * n, gap, STATUS_OK};
  }
}

/*
** What every run must leave in the results file: lines that all end in CR LF, and either no
** trailer or all 18 of its lines. Aborts, so that the fuzzer reports the input, when not.
*/
void check_results_file() {
  static char text[1 << 20];  // far more than 200 data lines and the trailer
  FILE* file = std::fopen(results_path, "rb");
  if (file == nullptr) std::abort();
  const size_t length = std::fread(text, 1, sizeof text, file);
  std::fclose(file);
  char previous = '\n';
  int trailer_lines = 0;
  for (size_t i = 0; i < length; ++i) {
    if (previous == '\n' && text[i] == '#') ++trailer_lines;
    if (text[i] == '\n' && previous != '\r') std::abort();
    previous = text[i];
  }
  if (previous != '\n' || (trailer_lines != 0 && trailer_lines != 18)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  int fd = mkstemp(results_path);
  if (fd < 0) {
    std::snprintf(results_path, sizeof results_path, "/tmp/vant_fuzz_XXXXXX");
    fd = mkstemp(results_path);
  }
  if (fd < 0) std::abort();
  close(fd);
  std::atexit(remove_results_file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  FILE* console = fmemopen(console_text, sizeof console_text, "w");  // text past its end is lost
  if (in == nullptr || console == nullptr) std::abort();
  script = {};
  script.answer = answer_by_memory_answer;
  reset_clock();
  const int status = run_vant(in, console, "vant", results_path, scripted_plan(), stepping_clock);
  std::fclose(in);
  std::fclose(console);
  if ((status != 0 && status != 1) || memory_in_use != 0) std::abort();
  check_results_file();
  return 0;
}
