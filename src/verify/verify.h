// Verification of an uploaded results file: the reader's checks, the sweep, the headers, the net
// figure, and every quality recomputed with the benchmark's own kernel.
#ifndef VANT_VERIFY_H
#define VANT_VERIFY_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "grid.h"
#include "results_parse.h"
#include "verify_report.h"

/*
** The checks that need no kernel: bytes parses with the results reader (its limits and every
** malformed case), the counts are the sweep's from 2 up in the file's falling order, the times
** never fall as the count grows, the copies or cluster header is consistent, a trailer's fixed
** lines (vendor, version, language, compiler, number types) are the texts the benchmark writes,
** and its net figure lies within what the data lines allow. Fills data and
** the report's fields but the kernel's; false with one line in reason at the first fault.
*/
bool verify_structure(const char* bytes, size_t size, ResultsData* data, VerifyReport* report,
                      std::string* reason);

// The bytes of work arrays verify_kernel needs for data (96 per subinterval of its largest count).
uint64_t kernel_check_bytes(const ResultsData* data);

enum KernelCheck : int32_t { KERNEL_AGREES = 0, KERNEL_DIFFERS = 1, KERNEL_NO_MEMORY = 2 };

/*
** Recomputes the gap at every count of data (which passed verify_structure) with the kernel,
** in one pass to the largest, and compares each data line's column 3 with kernels x quality as
** the pass reaches its count: they may differ by the rounding of the printed whole number and a
** few ulps, no more. The first that differs stops the pass, so a file wrong at its small counts
** costs what those counts cost. Fills the report's kernel fields (counts_checked: the counts
** the pass reached); on KERNEL_DIFFERS or KERNEL_NO_MEMORY one line in reason.
*/
KernelCheck verify_kernel(const ResultsData* data, VerifyReport* report, std::string* reason);

#endif
