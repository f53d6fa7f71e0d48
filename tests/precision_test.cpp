// Double precision from start-up on: products and sums round to double even on the x87 unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "probe.h"

#if (defined(__i386__) || defined(__x86_64__)) && __has_include(<fpu_control.h>)
#include <fpu_control.h>
#define VANT_TEST_X87 1
#endif

TEST(Precision, ResultsRoundToDoubleBeforeTheyAreUsed) {
  volatile double twenty = 20;  // volatile: computed at run time, not by the compiler
  volatile double growth = 1.15;
  EXPECT_EQ(static_cast<int32_t>(twenty * growth), 23);  // 22 from a 64-bit significand
  volatile double big = 9007199254740992.0;              // 2^53
  EXPECT_EQ((big + 1) - big, 0.0);
}

#ifdef VANT_TEST_X87
namespace {
// Sets the x87 unit to its 64-bit significand for the length of a scope.
struct ExtendedPrecision {
  ExtendedPrecision() {
    _FPU_GETCW(saved);
    fpu_control_t extended = saved | _FPU_EXTENDED;
    _FPU_SETCW(extended);
  }
  ~ExtendedPrecision() { _FPU_SETCW(saved); }
  fpu_control_t saved;
};
}  // namespace
#endif

TEST(Precision, ProbeCountsTheBitsOfDoubleEvenInWideRegisters) {
  GridFigures grid{};
  {
#ifdef VANT_TEST_X87
    ExtendedPrecision wide;
#endif
    FILE* out = std::tmpfile();
    grid = probe_arithmetic(out);
    std::fclose(out);
  }
  EXPECT_EQ(grid.max_whole, 9007199254740991.0);  // 53 bits, not 64
  EXPECT_EQ(grid.width, 67108864.0);
  EXPECT_EQ(grid.height, 134217728.0);
}
