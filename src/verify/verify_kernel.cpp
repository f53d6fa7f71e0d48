// Every data line's quality against the benchmark's own kernel, from one pass to the largest count.
#include <sys/mman.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "file_lines.h"
#include "grid.h"
#include "kernel_sweep.h"
#include "verify.h"

namespace {
// Column 3 is time x rate printed as a whole number, where rate = kernels x quality / time:
// it is kernels x quality rounded to a whole number (0.5) after two roundings of a double, so a
// few ulps of the product more.
constexpr double PRINTED_WHOLE = 0.5;
constexpr double ULPS_ALLOWED = 8;
constexpr size_t HUGE_PAGE = size_t{2} << 20;
// Arrays up to this size come from the heap, which keeps a block given back for the next
// verification (glibc serves blocks up to 32 MiB from its arenas once one was freed): no fresh
// page to fault in, and a typical upload's kernel costs what its splits cost. Larger arrays are
// fresh memory every time.
constexpr size_t MOST_HEAP_ARRAY = size_t{32} << 20;

// The three work arrays of the kernel for count subintervals, or none when the heap refuses.
struct WorkArrays {
  Subinterval* records;
  double* errors;
  int32_t* indices;
};

// A block of bytes for one array. A large one is asked from huge pages where the system grants
// them: the first touch of fresh pages can cost more than the kernel's own work (seconds per
// gigabyte on a virtual machine), and huge pages take fewer faults. A small one never is: a
// huge page costs more to get than a few megabytes of the heap's own.
void* take_array(size_t bytes) {
  if (bytes <= MOST_HEAP_ARRAY) return std::malloc(bytes);
  void* block = std::aligned_alloc(HUGE_PAGE, (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE);
#ifdef MADV_HUGEPAGE
  if (block) madvise(block, bytes, MADV_HUGEPAGE);  // advice only: no huge pages is no fault
#endif
  return block;
}

bool take_work(int32_t count, WorkArrays* work) {
  const WorkBytes bytes = work_bytes(count);
  work->records = static_cast<Subinterval*>(take_array(bytes.records));
  work->errors = static_cast<double*>(take_array(bytes.errors));
  work->indices = static_cast<int32_t*>(take_array(bytes.indices));
  return work->records && work->errors && work->indices;
}

void release_work(WorkArrays* work) {
  std::free(work->records);
  std::free(work->errors);
  std::free(work->indices);
}

// What the pass compares its gaps with: the file's data lines, the largest count first.
struct CountCheck {
  const ResultsData* data;
  VerifyReport* report;  // its largest_deviation grows as counts agree
  bool differs;          // the last count reached disagreed
  double kernels;
};

/*
** Compares the data line of rising count index with kernels x the quality of gap, as the pass
** reaches it: they may differ by the rounding of the printed whole number and a few ulps, no
** more. False, to stop the pass, at the first that differs more.
*/
bool check_count(void* context, int32_t index, double gap) {
  auto* check = static_cast<CountCheck*>(context);
  const std::vector<DataPoint>& points = check->data->points;
  const DataPoint& point = points[points.size() - 1 - index];
  const double expected = check->kernels * gap_quality(check->report->grid.max_whole, gap);
  const double deviation = std::fabs(point.quality - expected);
  const double allowed =
      PRINTED_WHOLE + ULPS_ALLOWED * std::numeric_limits<double>::epsilon() * std::fabs(expected);
  check->differs = !(deviation <= allowed);
  if (!check->differs && deviation > check->report->largest_deviation) {
    check->report->largest_deviation = deviation;
  }
  return !check->differs;
}
}  // namespace

uint64_t kernel_check_bytes(const ResultsData* data) {
  const auto largest = static_cast<uint64_t>(data->points.front().subintervals);
  return largest * WORK_BYTES_PER_SUBINTERVAL;
}

KernelCheck verify_kernel(const ResultsData* data, VerifyReport* report, std::string* reason) {
  const std::vector<DataPoint>& points = data->points;  // the largest count first
  const auto total = static_cast<int32_t>(points.size());
  std::vector<int32_t> counts(total);
  for (int32_t i = 0; i < total; ++i) {
    counts[i] = static_cast<int32_t>(points[total - 1 - i].subintervals);  // rising
  }
  WorkArrays work;
  if (!take_work(counts.back(), &work)) {
    release_work(&work);
    *reason = "no memory to recompute the kernel to count " + std::to_string(counts.back());
    return KERNEL_NO_MEMORY;
  }
  CountCheck check{data, report, false, static_cast<double>(report->kernels)};
  report->largest_deviation = 0;
  const GridFigures& grid = report->grid;
  report->counts_checked =
      sweep_gaps(&grid.width, &grid.height, &grid.max_whole, counts.data(), total, work.records,
                 work.errors, work.indices, check_count, &check);
  release_work(&work);
  if (check.differs) {
    const auto i = static_cast<int32_t>(report->counts_checked) - 1;
    char text[240];
    std::snprintf(text, sizeof text,
                  "line %d: quality %.0f at count %d is not what the benchmark's kernel computes",
                  data_line_number(data, total - 1 - i), points[total - 1 - i].quality, counts[i]);
    *reason = text;
    return KERNEL_DIFFERS;
  }
  report->kernel_checked = true;
  return KERNEL_AGREES;
}
