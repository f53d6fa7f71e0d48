// Results files edited line by line, for the refusals of the archive.
#include "results_edits.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "grid.h"
#include "kernel_sweep.h"
#include "results_format.h"
#include "results_parse.h"
#include "trailer_value.h"

// Splits a results file into lines, changes some and joins them again, so that each edit returns a
// new file and leaves its input alone. Simple edits replace a line or a field and recompute
// nothing else. Edits of the whole curve parse the file first, then go through with_points, which
// rewrites times, rates and qualities together and folds the net figure anew. Where the quality
// must be the kernel's own, kernel_qualities runs the kernel at the file's counts. Line and field
// numbers start at 1 and must exist in the file.
std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  std::istringstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // getline cuts at the LF only, so the CR of a CR LF end is still on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Ends the last line too, so a file that came without a final line end gains one.
std::string file_of(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + LINE_END;
  return file;
}

// count may be at most the number of lines in file, since the range is cut without a check.
std::string first_lines(const std::string& file, int count) {
  const std::vector<std::string> lines = lines_of(file);
  return file_of({lines.begin(), lines.begin() + count});
}

std::string with_line(const std::string& file, int number, const std::string& text) {
  std::vector<std::string> lines = lines_of(file);
  lines[number - 1] = text;
  return file_of(lines);
}

std::string with_field(const std::string& file, int number, int field, const std::string& value) {
  std::istringstream in(lines_of(file)[number - 1]);
  std::string fields[5];
  // Splitting at blanks loses the original spacing: the line comes back with single blanks, and
  // anything after a fifth field is dropped.
  for (std::string& f : fields) in >> f;
  fields[field - 1] = value;
  return with_line(
      file, number,
      fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3] + " " + fields[4]);
}

std::string kernel_forgery(const std::string& machine) {
  // The inner call sets the quality, the outer one the rate on the line already changed; the time
  // stays, so rate times time still gives the quality.
  return with_field(with_field(machine, 10, 3, "173688"), 10, 2, "72245683");
}

namespace {
/*
** file with each data line's time set by time_of (from the line's index and its point) and its
** rate quality_of over that time; the net figure folded again.
*/
template <typename TimeOf, typename QualityOf>
std::string with_points(const std::string& file, const ResultsData& data, TimeOf time_of,
                        QualityOf quality_of) {
  std::vector<std::string> lines = lines_of(file);
  // Data line i is taken to be lines[first + i], so the data must follow the leading # lines
  // without a gap.
  size_t first = 0;
  while (lines[first][0] == '#') ++first;
  // A copy, so that data keeps the file's own figures while the loop overwrites these.
  std::vector<DataPoint> points = data.points;
  double net = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    DataPoint& point = points[i];
    char time[40];
    // The time is rounded to ten decimals and read back before the rate is taken from it:
    // 0.00000012346 becomes 0.0000001235, and the rate then fits the rounded time. A time that
    // rounds to zero would leave nothing to divide by.
    std::snprintf(time, sizeof time, "%.10f", time_of(i, point));
    point.time = std::strtod(time, nullptr);
    point.rate = quality_of(i, point) / point.time;
    char line[200];
    std::snprintf(line, sizeof line, DATA_LINE_FORMAT, point.time, point.rate,
                  point.time * point.rate, point.subintervals, point.memory);
    // Drops the two characters of the format's line end, as file_of adds its own.
    lines[first + i] = std::string(line).substr(0, std::string(line).size() - 2);
    // The first point opens the figure with its rate alone; later ones also need the time of the
    // point before, which the loop has already rewritten.
    net = i == 0 ? point.rate : add_net_term(net, point.rate, point.time, points[i - 1].time);
  }
  // Only a file with a trailer has the net figure as its last line; otherwise that line must be
  // left alone.
  if (data.trailer.present) {
    char text[64];
    std::snprintf(text, sizeof text, "#Net ZELTS:  %lf", net);
    lines.back() = text;
  }
  return file_of(lines);
}
}  // namespace

