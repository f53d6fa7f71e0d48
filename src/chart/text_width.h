// How wide a line of chart text is drawn, so that names keep clear of data and of each other.
#ifndef VANT_CHART_TEXT_WIDTH_H
#define VANT_CHART_TEXT_WIDTH_H

#include <string>

// The advance width of the UTF-8 text at font_size (in the units of font_size) in DejaVu Sans,
// the widest of the usual sans-serif faces and the one the chart's readers fall back to, so no
// renderer draws it wider: printable ASCII by its own width, any other character (and any byte
// that is no valid UTF-8) as the widest glyph of that face.
double text_width(const char* text, double font_size);

// text whole when text_width gives it at most width at font_size; else its longest start of
// whole characters that fits with an ellipsis ("\u2026") after it (the ellipsis alone when none
// does).
std::string text_cut_to_width(const std::string& text, double font_size, double width);

#endif
