// The memory budget that every work array of a timed run is charged against.
#ifndef VANT_BUDGET_H
#define VANT_BUDGET_H

#include <cstdint>

/*
** The budget in bytes. The driver sets memory_limit once from the user's answer; all bits set
** means no limit. Both counters are 64 bits wide, so that neither a limit of 4 GiB or more nor
** a charge beyond 4 GiB can wrap around to a smaller figure; only a timed run charges
** memory_in_use, and it leaves it as it found it.
*/
constexpr uint64_t NO_MEMORY_LIMIT = UINT64_MAX;
extern uint64_t memory_limit;
extern uint64_t memory_in_use;

/*
** Adds bytes to memory_in_use, then requests a block of that size from the heap if the budget
** admits it: memory_in_use is below memory_limit, or there is no limit. Returns the block, or
** null when the budget or the heap refused it. The charge stands either way.
*/
void* budget_obtain(uint64_t bytes);

// Releases block (null allowed) and withdraws its charge of bytes.
void budget_release(void* block, uint64_t bytes);

#endif
