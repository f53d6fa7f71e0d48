// Compares every benchmarked kernel with the plain one, bit for bit, before anything is timed.
#include "agreement.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernels.h"
#include "plain_kernel.h"

namespace {
struct Grid {
  double width;
  double height;
  double max_whole;
};

// The program's grid, the small grids of hand-worked examples, and an uneven one.
constexpr Grid GRIDS[] = {{DEFAULT_WIDTH, DEFAULT_HEIGHT, DEFAULT_MAX_WHOLE},
                          {8, 16, 128},
                          {1, 3, 3},
                          {1000, 777, 777000}};

constexpr int32_t EVERY_COUNT_UP_TO = 4096;  // all counts to here, then near powers of two
constexpr int32_t LARGEST_CHECKED = 1 << 22;

// Runs kernel k and the plain one at n on grid g; aborts loudly unless their gaps have the same
// bits.
void compare(const NamedKernel& k, const Grid& g, int32_t n) {
  const Workspace& w = shared_workspace();
  RunStatus status = STATUS_MEMORY;
  const double fast = k.kernel(&g.width, &g.height, &g.max_whole, &n, w.records, w.error_queue,
                               w.index_queue, &status);
  const double plain = plain_integrate(&g.width, &g.height, &g.max_whole, &n, w.records,
                                       w.error_queue, w.index_queue, &status);
  // Bit for bit, so that -0.0 against 0.0 is a disagreement too.
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  if (std::memcmp(&fast, &plain, sizeof fast) != 0) {
    std::fprintf(stderr,
                 "vant_bench: KERNELS DISAGREE on grid %.17g by %.17g at n = %d: "
                 "%.17g (%s) against %.17g (plain)\n",
                 g.width, g.height, n, fast, k.name, plain);
    std::abort();
  }
}
}  // namespace

void check_kernels_agree() {
  int32_t cases = 0;
  for (const NamedKernel& k : benchmarked_kernels()) {
    if (k.kernel == plain_integrate) continue;
    for (const Grid& g : GRIDS) {
      for (int32_t n = 1; n <= EVERY_COUNT_UP_TO; ++n, ++cases) compare(k, g, n);
      for (int32_t p = 2 * EVERY_COUNT_UP_TO; p <= LARGEST_CHECKED; p *= 2) {
        for (int32_t n = p - 1; n <= p + 1; ++n, ++cases) compare(k, g, n);
      }
    }
  }
  std::fprintf(stderr, "vant_bench: every kernel gives the plain kernel's gaps in %d cases\n",
               cases);
}
