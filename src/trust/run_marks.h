// The marks a run's figures raise, each with the figure behind it and the bound it passed.
#ifndef VANT_TRUST_RUN_MARKS_H
#define VANT_TRUST_RUN_MARKS_H

#include <optional>
#include <string>
#include <vector>

#include "machine_facts.h"
#include "results_parse.h"
#include "standing.h"

/*
** The noise figure of a run's curve: for each point between two others (from NOISE_LEAST_COUNT
** subintervals on), how far the logarithm of its rate lies from the mean of its neighbours' (a
** smooth curve keeps this small), and of those the median, so that the few points where the
** curve steps from one memory level to the next do not count. 0 when no point has two
** neighbours. Points are taken in the file's order (the sweep's, one count to the next).
*/
double noise_figure(const std::vector<DataPoint>& points);

/*
** The clock rate in MHz of a "Clock Rate" answer: a number, alone or followed by MHz or GHz (any
** case, blanks allowed). A bare number below MOST_BARE_GHZ is taken for none (a rate in GHz
** typed where MHz was asked, or no rate). False when the text says no clock rate.
*/
bool read_clock_mhz(const std::string& text, double* mhz);

// The fewest processor cycles per subinterval at any of points, at mhz.
double fewest_cycles_per_subinterval(const std::vector<DataPoint>& points, double mhz);

/*
** How a run's speed is judged: the clock rates claimed for it and the one the kernel's floor is
** applied at. The lower claim judges, since the sender picks both and a higher clock only lets
** a subinterval take more cycles; no claim judges above FASTEST_SHIPPED_MHZ, so the floor holds
** whatever is claimed, and a run that claims no clock is held to the floor at that clock alone.
*/
struct SpeedJudgement {
  double trailer_mhz;  // the trailer's "Clock Rate" (read_clock_mhz); 0: none
  double facts_mhz;    // the facts' highest clock, else the clock they read; 0: none
  double judged_mhz;   // the clock the floor is applied at: the lower claim, at most the fastest
  const char* source;  // whose: "the file's trailer", "vant-submit's facts" or FASTEST_SOURCE
  bool clock_claimed;  // false: no clock rate claimed, so not judged for speed at its own clock
};

// The source of a judged clock that no claim gave or that every claim passed.
extern const char* const FASTEST_SOURCE;

// The fastest clock rate any processor ships at, in MHz (its source beside its definition).
extern const double FASTEST_SHIPPED_MHZ;

// The speed judgement of data with the machine facts sent beside it (null: none).
SpeedJudgement judge_speed(const ResultsData& data, const MachineFacts* facts);

/*
** The marks a run's file raises on its own, with the machine facts sent beside it (null: none):
** noisy, faster than the kernel can go at judge_speed's clock, a clock claimed above any
** processor's, copies or ranks its own headers contradict, and copies or ranks on a host beyond
** the facts' logical processors (or beyond MOST_HOST_THREADS), and a processor the file names
** that the facts' model contradicts (processors_differ). Each carries its figure, the bound
*and one sentence saying both.
*/
std::vector<RunMark> own_marks(const ResultsData& data, const MachineFacts* facts);

/*
** The mark of a run whose net or peak figure lies far from its processor group's median (the
** group's other runs' figures, nets[i] and peaks[i] of one run each): set and true when the
** group holds at least UNUSUAL_GROUP_RUNS runs beside this one and a figure is more than
** UNUSUAL_SPREADS robust spreads from the median.
*/
bool unusual_mark(double net, double peak, const std::vector<double>& nets,
                  const std::vector<double>& peaks, RunMark* mark);

/*
** The unusual mark of each run of a group against the group's others (nets[i] and peaks[i] of
** one run each), as unusual_mark would find it with the others' figures; none where it raises
** none. In O(n log n), so that a group of a thousand runs is judged in a millisecond.
*/
std::vector<std::optional<RunMark>> unusual_marks_among(const std::vector<double>& nets,
                                                        const std::vector<double>& peaks);

// The hardware threads a topology line names; false when it names none.
bool topology_threads(const std::string& topology, int* threads);

// Whether a mark of kind takes its run out of the default ranking.
bool implausible_kind(MarkKind kind);

#endif
