// Where a results file's data and trailer lines lie, so that a refusal can name the line.
#ifndef VANT_VERIFY_FILE_LINES_H
#define VANT_VERIFY_FILE_LINES_H

#include <cstddef>
#include <cstdint>

#include "results_parse.h"

// The line (from 1) of data->points[point]: after the copies or cluster header, if any.
int32_t data_line_number(const ResultsData* data, size_t point);

// The line (from 1) of the trailer's line index (0 for its first), after every data line.
int32_t trailer_line_number(const ResultsData* data, int32_t index);

#endif
