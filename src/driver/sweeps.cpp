// A repeated run: the sweeps started one after another, their news shown, the medians written.
#include "sweeps.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>

#include "budget.h"
#include "interrupt.h"
#include "stop_request.h"
#include "sweep_plan.h"

namespace {
// How often a run waiting for news looks whether a stop was asked for: soon enough that a
// Ctrl-C is answered at once, seldom enough that waiting costs nothing.
constexpr int STOP_LOOK_MILLISECONDS = 100;

// How one sweep ended.
enum SweepEnd : int32_t {
  SWEEP_WHOLE,    // its worker told everything
  SWEEP_STOPPED,  // the first sweep, stopped gently: what it settled stands
  SWEEP_DROPPED,  // a later sweep, stopped: it is left out
  SWEEP_FAILED,   // its worker could not be started or ended before telling everything
};

/*
** Runs one sweep (number from 1) in a worker started by launcher: sends request, shows a "."
** for each count's first timing and a "#" for each later one, and gathers the news into taken.
** A stop asked for meanwhile is passed on: to the first sweep's worker as a gentle stop
** (SIGUSR1), any later one's is ended.
*/
SweepEnd run_one_sweep(const WorkerLauncher& launcher, const SweepRequest& request, int32_t number,
                       FILE* out, SweepTaken* taken) {
  WorkerChannel channel{-1, -1, -1};
  std::fflush(out);  // nothing buffered is written twice by a worker before it starts anew
  if (!launcher.start(launcher.context, &channel)) return SWEEP_FAILED;
  const bool sent = send_whole(channel.request_fd, &request, sizeof request);
  close(channel.request_fd);
  bool stopped = false;
  bool done = false;
  std::set<int32_t> timed;
  while (sent && !done) {
    if (!stopped && stop_requested()) {
      stopped = true;
      kill(channel.pid, number == 1 ? SIGUSR1 : SIGKILL);
      if (number > 1) break;  // the sweep is left out: nothing more of it is shown
    }
    pollfd waiting{channel.news_fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, STOP_LOOK_MILLISECONDS);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    WorkerNews news{};
    if (ready < 0 || !read_whole(channel.news_fd, &news, sizeof news)) break;
    if (news.kind == NEWS_TIMING) {
      std::fputc(timed.insert(news.subintervals).second ? '.' : '#', out);
      std::fflush(out);
      taken->timings.push_back(news);
    } else if (news.kind == NEWS_SETTLED) {
      taken->settled.push_back(Sample{news.time, news.rate, news.subintervals});
    } else {
      taken->seconds = news.time;
      taken->net_zelts = news.rate;
      taken->during = news.during;
      done = true;
    }
  }
  if (!done) kill(channel.pid, SIGKILL);  // a worker that stops telling is of no more use
  close(channel.news_fd);
  int status = 0;
  while (waitpid(channel.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (stopped) return number == 1 && done ? SWEEP_STOPPED : SWEEP_DROPPED;
  return done ? SWEEP_WHOLE : SWEEP_FAILED;
}

// Whether taken settled exactly the counts.
bool same_counts(const SweepTaken& taken, const std::vector<int32_t>& counts) {
  if (taken.settled.size() != counts.size()) return false;
  for (size_t i = 0; i < counts.size(); ++i) {
    if (taken.settled[i].subintervals != counts[i]) return false;
  }
  return true;
}

// The request of every sweep, without its counts.
SweepRequest base_request(const MeasureInputs* run) {
  SweepRequest request{};
  request.version = SWEEP_PROTOCOL_VERSION;
  request.copies = run->harness->kernels;
  request.memory_limit = memory_limit;
  request.calibration = *run->calibration;
  request.grid = run->harness->grid;
  request.clock_tick = run->clock_tick;
  return request;
}

/*
** Runs the sweeps into taken, printing each one's line; stops at the first that is stopped,
** dropped or failed (saying so) or that settles other counts than the first one did.
*/
void run_sweeps(const SweepsSetup* setup, const MeasureInputs* run,
                std::vector<SweepTaken>* taken) {
  FILE* out = run->out;
  std::mt19937_64 generator(setup->seed);
  std::vector<int32_t> counts;
  const double start = run->clock();
  for (int32_t number = 1; number <= setup->sweeps; ++number) {
    SweepRequest request = base_request(run);
    std::fprintf(out, "Sweep %d of %d", number, setup->sweeps);
    if (number > 1) {
      const std::vector<int32_t> order = shuffled_order(counts, &generator);
      request.count = static_cast<int32_t>(order.size());
      std::copy(order.begin(), order.end(), request.counts);
      const std::string left =
          time_left_text(run->clock() - start, number - 1, setup->sweeps - number + 1);
      std::fprintf(out, ", %s", left.c_str());
    }
    std::fputs(": ", out);
    SweepTaken sweep{};
    const SweepEnd end = run_one_sweep(setup->launcher, request, number, out, &sweep);
    std::fputc('\n', out);
    if (end == SWEEP_FAILED) {
      std::fprintf(out, "Sweep %d ended without its figures\n", number);
      return;
    }
    if (end == SWEEP_DROPPED) {
      std::fprintf(out, "Sweeps stopped by the user: sweep %d is left out\n", number);
      return;
    }
    if (number == 1) {
      for (const Sample& sample : sweep.settled) counts.push_back(sample.subintervals);
    } else if (!same_counts(sweep, counts)) {
      std::fprintf(out, "Sweep %d could not time every count: it is left out\n", number);
      return;
    }
    taken->push_back(sweep);
    if (end == SWEEP_STOPPED) {
      std::fputs("Sweeps stopped by the user during the first sweep\n", out);
      return;
    }
  }
}
}  // namespace

MeasureOutcome measure_sweeps(void* context, const MeasureInputs* run) {
  const auto* setup = static_cast<const SweepsSetup*>(context);
  FILE* out = run->out;
  const std::string sweeps_path = sweeps_path_beside(run->results_path);
  std::remove(sweeps_path.c_str());  // an earlier run's must not pass for this one's
  std::fprintf(out, "\nSweeps: %d, each in a process of its own (seed %" PRIu64 ")\n",
               setup->sweeps, setup->seed);
  const ConditionsProbe* probe = run->plan->conditions;
  if (probe != nullptr) probe->begin(probe->context);
  enter_run_phase(PHASE_SWEEP);
  std::vector<SweepTaken> taken;
  run_sweeps(setup, run, &taken);
  enter_run_phase(PHASE_RESULTS_OPEN);
  const SweepConditions conditions =
      probe != nullptr ? probe->end(probe->context) : SweepConditions{};
  if (taken.empty() || taken[0].settled.empty()) return MeasureOutcome{false, 0.0, false};

  std::fprintf(out, "\nDone with %zu sweep%s. Now computing net ZELTS\n", taken.size(),
               taken.size() == 1 ? "" : "s");
  write_run_header(run, probe != nullptr ? &conditions : nullptr);
  const SampleTable medians = median_table(taken);
  const double net_zelts = settled_net_zelts(&medians, run->results);
  std::fprintf(out, "\nFinished with %lf net ZELTs\n", net_zelts);
  if (taken.size() < 2) return MeasureOutcome{true, net_zelts, false};

  const SweepsFile record = sweeps_record(setup, run, taken);
  if (setup->report.print != nullptr) {
    setup->report.print(setup->report.context, record, medians, out);
  }
  const std::string text = sweeps_file_text(record);
  FILE* file = std::fopen(sweeps_path.c_str(), "w");
  int error = file == nullptr ? errno : 0;
  if (file != nullptr) {
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) error = EIO;
    if (std::fclose(file) != 0 && error == 0) error = errno;
  }
  if (error != 0) {
    std::fprintf(out, "\nCould not write sweeps file %s: %s\n", sweeps_path.c_str(),
                 std::strerror(error));
  }
  return MeasureOutcome{true, net_zelts, error != 0};
}
