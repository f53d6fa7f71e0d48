// The memory budget that every work array of a timed run is charged against.
#ifndef VANT_BUDGET_H
#define VANT_BUDGET_H

#include <cstdint>

/*
** Adds bytes to memory_in_use, then requests a block of that size from the heap if the budget
** admits it: memory_in_use is below memory_limit, or there is no limit. Returns the block, or
** null when the budget or the heap refused it. The charge stands either way.
*/
void* budget_obtain(uint64_t bytes);

// Releases block (null allowed) and withdraws its charge of bytes.
void budget_release(void* block, uint64_t bytes);

#endif
