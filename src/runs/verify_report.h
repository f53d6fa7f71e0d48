// What verification found about a file: one record from the check to the run's page, stored
// as JSON and read back by the same list of fields.
#ifndef VANT_RUNS_VERIFY_REPORT_H
#define VANT_RUNS_VERIFY_REPORT_H

#include <cstdint>
#include <nlohmann/json.hpp>

#include "grid.h"

// What verification found, for the archive to keep and show beside the run.
struct VerifyReport {
  bool passed;             // every check agreed: what the archive stores with each run
  GridFigures grid;        // the grid the file was measured on, as its number types fix it
  int64_t kernels;         // kernels timed at once: copies, or ranks x copies
  int64_t counts_checked;  // the data lines checked
  int32_t largest_count;   // the count of the first data line
  bool net_in_trailer;     // the file was submitted and states its net figure
  double net_zelts;        // the trailer's figure, else net_recomputed (kept with the run itself)
  double net_recomputed;   // from the data lines as printed
  double net_low;          // the lowest and highest net figure the printed digits allow
  double net_high;
  bool kernel_checked;       // verify_kernel agreed at every count
  double largest_deviation;  // the largest |column 3 - kernels x quality| over the data lines
};

/*
** The report as JSON, in this order: passed, kernel_recomputed, grid {width, height,
** max_whole}, kernels, counts_checked, largest_count, largest_quality_deviation, net_zelts
** {stated_in_trailer, recomputed, allowed_low, allowed_high}. net_zelts's own figure is not
** among them.
*/
void to_json(nlohmann::ordered_json& json, const VerifyReport& report);

/*
** Reads what to_json wrote into report; a field that is missing or of another type reads as
** 0 or false. Throws nothing.
*/
void from_json(const nlohmann::json& json, VerifyReport& report);

#endif
