// The marks of a run: noise, the kernel's cycle floor, its headers' claims, its group's spread.
#include "run_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "processor_group.h"
#include "trailer_value.h"

namespace {
/*
** The noise figure above which a run is noisy. Real runs on this machine (an AMD EPYC virtual
** machine of 2 processors at 2.1 GHz) read: a quiet one-copy run to 3.6 MB 0.0068, a quiet run
** to 64 MB 0.0069, a two-rank cluster run 0.0109; a two-copy run with both copies sharing the
** machine's two processors with other work 0.027. The bound is about twice the quiet runs'
** highest.
*/
constexpr double NOISY_FIGURE = 0.02;
// Below this count the curve bends steeply of itself (the kernel's fixed cost against a few
// subintervals), which is no noise.
constexpr double NOISE_LEAST_COUNT = 16;

/*
** The fewest processor cycles per subinterval this kernel takes, measured on this machine (an
** AMD EPYC at 2.096 GHz): the kernel's benchmark (bench/, processor time) reads 9.83 ns per
** subinterval at its fastest count (131072), 20.6 cycles; a real run to 64 MB reads 7.46 ns at
** its fastest point, 15.6 cycles. The floor is the lower, rounded down. A run needing fewer than
** a third of it is faster than the kernel can go: the margin of three leaves room for processors
** that do more per cycle and for compilers that do better than the one measured.
*/
constexpr double KERNEL_FLOOR_CYCLES = 15;
constexpr double FLOOR_MARGIN = 3;

/*
** The most hardware threads one host runs: Linux's largest build (x86-64 with MAXSMP, NR_CPUS
** 8192) schedules no more, so more copies or ranks on one host than this cannot all have run at
** once. It bounds a host that no machine facts describe.
*/
constexpr int64_t MOST_HOST_THREADS = 8192;

// A bare clock rate below this is not taken for MHz (no processor runs at 100 MHz or less).
constexpr double MOST_BARE_GHZ = 100;

/*
** A group is told apart from its outliers with at least this many other runs: with five, the
** median moves by less than the spread when two of them are forged, and fewer runs give no
** spread worth the name.
*/
constexpr size_t UNUSUAL_GROUP_RUNS = 5;
/*
** Robust spreads from the median beyond which a figure is unusual: 5 median absolute deviations
** is a modified z-score of about 3.4, the usual bound for outliers.
*/
constexpr double UNUSUAL_SPREADS = 5;
/*
** The least spread taken, as a share of the median: honest runs of one processor differ by a
** few percent (quiet repeated runs here by up to 3 %), so a group of near-identical runs does
** not make every small difference unusual.
*/
constexpr double LEAST_SPREAD_SHARE = 0.05;

double median_of(std::vector<double> values) {
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(middle), values.end());
  const double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  const double lower =
      *std::max_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(middle));
  return (lower + upper) / 2;
}

RunMark new_mark(MarkKind kind, double figure, double threshold, const std::string& reason) {
  return RunMark{kind, implausible_kind(kind), figure, threshold, reason, false, {}, 0, {}};
}

// The copies a host runs beyond its hardware threads, as a mark; false when none does.
bool contradicted_mark(const ResultsData& data, RunMark* mark) {
  struct Claim {
    std::string where;
    int64_t copies;
    const std::string* topology;
  };
  std::vector<Claim> claims;
  if (data.cluster.present) {
    for (const ClusterHost& host : data.cluster.hosts) {
      claims.push_back(
          {"host " + host.name, int64_t{host.ranks} * data.cluster.copies, &host.topology});
    }
  } else if (data.header.present) {
    claims.push_back({"the machine", data.header.copies, &data.header.topology});
  }
  for (const Claim& claim : claims) {
    int threads = 0;
    if (!topology_threads(*claim.topology, &threads) || claim.copies <= threads) continue;
    *mark = new_mark(MARK_CONTRADICTED, static_cast<double>(claim.copies), threads,
                     "the file claims " + std::to_string(claim.copies) + " copies on " +
                         claim.where + ", whose own topology line names " +
                         std::to_string(threads) + " hardware threads");
    return true;
  }
  return false;
}

