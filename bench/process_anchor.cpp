// P separate processes of the one-copy timed run, bound as the copies are and released together.
#include "process_anchor.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "budget.h"
#include "timed_run.h"
#include "workspace.h"

namespace {
// What one process reports: its copy and its fastest time per call.
struct AnchorReport {
  int32_t copy;
  double time;
};
static_assert(sizeof(AnchorReport) <= PIPE_BUF, "each report is written whole, never interleaved");

// A pipe's two ends, -1 where not open.
struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

void close_end(int* end) {
  if (*end >= 0) close(*end);
  *end = -1;
}

// One process of the anchor: bind, say so, wait for the release, time, report, exit.
[[noreturn]] void anchor_process(const PlacementBinding& binding, ClockFn clock, int32_t copy,
                                 int32_t n, int32_t reps, Pipe ready, Pipe release, Pipe reports) {
  close_end(&ready.read_end);
  close_end(&release.write_end);
  close_end(&reports.read_end);
  bind_to_placement(&binding, copy);  // a refusal leaves it unbound, as a copy would run
  const char bound = 1;
  if (write(ready.write_end, &bound, 1) != 1) _exit(1);
  close_end(&ready.write_end);  // so that the end of file comes once every process is bound or gone
  char ignored = 0;
  if (read(release.read_end, &ignored, 1) != 0) _exit(1);  // the end of file releases every one
  memory_limit = NO_MEMORY_LIMIT;
  double gap = 0;
  RunStatus status = STATUS_OK;
  const AnchorReport report{
      copy, timed_run_with_clock(clock, &reps, &gap, &DEFAULT_WIDTH, &DEFAULT_HEIGHT,
                                 &DEFAULT_MAX_WHOLE, &n, &status)};
  const bool whole =
      status == STATUS_OK && write(reports.write_end, &report, sizeof report) == sizeof report;
  _exit(whole ? 0 : 1);
}
}  // namespace

std::vector<double> process_anchor(const PlacementBinding& binding, ClockFn clock, int32_t n,
                                   int32_t reps) {
  const auto copies = static_cast<int32_t>(binding.placement->copies.size());
  int ends[3][2];
  if (pipe(ends[0]) != 0) return {};
  if (pipe(ends[1]) != 0 || pipe(ends[2]) != 0) return {};  // a bench: a leaked pipe is harmless
  Pipe ready{ends[0][0], ends[0][1]}, release{ends[1][0], ends[1][1]},
      reports{ends[2][0], ends[2][1]};
  std::vector<pid_t> started;
  for (int32_t copy = 0; copy < copies; ++copy) {
    const pid_t pid = fork();
    if (pid == 0) anchor_process(binding, clock, copy, n, reps, ready, release, reports);
    if (pid < 0) break;
    started.push_back(pid);
  }
  close_end(&ready.write_end);
  close_end(&reports.write_end);
  close_end(&release.read_end);
  char bound = 0;
  int32_t waiting = static_cast<int32_t>(started.size());
  while (waiting > 0 && read(ready.read_end, &bound, 1) == 1) --waiting;
  close_end(&release.write_end);  // every process sees the end of file at once

  std::vector<double> times(static_cast<size_t>(copies), -1.0);
  int32_t reported = 0;
  AnchorReport report{};
  while (read(reports.read_end, &report, sizeof report) == sizeof report) {
    times[static_cast<size_t>(report.copy)] = report.time;
    ++reported;
  }
  close_end(&ready.read_end);
  close_end(&reports.read_end);
  for (pid_t pid : started) waitpid(pid, nullptr, 0);
  if (reported != copies) return {};
  return times;
}
