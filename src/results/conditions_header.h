// Reading the lines of what the machine did during the sweep, after a copies or cluster header.
#ifndef VANT_RESULTS_CONDITIONS_HEADER_H
#define VANT_RESULTS_CONDITIONS_HEADER_H

#include <cstdint>

#include "results_parse.h"
#include "text_lines.h"

/*
** Reads line number, the conditions line index (0 steal, 1 load, 2 throttling) into conditions.
** Returns false with error when it does not begin with its label, or its value is neither
** CONDITION_UNKNOWN nor its format with figures in range: a steal share from 0 to 100, a load
** from 0 to its processors (1 or more), a throttling count of 0 or more.
*/
bool read_conditions_line(Line line, int32_t number, int32_t index, SweepConditions* conditions,
                          ParseError* error);

#endif