/*
** The copies a host runs beyond its logical processors, as a mark; false when none does. A
** machine's facts bound a one-copy or copies run (they describe the machine that ran it) and a
** cluster on one host; a cluster of several hosts is bounded by MOST_HOST_THREADS per host, since
** the facts tell only of the machine vant-submit ran on, which may be one host of many or none.
*/
bool beyond_machine_mark(const ResultsData& data, const MachineFacts* facts, RunMark* mark) {
  const bool facts_bound = facts && facts->logical_processors > 0 &&
                           (!data.cluster.present || data.cluster.hosts.size() == 1);
  const int64_t most =
      facts_bound ? std::min(facts->logical_processors, MOST_HOST_THREADS) : MOST_HOST_THREADS;
  const std::string bound_text =
      facts_bound ? "vant-submit's facts name " + std::to_string(most) + " logical processors"
                  : "no host runs more than " + std::to_string(most) + " hardware threads";
  const auto raise = [&](int64_t copies, const std::string& where) {
    *mark = new_mark(MARK_BEYOND_MACHINE, static_cast<double>(copies), static_cast<double>(most),
                     "the file claims " + std::to_string(copies) + " copies at once on " + where +
                         ", but " + bound_text);
    return true;
  };
  if (!data.cluster.present)
    return kernel_count(&data) > most && raise(kernel_count(&data), "the machine");
  for (const ClusterHost& host : data.cluster.hosts) {
    const int64_t copies = int64_t{host.ranks} * data.cluster.copies;
    if (copies > most) return raise(copies, "host " + host.name);
  }
  return false;
}

/*
** The mark of a run whose file's "Processor" answer and the model facts (null: none) name
** different processors (processors_differ); false when they agree or either names none. The run
** is judged in the model's group, where processor_group_text puts it.
*/
bool processor_mark(const ResultsData& data, const MachineFacts* facts, RunMark* mark) {
  if (!facts || !data.trailer.present) return false;
  const std::string processor = trailer_value(&data.trailer, "processor");
  if (!processors_differ(processor, facts->processor_model)) return false;
  *mark = new_mark(MARK_PROCESSOR_CONTRADICTED, 0, 0,
                   "the file names the processor \"" + processor_group_name(processor) +
                       "\", the machine vant-submit read names \"" +
                       processor_group_name(facts->processor_model) +
                       "\": the run is judged among the runs of the machine's");
  return true;
}

