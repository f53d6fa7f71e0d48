// Where everything on the chart falls: the plot area, the points, and each cache's mark and name.
#include "chart_layout.h"

#include <algorithm>
#include <cmath>

#include "text_width.h"
#include "units.h"

namespace {
constexpr double WIDTH = 820;
constexpr double PLOT_LEFT = 90;
constexpr double PLOT_RIGHT = 790;
constexpr double TITLE_BASELINE = 28;
constexpr double TITLE_CLEARANCE = 36;  // below the 16 px title's descenders (32), with a gap
constexpr double PLOT_TOP = 50;
constexpr double PLOT_BOTTOM = 390;
constexpr double LEGEND_TOP = 450;  // below the memory axis's labels and title
constexpr double LEGEND_ROW = 20;
constexpr const char* SCALE_NAMES[] = {"auto", "linear", "log", "normalised"};  // by ValueScale
constexpr int32_t SCALE_COUNT = sizeof SCALE_NAMES / sizeof SCALE_NAMES[0];
constexpr double PERCENT = 100;  // the normalised scale's figure at a file's peak
// Where the value labels may begin: clear of the value axis's title, whose glyphs reach from
// about 13 to 25 (VALUE_TITLE_X 22, ascent 9, descent 3), with a gap.
constexpr double VALUE_LABELS_LEFT = 30;

// A name's glyphs reach at most this far above and below its baseline (DejaVu Sans at 12 px:
// capitals and brackets 9.1, descenders 2.9).
constexpr double NAME_ASCENT = 10;
constexpr double NAME_DESCENT = 3;
constexpr double CLEARANCE = 2;  // kept free around a name
// From one row of names above the plot area to the next: a name's height and the clearance of both.
constexpr double NAME_ROW = NAME_ASCENT + NAME_DESCENT + 2 * CLEARANCE;
constexpr double NAME_GAP = 4;       // from a cache line, or the frame, to the name beside it
constexpr double SCAN_STEP = 2;      // between the heights tried for a name
constexpr double END_CLEARANCE = 8;  // a cache line nearer the frame than this is not drawn
constexpr const char* RIGHT_ARROW = " \xE2\x86\x92";  // " →"
constexpr const char* LEFT_ARROW = "\xE2\x86\x90 ";   // "← "

struct Segment {
  ChartPoint from;
  ChartPoint to;
};

// What a name must keep clear of.
struct Obstacles {
  std::vector<ChartBox> boxes;
  std::vector<Segment> segments;
};

// The figure of point that goes across: its memory or its time per call.
double point_across(ChartAxis across, const DataPoint& point) {
  return across == AXIS_MEMORY ? static_cast<double>(point.memory) : point.time;
}

// The figure of point of file that goes up: its rate or, on the normalised scale, its rate as a
// percent of the file's peak (0 when that peak is not above 0).
double point_up(ValueScale scale, const PlotFile& file, const DataPoint& point) {
  if (scale != SCALE_NORMALISED) return point.rate;
  const double peak = file.summary.peak_rate;
  return peak > 0 ? point.rate / peak * PERCENT : 0;
}

// Whether the chart can show point across: a logarithmic axis has no place for 0, and rates near
// the largest double would overflow the value axis's arithmetic (no machine comes close).
bool visible_across(ChartAxis across, const DataPoint& point) {
  return point_across(across, point) > 0 && std::fabs(point.rate) < 1e300;
}

// Whether a logarithmic value axis leaves out the figure up.
bool left_out_up(ValueScale scale, double up) {
  return scale == SCALE_LOG && !(up > 0);
}

ChartBox grown(const ChartBox& box, double by) {
  return {box.left - by, box.top - by, box.right + by, box.bottom + by};
}

bool overlap(const ChartBox& a, const ChartBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether the segment passes through box (clipped to it as by Liang and Barsky).
bool crosses(const Segment& segment, const ChartBox& box) {
  const double dx = segment.to.x - segment.from.x;
  const double dy = segment.to.y - segment.from.y;
  const double towards[4] = {-dx, dx, -dy, dy};
  const double room[4] = {segment.from.x - box.left, box.right - segment.from.x,
                          segment.from.y - box.top, box.bottom - segment.from.y};
  double enter = 0;
  double leave = 1;
  for (int32_t side = 0; side < 4; ++side) {
    if (towards[side] == 0) {
      if (room[side] < 0) return false;  // parallel to that side and outside it
      continue;
    }
    const double at = room[side] / towards[side];
    if (towards[side] < 0) {
      enter = std::fmax(enter, at);
    } else {
      leave = std::fmin(leave, at);
    }
    if (enter > leave) return false;
  }
  return true;
}

bool is_free(const ChartBox& box, const Obstacles& obstacles) {
  const ChartBox kept = grown(box, CLEARANCE);
  for (const ChartBox& other : obstacles.boxes) {
    if (overlap(kept, other)) return false;
  }
  for (const Segment& segment : obstacles.segments) {
    if (crosses(segment, kept)) return false;
  }
  return true;
}

// Fits the axes to every point that can be shown: across, the memory or the time; up, the rate
// or its percent of the file's peak.
void fit_axes(ChartLayout* layout, const PlotFile* files, int32_t count) {
  const ChartAxis across = layout->across;
  const ValueScale scale = layout->scale;
  double shortest = INFINITY;  // time per call
  double longest = 0;
  int64_t fewest_bytes = INT64_MAX;  // kept whole: a double would round the largest up to 2^63
  int64_t most_bytes = 0;
  double low_rate = INFINITY;
  double high_rate = -INFINITY;  // NOLINT(bugprone-narrowing-conversions): exact, and wider
  for (int32_t i = 0; i < count; ++i) {
    for (const DataPoint& point : files[i].data.points) {
      const double up = point_up(scale, files[i], point);
      if (!visible_across(across, point) || left_out_up(scale, up)) continue;
      shortest = std::fmin(shortest, point.time);
      longest = std::fmax(longest, point.time);
      fewest_bytes = std::min(fewest_bytes, point.memory);
      most_bytes = std::max(most_bytes, point.memory);
      low_rate = std::fmin(low_rate, up);
      high_rate = std::fmax(high_rate, up);
    }
  }
  if (most_bytes == 0) fewest_bytes = most_bytes = 1;  // nothing to show: any range will do
  if (!(longest > 0)) shortest = longest = 1;
  if (!(high_rate >= low_rate)) low_rate = high_rate = scale == SCALE_LOG ? 1 : 0;
  layout->x = across == AXIS_MEMORY ? memory_axis(fewest_bytes, most_bytes)
                                    : decade_axis(shortest, longest);
  if (scale == SCALE_LOG) {
    layout->y_log = decade_axis(low_rate, high_rate);
  } else {
    layout->y = value_axis(low_rate, high_rate);
  }
}

// Moves the plot area's left side right as far as the logarithmic value axis's labels need.
void make_room_for_value_labels(ChartLayout* layout) {
  if (layout->scale != SCALE_LOG) return;
  const LogAxis& axis = layout->y_log;
  double widest = 0;
  for (int32_t power = axis.low; power <= axis.high; ++power) {
    if (power % axis.label_step != 0) continue;
    char label[32];
    format_decade_count(power, label, sizeof label);
    widest = std::fmax(widest, text_width(label, CHART_FONT_SIZE));
  }
  layout->plot.left = std::fmax(PLOT_LEFT, VALUE_LABELS_LEFT + widest + VALUE_LABEL_GAP);
}

// Grows the memory axis by a power at each end where a cache would fall on or beside the frame,
// so that its line stands clear inside; an end at 1 byte or at 2^62 stays.
void make_room_for_caches(ChartLayout* layout, const CacheList* caches) {
  constexpr int32_t HIGHEST_POWER = 62;  // sizes reach 2^62 at most
  bool grow_low = false;
  bool grow_high = false;
  for (int32_t c = 0; c < caches->count; ++c) {
    const double x = chart_x(layout, static_cast<double>(caches->markers[c].bytes));
    grow_low = grow_low || (x >= layout->plot.left && x < layout->plot.left + END_CLEARANCE);
    grow_high = grow_high || (x <= layout->plot.right && x > layout->plot.right - END_CLEARANCE);
  }
  layout->x = widened_axis(&layout->x, grow_low && layout->x.low > 0,
                           grow_high && layout->x.high < HIGHEST_POWER);
}

// "L2 1 MiB per core", with an arrow out of the plot area for a cache at or beyond an edge.
std::string mark_name(const CacheMarker& marker, int32_t edge) {
  char text[CACHE_TEXT_CAPACITY];
  cache_text(marker, text, sizeof text);
  if (edge < 0) return std::string(LEFT_ARROW) + text;
  return edge > 0 ? text + std::string(RIGHT_ARROW) : std::string(text);
}

// Sets mark's name at baseline, anchored at text_x, and the box its glyphs may cover.
void set_name_at(CacheMark* mark, double text_x, bool anchor_end, double baseline) {
  const double width = text_width(mark->name.c_str(), CHART_FONT_SIZE);
  mark->text_x = text_x;
  mark->anchor_end = anchor_end;
  mark->baseline = baseline;
  const double left = anchor_end ? text_x - width : text_x;
  mark->box = {left, baseline - NAME_ASCENT, left + width, baseline + NAME_DESCENT};
}

// The places for mark's name as (text_x, anchor_end) pairs; returns how many. At an edge, the
// one inside it; beside a line, the right of it first when right_first, else the left.
int32_t name_sides(const ChartLayout* layout, const CacheMark* mark, bool right_first,
                   double* text_x, bool* anchor_end) {
  if (mark->edge != 0) {
    text_x[0] = mark->edge < 0 ? layout->plot.left + NAME_GAP : layout->plot.right - NAME_GAP;
    anchor_end[0] = mark->edge > 0;
    return 1;
  }
  text_x[0] = right_first ? mark->line_x + NAME_GAP : mark->line_x - NAME_GAP;
  anchor_end[0] = !right_first;
  text_x[1] = right_first ? mark->line_x - NAME_GAP : mark->line_x + NAME_GAP;
  anchor_end[1] = right_first;
  return 2;
}

// Puts mark's name at the first height, from the top down, inside the plot area where it keeps
// clear of obstacles, on the side of its line towards the middle first; false when there is none.
bool place_inside(const ChartLayout* layout, CacheMark* mark, const Obstacles& obstacles) {
  double text_x[2];
  bool anchor_end[2];
  const bool left_half = mark->line_x < (layout->plot.left + layout->plot.right) / 2;
  const int32_t sides = name_sides(layout, mark, left_half, text_x, anchor_end);
  const ChartBox room = grown(layout->plot, -CLEARANCE);
  for (double baseline = room.top + NAME_ASCENT; baseline + NAME_DESCENT <= room.bottom;
       baseline += SCAN_STEP) {
    for (int32_t side = 0; side < sides; ++side) {
      set_name_at(mark, text_x[side], anchor_end[side], baseline);
      const ChartBox& box = mark->box;
      if (box.left >= room.left && box.right <= room.right && is_free(box, obstacles)) {
        return true;
      }
    }
  }
  return false;
}

// The part of mark's line above the plot area, up beside its name there.
Segment line_above(const ChartLayout* layout, const CacheMark& mark) {
  return {{mark.line_x, mark.line_top}, {mark.line_x, layout->plot.top}};
}

// Whether mark's name, in a row above the plot area, stays on the chart and keeps clear of the
// markers that reach out of the plot area, of the names already above it and of their lines,
// and its own line of their names.
bool clear_above(const ChartLayout* layout, const CacheMark& mark, const Obstacles& data,
                 const std::vector<CacheMark>& above) {
  if (mark.box.left < CLEARANCE || mark.box.right > layout->width - CLEARANCE) return false;
  Obstacles others;
  for (const CacheMark& other : above) {
    others.boxes.push_back(other.box);
    if (other.edge == 0) others.segments.push_back(line_above(layout, other));
  }
  if (!is_free(mark.box, data) || !is_free(mark.box, others)) return false;
  for (const CacheMark& other : above) {
    if (mark.edge == 0 && crosses(line_above(layout, mark), grown(other.box, CLEARANCE))) {
      return false;
    }
  }
  return true;
}

// Puts mark's name in the lowest row above the plot area where clear_above holds, the line
// reaching up beside it: right of the line in any row, else left of it; rows counts the rows in
// use. Where no row serves (a line would cross a name that had to go left of its own line, or
// markers at the top of the plot area reach into the only row), the name takes a new row above
// all others and above the lowest, its line reaching up beside it where that crosses no other
// name, else ending at the plot area with the name over its top.
void place_above(const ChartLayout* layout, CacheMark* mark, const Obstacles& data,
                 const std::vector<CacheMark>& above, int32_t* rows) {
  double text_x[2];
  bool anchor_end[2];
  const int32_t sides = name_sides(layout, mark, true, text_x, anchor_end);
  for (int32_t side = 0; side < sides; ++side) {
    for (int32_t row = 0; row <= *rows; ++row) {
      const double baseline = layout->plot.top - NAME_GAP - NAME_DESCENT - NAME_ROW * row;
      set_name_at(mark, text_x[side], anchor_end[side], baseline);
      mark->line_top = mark->edge == 0 ? mark->box.top : layout->plot.top;
      if (clear_above(layout, *mark, data, above)) {
        *rows = std::max(*rows, row + 1);
        return;
      }
    }
  }
  const int32_t row = std::max(*rows, 1);
  const double baseline = layout->plot.top - NAME_GAP - NAME_DESCENT - NAME_ROW * row;
  set_name_at(mark, text_x[0], anchor_end[0], baseline);
  if (sides > 1 && mark->box.right > layout->width - CLEARANCE) {
    set_name_at(mark, text_x[1], anchor_end[1], baseline);
  }
  mark->line_top = mark->edge == 0 ? mark->box.top : layout->plot.top;
  for (const CacheMark& other : above) {
    if (mark->edge == 0 && crosses(line_above(layout, *mark), grown(other.box, CLEARANCE))) {
      mark->line_top = layout->plot.top;  // beside the name would cross another
    }
  }
  *rows = row + 1;
}

// What every name keeps clear of: each point's marker, each data line and each cache line.
Obstacles data_obstacles(const ChartLayout* layout) {
  Obstacles obstacles;
  for (const std::vector<ChartPoint>& points : layout->series) {
    for (size_t i = 0; i < points.size(); ++i) {
      const ChartPoint& p = points[i];
      obstacles.boxes.push_back(
          {p.x - MARKER_REACH, p.y - MARKER_REACH, p.x + MARKER_REACH, p.y + MARKER_REACH});
      if (i > 0) obstacles.segments.push_back({points[i - 1], p});
    }
  }
  for (const CacheMark& mark : layout->marks) {
    if (mark.edge == 0) {
      obstacles.segments.push_back(
          {{mark.line_x, layout->plot.top}, {mark.line_x, layout->plot.bottom}});
    }
  }
  return obstacles;
}

// Moves everything below the title down by shift, making room for rows of names.
void move_down(ChartLayout* layout, double shift) {
  layout->plot.top += shift;
  layout->plot.bottom += shift;
  layout->legend_top += shift;
  layout->height += shift;
  for (std::vector<ChartPoint>& points : layout->series) {
    for (ChartPoint& point : points) point.y += shift;
  }
  for (CacheMark& mark : layout->marks) {
    mark.line_top += shift;
    mark.baseline += shift;
    mark.box.top += shift;
    mark.box.bottom += shift;
  }
}

// Marks every cache: a line where its size lies clear of the axis's ends, else an edge. Then
// places the names, each in turn inside the plot area where one fits; those that fit nowhere
// there go above it, the names of lines from the rightmost line leftwards (so that each line
// passes left of the names below it), then those of the edges.
void mark_caches(ChartLayout* layout, const CacheList* caches) {
  for (int32_t c = 0; c < caches->count; ++c) {
    const double x = chart_x(layout, static_cast<double>(caches->markers[c].bytes));
    CacheMark mark{};
    mark.edge = x < layout->plot.left + END_CLEARANCE    ? -1
                : x > layout->plot.right - END_CLEARANCE ? 1
                                                         : 0;
    mark.name = mark_name(caches->markers[c], mark.edge);
    mark.line_x = x;
    mark.line_top = layout->plot.top;
    layout->marks.push_back(mark);
  }
  Obstacles obstacles = data_obstacles(layout);
  std::vector<CacheMark*> homeless;
  for (CacheMark& mark : layout->marks) {
    if (place_inside(layout, &mark, obstacles)) {
      obstacles.boxes.push_back(mark.box);
    } else {
      homeless.push_back(&mark);
    }
  }
  std::stable_sort(homeless.begin(), homeless.end(), [](const CacheMark* a, const CacheMark* b) {
    return (a->edge == 0) != (b->edge == 0) ? a->edge == 0 : a->edge == 0 && a->line_x > b->line_x;
  });
  std::vector<CacheMark> above;
  int32_t rows = 0;
  for (CacheMark* mark : homeless) {
    place_above(layout, mark, obstacles, above, &rows);
    above.push_back(*mark);
  }
  move_down(layout, std::fmax(0, TITLE_CLEARANCE + NAME_ROW * rows - layout->plot.top));
}
}  // namespace

double chart_x(const ChartLayout* layout, double value) {
  const ChartBox& plot = layout->plot;
  return plot.left + (plot.right - plot.left) * log_axis_fraction(&layout->x, value);
}

double chart_y(const ChartLayout* layout, double up) {
  const ChartBox& plot = layout->plot;
  const double fraction = layout->scale == SCALE_LOG ? log_axis_fraction(&layout->y_log, up)
                                                     : linear_axis_fraction(&layout->y, up);
  return plot.bottom - (plot.bottom - plot.top) * fraction;
}

const char* value_scale_name(ValueScale scale) {
  return SCALE_NAMES[scale];
}

bool read_value_scale(std::string_view name, ValueScale* scale) {
  for (int32_t s = 0; s < SCALE_COUNT; ++s) {
    if (name != SCALE_NAMES[s]) continue;
    *scale = static_cast<ValueScale>(s);
    return true;
  }
  return false;
}

ValueScale chosen_value_scale(const PlotFile* files, int32_t count, ValueScale asked) {
  if (asked != SCALE_AUTO) return asked;
  double lowest = INFINITY;
  double highest = 0;
  for (int32_t i = 0; i < count; ++i) {
    const double peak = files[i].summary.peak_rate;
    if (!(peak > 0)) continue;
    lowest = std::fmin(lowest, peak);
    highest = std::fmax(highest, peak);
  }
  return highest > lowest * LOG_SCALE_SPREAD ? SCALE_LOG : SCALE_LINEAR;
}

ChartLayout lay_out_chart(const PlotFile* files, int32_t count, ChartAxis across, ValueScale scale,
                          const CacheList* caches) {
  ChartLayout layout{};
  layout.across = across;
  layout.scale = chosen_value_scale(files, count, scale);
  layout.width = WIDTH;
  layout.title_baseline = TITLE_BASELINE;
  layout.plot = {PLOT_LEFT, PLOT_TOP, PLOT_RIGHT, PLOT_BOTTOM};
  layout.legend_top = LEGEND_TOP;
  layout.legend_row = LEGEND_ROW;
  layout.height = LEGEND_TOP + LEGEND_ROW * count;
  fit_axes(&layout, files, count);
  make_room_for_value_labels(&layout);
  if (across == AXIS_MEMORY) make_room_for_caches(&layout, caches);
  for (int32_t i = 0; i < count; ++i) {
    std::vector<ChartPoint> points;
    int32_t left_out = 0;
    for (const DataPoint& point : files[i].data.points) {
      if (!visible_across(across, point)) continue;
      const double up = point_up(layout.scale, files[i], point);
      if (left_out_up(layout.scale, up)) {
        ++left_out;
        continue;
      }
      points.push_back({chart_x(&layout, point_across(across, point)), chart_y(&layout, up)});
    }
    layout.series.push_back(points);
    layout.left_out.push_back(left_out);
  }
  if (across == AXIS_MEMORY) mark_caches(&layout, caches);
  return layout;
}
