// The archive's log: each line stamped with the time it was written, in UTC.
#ifndef VANT_LOG_LINE_H
#define VANT_LOG_LINE_H

#include <cstdint>
#include <cstdio>
#include <string>

// Seconds since 1970 as ISO 8601 in UTC, e.g. 2026-12-14T06:44:10Z.
std::string iso_utc_time(int64_t seconds);

/*
** Writes "TIME text" and a newline on log, TIME the present as iso_utc_time gives it, whole
** (never mixed with a line another thread writes at once) and flushed.
*/
void write_log_line(FILE* log, const std::string& text);

#endif
