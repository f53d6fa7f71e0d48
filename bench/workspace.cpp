// The shared work arrays of the benchmarks.
#include "workspace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Allocates count elements of size bytes and writes them all; aborts on refusal.
void* touched_block(size_t count, size_t size) {
  void* block = std::malloc(count * size);
  if (block == nullptr) {
    std::fprintf(stderr, "vant_bench: cannot allocate the work arrays\n");
    std::abort();
  }
  // Not zero: the compiler turns malloc and a zero fill into calloc, whose fresh pages stay
  // untouched until the first timed call writes them.
  std::memset(block, 0xA5, count * size);
  return block;
}
}  // namespace

const Workspace& shared_workspace() {
  static const Workspace workspace = {
      static_cast<Subinterval*>(touched_block(LARGEST_COUNT, sizeof(Subinterval))),
      static_cast<double*>(touched_block(2 * size_t{LARGEST_COUNT}, sizeof(double))),
      static_cast<int32_t*>(touched_block(2 * size_t{LARGEST_COUNT}, sizeof(int32_t)))};
  return workspace;
}
