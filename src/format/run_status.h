// The outcome that every timed run and every kernel call reports.
#ifndef VANT_FORMAT_RUN_STATUS_H
#define VANT_FORMAT_RUN_STATUS_H

#include <cstdint>

// Outcome of a timed run or a kernel call; 1 is never used.
enum RunStatus : int32_t { STATUS_OK = 0, STATUS_MEMORY = 2 };

#endif
