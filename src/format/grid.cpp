// The quality of a gap, computed in the one order every figure of it is compared in.
#include "grid.h"

double gap_quality(double max_whole, double gap) {
  return max_whole / gap - 1 + 1 / gap;
}
