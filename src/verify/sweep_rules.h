// The rules by which the benchmark chooses and reports its counts, as a verifier checks them.
#ifndef VANT_SWEEP_RULES_H
#define VANT_SWEEP_RULES_H

#include <cstdint>

#include "verify.h"

// Every sweep starts at this count.
constexpr int32_t FIRST_SWEEP_COUNT = 2;

// The count after n: n x 1.15 truncated if that exceeds n, else n + 1.
int32_t next_sweep_count(int32_t n);

// The grid of the benchmark's number types: 2^26 wide, 2^27 high, max_whole 2^53 - 1.
constexpr VerifyGrid DOUBLE_INT_GRID = {67108864.0, 134217728.0, 9007199254740991.0};

// max_whole / gap - 1 + 1 / gap, in that order: the quality of one kernel's gap.
double gap_quality(double max_whole, double gap);

#endif
