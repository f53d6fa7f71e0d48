// The counts a sweep times: where it starts and how each count follows the one before.
#ifndef VANT_FORMAT_SWEEP_RULES_H
#define VANT_FORMAT_SWEEP_RULES_H

#include <cstdint>

// Every sweep starts at this count.
constexpr int32_t FIRST_SWEEP_COUNT = 2;

// The factor from one count of the sweep to the next: about 15 percent more work each time (the
// double nearest 1.15).
constexpr double SWEEP_GROWTH = 1.15;

/*
** The count after n: n x SWEEP_GROWTH truncated if that exceeds n, else n + 1. Returns 0 when
** n x SWEEP_GROWTH reaches 2^31: the next count would not fit 32 bits, and the sweep ends at n.
*/
int32_t next_sweep_count(int32_t n);

#endif
