// The net figures of a group of runs as a histogram with one run marked, written as SVG by hand.
#ifndef VANT_CHART_GROUP_CHART_H
#define VANT_CHART_GROUP_CHART_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Where a net figure falls across the chart: a logarithmic axis at whole decades when the
// figures span ten times or more, else a linear one at round steps.
struct GroupAxis {
  bool logarithmic;
  double low;
  double high;
  std::vector<double> ticks;  // each labelled, from low to high
};

/*
** The axis that covers smallest to largest (0 < smallest <= largest): decades when largest is
** ten times smallest or more; else steps of 1, 2 or 5 times a power of ten over a range widened,
** where it is narrower, to a fifth of its middle on either side together, so that no two ticks
** read the same at three significant figures.
*/
GroupAxis group_axis(double smallest, double largest);

// Where value falls on the axis, from 0 at its low end to 1 at its high end.
double group_axis_fraction(const GroupAxis* axis, double value);

/*
** Writes an <svg> element (no XML declaration): the runs' net figures counted into equal bins
** across the axis as bars, the axis labelled in words ("1.41 billion"), and the marked figure as
** a line named "this run". Its <title> is title (escaped) and its <desc> says in words how many
** runs it shows, their range and median, and the marked figure. Figures that are not positive
** and finite are left out; with none left, nothing is written. Every look is a presentation
** attribute, as in the other charts.
*/
void write_group_chart(FILE* out, const std::vector<double>& nets, double marked,
                       const std::string& title);

#endif
