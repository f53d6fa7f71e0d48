// Reads the results file as its reader does and checks what a reader relies on.
#ifndef VANT_E2E_RESULTS_SHAPE_H
#define VANT_E2E_RESULTS_SHAPE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The five columns of one data line.
struct DataLine {
  double time;
  double rate;
  double quality;
  double subintervals;
  int64_t bytes;
};

struct ResultsContent {
  std::vector<DataLine> data;  // in file order
  std::string trailer;         // the lines that begin with "#", line ends included
};

// The first how_many counts of the sweep: FIRST_SWEEP_COUNT, then each next_sweep_count.
std::vector<int32_t> sweep_counts(size_t how_many);

/*
** Splits the file into data lines and trailer. Fails unless every line ends in CR LF with no
** other CR or LF, every data line is exactly "%12.10lf %10.0lf %12.0lf %12.0lf %10d" of its own
** values, and no data line follows a trailer line.
*/
::testing::AssertionResult read_results(const std::string& bytes, ResultsContent* content);

/*
** Checks the data lines against each other: counts are the first counts of the sweep from the
** largest down, times never decrease with the count, column 3 is column 1 times column 2 up to
** the rounding of the printed figures, and column 5 is 84 times column 4.
*/
::testing::AssertionResult data_lines_consistent(const std::vector<DataLine>& data);

/*
** Whether net is the figure the printed times and rates fold to (the largest count's rate plus
** each smaller count's rate times (1 - its time / the next larger count's time)), within what
** the printing may have rounded off.
*/
::testing::AssertionResult net_agrees(const std::vector<DataLine>& data, double net);

#endif