namespace {
// The quality the kernel computes for one copy at each of data's points' counts less short, in
// the file's order.
std::vector<double> kernel_qualities(const ResultsData& data, int32_t short_of) {
  const auto total = static_cast<int32_t>(data.points.size());
  std::vector<int32_t> counts(total);
  // Filled from the file's last point to its first, so counts.back() is the first point's count.
  // It sizes the kernel's arrays, so it must be the largest.
  for (int32_t i = 0; i < total; ++i)
    counts[i] = static_cast<int32_t>(data.points[total - 1 - i].subintervals) - short_of;
  const GridFigures grid = DOUBLE_INT_GRID;
  std::vector<Subinterval> records(counts.back());
  std::vector<double> errors(2 * records.size());
  std::vector<int32_t> indices(2 * records.size());
  std::vector<double> gaps(total);
  gaps_at_counts(&grid.width, &grid.height, &grid.max_whole, counts.data(), total, records.data(),
                 errors.data(), indices.data(), gaps.data());
  std::vector<double> qualities;
  // Walks back again, so that qualities[i] belongs to data.points[i]: of three points, gaps[2]
  // comes first and is that of points[0].
  for (int32_t i = total - 1; i >= 0; --i)
    qualities.push_back(gap_quality(grid.max_whole, gaps[i]));
  return qualities;
}
}  // namespace

std::string from_a_kernel_short_of_one_split(const std::string& file) {
  ResultsData data;
  ParseError error;
  parse_results(file.data(), file.size(), &data, &error);
  // One subinterval less at each point: the line for 173913 gets the quality of 173912.
  const std::vector<double> qualities = kernel_qualities(data, 1);
  return with_points(
      file, data, [](size_t, const DataPoint& point) { return point.time; },
      [&](size_t i, const DataPoint&) { return qualities[i]; });
}

std::string with_times_scaled(const std::string& file, double factor) {
  ResultsData data;
  ParseError error;
  parse_results(file.data(), file.size(), &data, &error);
  // With factor 0.5, a quality of 100 in 0.002 s at rate 50000 becomes 100 in 0.001 s at 100000.
  return with_points(
      file, data, [factor](size_t, const DataPoint& point) { return point.time * factor; },
      [](size_t, const DataPoint& point) { return point.quality; });
}

std::string with_clock_rate(const std::string& file, const std::string& text) {
  std::vector<std::string> lines = lines_of(file);
  // The index counts from the trailer's first line, found from the file's end, so the file must
  // have its whole trailer.
  lines[lines.size() - TRAILER_LINE_COUNT + trailer_index("clock_rate")] = "#Clock Rate: " + text;
  return file_of(lines);
}

std::string with_answers(const std::string& file, const std::string& name,
                         const std::string& address, const std::string& email) {
  std::vector<std::string> lines = lines_of(file);
  const size_t trailer = lines.size() - TRAILER_LINE_COUNT;
  lines[trailer] = "#Name: " + name;
  lines[trailer + 1] = "#Address: " + address;
  lines[trailer + 2] = "#Email: " + email;
  return file_of(lines);
}

std::string with_kernels_claimed(const std::string& file, int64_t kernels,
                                 const std::vector<std::pair<int, std::string>>& header) {
  ResultsData data;
  ParseError error;
  parse_results(file.data(), file.size(), &data, &error);
  std::string edited = file;
  // The new texts must still begin with #, or with_points would take them for the first data line.
  for (const auto& [number, text] : header) edited = with_line(edited, number, text);
  const std::vector<double> qualities = kernel_qualities(data, 0);
  // The one-copy quality is multiplied by the claim, whatever count the file had: 4 kernels at
  // 1000 each give 4000.
  return with_points(
      edited, data, [](size_t, const DataPoint& point) { return point.time; },
      [&](size_t i, const DataPoint&) { return static_cast<double>(kernels) * qualities[i]; });
}
