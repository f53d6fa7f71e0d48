// The memory budget: the process-wide counters and the charge that precedes every request.
#include "budget.h"

#include <cstdint>
#include <cstdlib>

uint64_t memory_limit = 0;
uint64_t memory_in_use = 0;

void* budget_obtain(uint64_t bytes) {
  memory_in_use += bytes;
  const bool admitted = memory_limit == NO_MEMORY_LIMIT || memory_in_use < memory_limit;
  if (!admitted || bytes > SIZE_MAX) return nullptr;
  return std::malloc(static_cast<size_t>(bytes));  // null when the heap refuses
}

void budget_release(void* block, uint64_t bytes) {
  std::free(block);
  memory_in_use -= bytes;
}
