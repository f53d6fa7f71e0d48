// The grid every kernel call runs on, and the quality of the gap a call leaves on it.
#ifndef VANT_FORMAT_GRID_H
#define VANT_FORMAT_GRID_H

// The grid fixed by the arithmetic probe and handed unchanged to every timed run.
struct GridFigures {
  double width;
  double height;
  double max_whole;
};

// The grid of the benchmark's number types: 2^26 wide, 2^27 high, max_whole 2^53 - 1.
constexpr GridFigures DOUBLE_INT_GRID = {67108864.0, 134217728.0, 9007199254740991.0};

// max_whole / gap - 1 + 1 / gap, in that order: the quality of one kernel's gap.
double gap_quality(double max_whole, double gap);

#endif