// The ratio of figure to median, for a reason.
std::string figure_text(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
// The middle of a group's figures and the robust spread about it.
struct Centre {
  double median, spread;
};

// The centre of values: their median and median absolute deviation, at least LEAST_SPREAD_SHARE
// of the median.
Centre centre_of(const std::vector<double>& values) {
  const double median = median_of(values);
  std::vector<double> deviations;
  for (double value : values) deviations.push_back(std::fabs(value - median));
  return Centre{median, std::max(median_of(deviations), LEAST_SPREAD_SHARE * median)};
}

/*
** The unusual mark of a run whose net and peak figures lie as they do from the centres of
** others runs' figures: set and true when one lies more than UNUSUAL_SPREADS spreads away.
*/
bool mark_from_centres(double net, Centre nets, double peak, Centre peaks, size_t others,
                       RunMark* mark) {
  struct Figure {
    const char* name;
    double value;
    Centre centre;
  };
  double worst = 0;
  std::string reason;
  for (const Figure& f : {Figure{"net", net, nets}, Figure{"peak", peak, peaks}}) {
    if (f.centre.spread <= 0) continue;
    const double spreads = std::fabs(f.value - f.centre.median) / f.centre.spread;
    if (spreads <= worst) continue;
    worst = spreads;
    reason = std::string("its ") + f.name + " figure is " +
             figure_text("%.3g", f.value / f.centre.median) + " times the median of " +
             std::to_string(others) + " other runs of its processor, " +
             figure_text("%.3g", spreads) + " robust spreads away; beyond " +
             figure_text("%.0f", UNUSUAL_SPREADS) + " is unusual";
  }
  if (worst <= UNUSUAL_SPREADS) return false;
  *mark = new_mark(MARK_UNUSUAL, worst, UNUSUAL_SPREADS, reason);
  return true;
}

// The median of sorted (ascending, at least two values) without its value at position left_out,
// worked out as median_of would, to the last bit.
double median_without(const std::vector<double>& sorted, size_t left_out) {
  const size_t count = sorted.size() - 1;
  const auto kth = [&](size_t k) { return sorted[k < left_out ? k : k + 1]; };
  const double upper = kth(count / 2);
  if (count % 2 == 1) return upper;
  return (kth(count / 2 - 1) + upper) / 2;
}

/*
** The centre of values without each one in turn, as centre_of would find it for the others, in
** O(n log n): values sorted once; the others' median read around the left-out position; their
** deviations from it sorted once for each of the few medians there are (one below the middle
** left out, one above, one between), the left-out value's own deviation read around in turn.
*/
std::vector<Centre> centres_without_each(const std::vector<double>& values) {
  std::vector<size_t> order(values.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  std::vector<double> sorted;
  for (size_t i : order) sorted.push_back(values[i]);
  std::map<double, std::vector<double>> deviations_from;
  std::vector<Centre> centres(values.size());
  for (size_t at = 0; at < sorted.size(); ++at) {
    const double median = median_without(sorted, at);
    std::vector<double>& deviations = deviations_from[median];
    if (deviations.empty()) {
      for (double value : sorted) deviations.push_back(std::fabs(value - median));
      std::sort(deviations.begin(), deviations.end());
    }
    const double own = std::fabs(sorted[at] - median);
    const size_t own_at = static_cast<size_t>(
        std::lower_bound(deviations.begin(), deviations.end(), own) - deviations.begin());
    centres[order[at]] =
        Centre{median, std::max(median_without(deviations, own_at), LEAST_SPREAD_SHARE * median)};
  }
  return centres;
}
}  // namespace

bool topology_threads(const std::string& topology, int* threads) {
  int packages = 0, numa = 0, cores = 0;
  return std::sscanf(topology.c_str(), "packages=%d numa=%d cores=%d threads=%d", &packages, &numa,
                     &cores, threads) == 4;
}

bool implausible_kind(MarkKind kind) {
  return kind != MARK_UNUSUAL && kind != MARK_NOISY && kind != MARK_PROCESSOR_CONTRADICTED;
}

double noise_figure(const std::vector<DataPoint>& points) {
  std::vector<double> offsets;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    if (std::min(points[i - 1].subintervals, points[i + 1].subintervals) < NOISE_LEAST_COUNT ||
        points[i - 1].rate <= 0 || points[i].rate <= 0 || points[i + 1].rate <= 0) {
      continue;
    }
    const double middle = (std::log(points[i - 1].rate) + std::log(points[i + 1].rate)) / 2;
    offsets.push_back(std::fabs(std::log(points[i].rate) - middle));
  }
  if (offsets.empty()) return 0;
  return median_of(offsets);
}

