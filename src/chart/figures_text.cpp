// A repeated run's figures as text: the net figure over the sweeps and the machine's levels.
#include "figures_text.h"

#include <vector>

#include "units.h"

std::string interval_text(const MedianInterval& interval) {
  // The text starts with its own space, so a caller can print it straight after a figure, and the
  // empty string adds nothing to the line.
  if (!interval.exists) return "";
  char text[96];
  std::snprintf(text, sizeof text, " (95 %% interval %.0f to %.0f)", interval.lower,
                interval.upper);
  return text;
}

void print_sweeps_line(FILE* out, const FileFigures& file) {
  // With 0 sweeps file_figures returns before it sets net, so there is no median to print here.
  if (file.sweeps == 0) {
    std::fprintf(out, "%s\n", SWEEPS_ONE_SWEEP);
    return;
  }
  std::fprintf(out, "%d sweeps, net ZELTS %.0f over the sweeps%s\n", file.sweeps, file.net.median,
               interval_text(file.net).c_str());
}

void print_levels(FILE* out, const FileFigures& file) {
  std::vector<Level> levels;
  for (const LevelFigures& level : file.levels) {
    char smallest[32], largest[32];
    format_bytes(level.smallest, smallest, sizeof smallest);
    format_bytes(level.largest, largest, sizeof largest);
    std::fprintf(out, "  %s %s to %s: %.0f ZELTS%s\n", level.name.c_str(), smallest, largest,
                 level.rate, interval_text(level.sweep_rate).c_str());
    // Kept in the printed order, since level_notes numbers the levels by their place and compares
    // each with the one before it.
    levels.push_back(level.level);
  }
  for (const std::string& note : level_notes(levels, file.caches)) {
    std::fprintf(out, "  note: %s\n", note.c_str());
  }
}
