// The plan of a repeated run: its seed, each later sweep's random order, and the time left.
#ifndef VANT_SWEEP_PLAN_H
#define VANT_SWEEP_PLAN_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// A seed from the system's random source, for a run given none.
uint64_t fresh_seed();

/*
** A uniformly random order of counts, drawn from generator by Fisher and Yates' shuffle, each
** draw by rejection so no order is likelier than another. The same generator state and counts
** give the same order on every machine and build (std::shuffle's algorithm is the library's).
*/
std::vector<int32_t> shuffled_order(const std::vector<int32_t>& counts, std::mt19937_64* generator);

/*
** What the console says of the time left when done sweeps have taken seconds_so_far and
** remaining sweeps are to come: "about N seconds left" under 90 seconds, "about N minutes left"
** under 90 minutes, else "about N.N hours left" (N rounded to nearest).
*/
std::string time_left_text(double seconds_so_far, int32_t done, int32_t remaining);

#endif
