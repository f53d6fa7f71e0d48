// The arithmetic probe: the clock's step, the bits of the number types, and the grid.
#include "probe.h"

#include <cstdint>
#include <cstdio>

namespace {
// Forces v out of any wider register into a double, as the probe's comparisons require.
double stored_as_double(double v) {
  volatile double stored = v;
  return stored;
}

// 2.0 multiplied into 1.0 times times; 1.0 when times is not positive.
double power_of_two(int32_t times) {
  double value = 1.0;
  for (int32_t i = 0; i < times; ++i) value *= 2.0;
  return value;
}
}  // namespace

double wait_for_clock_tick(ClockFn clock) {
  const double t0 = clock();
  double t1 = clock();
  while (t1 == t0) t1 = clock();  // busy: return as soon as the clock steps
  return t1 - t0;
}

GridFigures probe_arithmetic(FILE* out) {
  double x = 1;
  double y = 2;
  double z = 3;
  int32_t c = 0;
  while (stored_as_double(z - y) == 1 && y > 0) {
    x = stored_as_double(2 * x);
    y = stored_as_double(2 * y);
    ++c;
    z = stored_as_double(y + 1);
  }
  int32_t accuracy_bits = c + 1;
  double max_whole = stored_as_double(stored_as_double(x - 1) + x);
  std::fprintf(out, "Apparent number of bits of accuracy: %d\n", accuracy_bits);
  std::fprintf(out, "Maximum associative whole number:    %.0lf\n", max_whole);

  int32_t i = 2;
  int32_t m = 1;
  int32_t index_bits = 0;
  while (i > 0) {
    ++index_bits;
    m *= 2;
    i = static_cast<int32_t>(static_cast<uint32_t>(i) * 2u);  // wraps as two's complement
  }
  std::fprintf(out, "Maximum number of bits of index:     %d\n", index_bits);
  const double max_index = static_cast<double>(m);
  std::fprintf(out, "Maximum representable index:         %.0lf\n\n", max_index);

  if (accuracy_bits > 2 * index_bits) {
    max_whole = stored_as_double(stored_as_double(max_index * max_index) - 1);
    accuracy_bits = 2 * index_bits;
  }
  std::fprintf(out, "Index-limited data accuracy:         %d bits\n", accuracy_bits);
  std::fprintf(out, "Maximum usable whole number:         %.0lf\n", max_whole);

  const int32_t half = accuracy_bits / 2;
  GridFigures grid{power_of_two(half), power_of_two(accuracy_bits - half), max_whole};
  std::fprintf(out, "Grid: %.0lf wide by %.0lf high.\n", grid.width, grid.height);
  return grid;
}
