// The kernel against the worked reference run on the 8 by 16 grid and the other known results.
#include "kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {
// The three work arrays for n subintervals, filled with garbage the kernel must not read.
struct WorkArrays {
  explicit WorkArrays(int32_t n) : records(n), errors(2 * n, 7.25), indices(2 * n, -99) {
    for (Subinterval& r : records) r = Subinterval{1, 2, 3, 4, 5, 6, 7, 8, 9};
  }
  std::vector<Subinterval> records;
  std::vector<double> errors;
  std::vector<int32_t> indices;
};

double integrate(double width, double height, double max_whole, int32_t n, WorkArrays& work,
                 RunStatus* status) {
  return hierarchical_integrate(&width, &height, &max_whole, &n, work.records.data(),
                                work.errors.data(), work.indices.data(), status);
}

double gap_of(double width, double height, double max_whole, int32_t n) {
  WorkArrays work(n);
  RunStatus status = STATUS_MEMORY;
  return integrate(width, height, max_whole, n, work, &status);
}

// One row of the reference run: split k and the state after it.
struct Split {
  int32_t k, parent;
  double left, right;  // the parent's span before the split
  double lower_at_m, upper_at_m;
  double error_p, error_c;
  int32_t first, second;  // the indices appended, in queue order
  bool second_dropped;
  int32_t queue_tail;
  double upper_sum, lower_sum, result;
};

const Split REFERENCE_RUN[] = {
    {1, 0, 0, 8, 5, 6, 43, 23, 0, 1, false, 2, 88, 20, 68},
    {2, 0, 0, 4, 9, 10, 13, 8, 0, 2, false, 4, 76, 28, 48},
    {3, 1, 4, 8, 2, 3, 6, 5, 1, 3, false, 6, 70, 32, 38},
    {4, 0, 0, 2, 12, 13, 0, 0, 0, 4, true, 7, 67, 35, 32},
    {5, 2, 2, 4, 7, 8, 0, 0, 2, 5, true, 8, 65, 37, 28},
    {6, 1, 4, 6, 3, 4, 0, 0, 1, 6, true, 9, 63, 38, 25},
    {7, 3, 6, 8, 1, 2, 0, 0, 3, 7, true, 10, 62, 39, 23},
    {8, 0, 0, 1, 14, 15, -1.5, -2, 0, 8, false, 12, 61.5, 40, 21.5},
    {9, 2, 2, 3, 8, 9, -1, -1, 2, 9, false, 14, 61, 40.5, 20.5},
};

double sum_of(const WorkArrays& work, int32_t used, double Subinterval::*field) {
  double sum = 0;
  for (int32_t i = 0; i < used; ++i) sum += work.records[i].*field;
  return sum;
}
}  // namespace

// Each prefix of the reference run is the whole run for n = k + 1: the final arrays show split k.
TEST(Kernel, ReproducesTheReferenceRunSplitBySplit) {
  for (const Split& s : REFERENCE_RUN) {
    SCOPED_TRACE(s.k);
    const int32_t n = s.k + 1;
    WorkArrays work(n);
    RunStatus status = STATUS_MEMORY;
    EXPECT_EQ(integrate(8, 16, 1e9, n, work, &status), s.result);
    EXPECT_EQ(status, STATUS_OK);

    const Subinterval& p = work.records[s.parent];
    const Subinterval& c = work.records[s.k];
    const double m = (s.left + s.right) / 2;
    EXPECT_EQ(p.left_x, s.left);
    EXPECT_EQ(p.right_x, m);
    EXPECT_EQ(c.left_x, m);
    EXPECT_EQ(c.right_x, s.right);
    EXPECT_EQ(p.right_lower, s.lower_at_m);
    EXPECT_EQ(p.right_upper, s.upper_at_m);
    EXPECT_EQ(c.left_lower, s.lower_at_m);
    EXPECT_EQ(c.left_upper, s.upper_at_m);

    // The appended entries sit just after the tail before this split.
    const int32_t tail_before = s.queue_tail - (s.second_dropped ? 1 : 2);
    EXPECT_EQ(work.indices[tail_before + 1], s.first);
    EXPECT_EQ(work.indices[tail_before + 2], s.second);
    const bool child_first = s.first == s.k;
    EXPECT_EQ(work.errors[tail_before + 1], child_first ? s.error_c : s.error_p);
    EXPECT_EQ(work.errors[tail_before + 2], child_first ? s.error_p : s.error_c);

    EXPECT_EQ(sum_of(work, n, &Subinterval::upper_area), s.upper_sum);
    EXPECT_EQ(sum_of(work, n, &Subinterval::lower_area), s.lower_sum);
  }
}