bool read_clock_mhz(const std::string& text, double* mhz) {
  const char* start = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  if (end == start || !std::isfinite(value) || value <= 0) return false;
  std::string unit;
  for (const char* c = end; *c; ++c) {
    if (*c != ' ' && *c != '\t')
      unit += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  if (unit == "ghz") {
    *mhz = value * 1000;
  } else if (unit == "mhz" || (unit.empty() && value >= MOST_BARE_GHZ)) {
    *mhz = value;
  } else {
    return false;
  }
  return true;
}

double fewest_cycles_per_subinterval(const std::vector<DataPoint>& points, double mhz) {
  double fewest = HUGE_VAL;
  for (const DataPoint& point : points) {
    fewest = std::min(fewest, mhz * 1e6 * point.time / point.subintervals);
  }
  return fewest;
}

const char* const FASTEST_SOURCE = "the fastest processor shipped";

/*
** The fastest clock any processor ships at: 6.2 GHz, the highest maximum turbo frequency in
** Intel's published figures (Core i9-14900KS, 2024); AMD's fastest desktop parts boost to
** 5.7 GHz and IBM's z17 runs at 5.5 GHz. A clock beyond it is overclocked or not real, and the
** kernel's floor, with its margin, at this clock bounds every run whatever it claims.
*/
const double FASTEST_SHIPPED_MHZ = 6200;

SpeedJudgement judge_speed(const ResultsData& data, const MachineFacts* facts) {
  SpeedJudgement speed{0, 0, FASTEST_SHIPPED_MHZ, FASTEST_SOURCE, false};
  double mhz = 0;
  if (data.trailer.present && read_clock_mhz(trailer_value(&data.trailer, "clock_rate"), &mhz)) {
    speed.trailer_mhz = mhz;
  }
  if (facts) speed.facts_mhz = std::max(facts->max_clock_mhz, facts->clock_mhz);
  speed.clock_claimed = speed.trailer_mhz > 0 || speed.facts_mhz > 0;
  const struct {
    double mhz;
    const char* source;
  } claims[] = {{speed.trailer_mhz, "the file's trailer"},
                {speed.facts_mhz, "vant-submit's facts"}};
  for (const auto& claim : claims) {
    if (claim.mhz > 0 && claim.mhz < speed.judged_mhz) {
      speed.judged_mhz = claim.mhz;
      speed.source = claim.source;
    }
  }
  return speed;
}

std::vector<RunMark> own_marks(const ResultsData& data, const MachineFacts* facts) {
  std::vector<RunMark> marks;
  const double noise = noise_figure(data.points);
  if (noise > NOISY_FIGURE) {
    marks.push_back(new_mark(MARK_NOISY, noise, NOISY_FIGURE,
                             "neighbouring counts' rates jump by " +
                                 figure_text("%.1f %%", 100 * noise) +
                                 " where the memory level does not change; above " +
                                 figure_text("%.1f %%", 100 * NOISY_FIGURE) + " is noisy"));
  }
  const SpeedJudgement speed = judge_speed(data, facts);
  const double cycles = fewest_cycles_per_subinterval(data.points, speed.judged_mhz);
  const double floor = KERNEL_FLOOR_CYCLES / FLOOR_MARGIN;
  if (cycles < floor) {
    marks.push_back(new_mark(MARK_TOO_FAST, cycles, floor,
                             "at a clock rate of " +
                                 figure_text("%g GHz", speed.judged_mhz / 1000) + " from " +
                                 speed.source + ", a point needs " + figure_text("%.3g", cycles) +
                                 " cycles per subinterval; the kernel needs at least " +
                                 figure_text("%.0f", KERNEL_FLOOR_CYCLES) +
                                 " (bound with margin: " + figure_text("%.0f", floor) + ")"));
  }
  const bool trailer_higher = speed.trailer_mhz >= speed.facts_mhz;
  const double highest = std::max(speed.trailer_mhz, speed.facts_mhz);
  if (highest > FASTEST_SHIPPED_MHZ) {
    marks.push_back(new_mark(MARK_CLOCK_TOO_HIGH, highest, FASTEST_SHIPPED_MHZ,
                             std::string("the clock rate claimed in ") +
                                 (trailer_higher ? "the file's trailer" : "vant-submit's facts") +
                                 " is " + figure_text("%g GHz", highest / 1000) +
                                 "; no processor ships faster than " +
                                 figure_text("%g GHz", FASTEST_SHIPPED_MHZ / 1000)));
  }
  RunMark contradicted;
  if (contradicted_mark(data, &contradicted)) marks.push_back(contradicted);
  RunMark beyond;
  if (beyond_machine_mark(data, facts, &beyond)) marks.push_back(beyond);
  RunMark processor;
  if (processor_mark(data, facts, &processor)) marks.push_back(processor);
  return marks;
}

bool unusual_mark(double net, double peak, const std::vector<double>& nets,
                  const std::vector<double>& peaks, RunMark* mark) {
  if (nets.size() < UNUSUAL_GROUP_RUNS || peaks.size() < UNUSUAL_GROUP_RUNS) return false;
  return mark_from_centres(net, centre_of(nets), peak, centre_of(peaks), nets.size(), mark);
}

std::vector<std::optional<RunMark>> unusual_marks_among(const std::vector<double>& nets,
                                                        const std::vector<double>& peaks) {
  std::vector<std::optional<RunMark>> marks(nets.size());
  if (nets.size() < UNUSUAL_GROUP_RUNS + 1) return marks;
  const std::vector<Centre> net_centres = centres_without_each(nets);
  const std::vector<Centre> peak_centres = centres_without_each(peaks);
  for (size_t i = 0; i < nets.size(); ++i) {
    RunMark mark;
    if (mark_from_centres(nets[i], net_centres[i], peaks[i], peak_centres[i], nets.size() - 1,
                          &mark)) {
      marks[i] = mark;
    }
  }
  return marks;
}
