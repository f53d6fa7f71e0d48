// Results files changed the ways a forger or a broken build would change them.
#ifndef VANT_RESULTS_EDITS_H
#define VANT_RESULTS_EDITS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The file's lines without their CR LF ends, and back.
std::vector<std::string> lines_of(const std::string& file);
std::string file_of(const std::vector<std::string>& lines);

// The first count lines of file, as a file of their own.
std::string first_lines(const std::string& file, int count);

// file with line number (1 for the first) set to text.
std::string with_line(const std::string& file, int number, const std::string& text);

// file with field (1 to 5) of line number set to value, the other fields as they were.
std::string with_field(const std::string& file, int number, int field, const std::string& value);

/*
** machine.results (tests/plot/data) with the quality of its line 10 (count 173913) one more than
** the kernel's, and its rate to match: a forgery every column of which agrees with the others.
*/
std::string kernel_forgery(const std::string& machine);

/*
** file as a kernel that skips its last split would have written it: every quality that of the
** count below, each rate that quality over the line's own time, the net figure folded again;
** every column consistent with the others, so only the kernel can tell.
*/
std::string from_a_kernel_short_of_one_split(const std::string& file);

/*
** file as the same machine running factor times as long would have written it: every time
** times factor (as the file prints it), each rate its quality over that time, the net figure
** folded again; every column consistent with the others and with the kernel.
*/
std::string with_times_scaled(const std::string& file, double factor);

/*
** file (of copies or of a cluster) as if kernels had run at once where it ran its own count:
** its header lines by number set to the texts given, each quality and rate scaled by kernels
** over the file's own count, the net figure folded again; every column consistent with the
** others and with the kernel, so only the claim itself can be judged.
*/
std::string with_kernels_claimed(const std::string& file, int64_t kernels,
                                 const std::vector<std::pair<int, std::string>>& header);

// file with its trailer's clock rate answer set to text.
std::string with_clock_rate(const std::string& file, const std::string& text);

// file with its trailer's name, address and e-mail answers set (the other lines as they were).
std::string with_answers(const std::string& file, const std::string& name,
                         const std::string& address, const std::string& email);

#endif