// The queue tail of the whole run: a dropped entry is overwritten by the next split's first one.
TEST(Kernel, DroppedSecondEntriesAreOverwritten) {
  WorkArrays work(10);
  RunStatus status;
  integrate(8, 16, 1e9, 10, work, &status);
  const int32_t queue[] = {0, 0, 1, 0, 2, 1, 3, 0, 2, 1, 3, 0, 8, 2, 9};
  for (int32_t j = 0; j < 15; ++j) EXPECT_EQ(work.indices[j], queue[j]) << "position " << j;
}

TEST(Kernel, OneSubintervalMakesNoSplit) {
  WorkArrays work(1);
  RunStatus status = STATUS_MEMORY;
  EXPECT_EQ(integrate(8, 16, 12345, 1, work, &status), 12345);
  EXPECT_EQ(status, STATUS_OK);
  const Subinterval& r = work.records[0];
  EXPECT_EQ(r.upper_area, 12345);
  EXPECT_EQ(r.lower_area, 0);
  EXPECT_EQ(r.width, 8);
  EXPECT_EQ(r.left_upper, 16);
  EXPECT_EQ(r.left_lower, 16);
  EXPECT_EQ(r.right_upper, 0);
  EXPECT_EQ(r.right_lower, 0);
  EXPECT_EQ(r.left_x, 0);
  EXPECT_EQ(r.right_x, 8);
  EXPECT_EQ(work.indices[0], 0);
  EXPECT_EQ(work.errors[0], 12345);
  EXPECT_EQ(work.indices[1], -99);  // nothing beyond entry 0 is written
  EXPECT_EQ(work.errors[1], 7.25);
}

TEST(Kernel, ExactValueAtTheSplitPoint) {
  WorkArrays work(2);
  RunStatus status;
  EXPECT_EQ(integrate(1, 3, 1e6, 2, work, &status), 1.5);
  EXPECT_EQ(work.records[0].right_lower, 1);
  EXPECT_EQ(work.records[0].right_upper, 1);
  EXPECT_EQ(work.records[0].upper_area + work.records[1].upper_area, 2);
  EXPECT_EQ(work.records[0].lower_area + work.records[1].lower_area, 0.5);
  EXPECT_EQ(work.indices[1], 1);  // e_C = -1 beats e_P = -2: the right half goes first
  EXPECT_EQ(work.errors[1], -1);
  EXPECT_EQ(work.indices[2], 0);
  EXPECT_EQ(work.errors[2], -2);
}

TEST(Kernel, DefaultGridAtTwoSubintervals) {
  EXPECT_EQ(gap_of(67108864, 134217728, 9007199254740991, 2), 4503599627370496.0 + 33554432.0);
}

TEST(Kernel, ResultDoesNotDependOnMaxWholeFromTwoSubintervalsOn) {
  for (int32_t n : {2, 3, 10, 1000})
    EXPECT_EQ(gap_of(67108864, 134217728, 1, n), gap_of(67108864, 134217728, 9007199254740991, n));
}

TEST(Kernel, GapNeverGrowsWithTheCount) {
  double previous = gap_of(67108864, 134217728, 9007199254740991, 2);
  for (int32_t n = 3; n <= 3000; n += 7) {
    const double gap = gap_of(67108864, 134217728, 9007199254740991, n);
    EXPECT_LE(gap, previous) << n;
    previous = gap;
  }
}

// The two sums bracket the exact area after every split.
TEST(Kernel, SumsBracketTheExactArea) {
  const double exact = 8 * 16 * (2 * std::log(2.0) - 1);
  for (int32_t n = 1; n <= 200; ++n) {
    WorkArrays work(n);
    RunStatus status;
    integrate(8, 16, 128, n, work, &status);
    EXPECT_LE(sum_of(work, n, &Subinterval::lower_area), exact) << n;
    EXPECT_GE(sum_of(work, n, &Subinterval::upper_area), exact) << n;
  }
}

TEST(Kernel, RepeatedCallsGiveTheSameResult) {
  WorkArrays work(5000);
  RunStatus status;
  const double first = integrate(67108864, 134217728, 9007199254740991, 5000, work, &status);
  EXPECT_EQ(integrate(67108864, 134217728, 9007199254740991, 5000, work, &status), first);
}
