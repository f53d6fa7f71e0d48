// What vant-compare prints: each file against the first, as a table, CSV or JSON.
#ifndef VANT_COMPARE_COMPARE_REPORT_H
#define VANT_COMPARE_COMPARE_REPORT_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cache_marks.h"
#include "compare_file.h"

// Everything a report shows: the files, the levels found on them all, and each file from the
// second on compared with the first.
struct CompareReport {
  const CompareFile* files;
  int32_t count;            // at least 2
  const CacheList* caches;  // the caches the levels were matched with; count 0 when none
  std::vector<Level> levels;
  std::vector<Comparison> comparisons;  // comparisons[i] is files[i + 1] against files[0]
};

// The levels of the files and each file against the first, as report holds them.
CompareReport compare_files(const CompareFile* files, int32_t count, const CacheList* caches);

// The table: the files, then per comparison its levels with their notes, its counts and the
// line of what changed. Lines end in LF.
void write_compare_text(FILE* out, const CompareReport& report);

// One header line, then one line per level and per count of every comparison. Lines end in LF.
void write_compare_csv(FILE* out, const CompareReport& report);

// One object: the files, the levels, and per comparison its levels and counts.
void write_compare_json(FILE* out, const CompareReport& report);

#endif
