// Shared helpers of the chart's tests: fixture files as charted, cache lists, PNGs decoded.
#ifndef VANT_CHART_TEST_SUPPORT_H
#define VANT_CHART_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "cache_marks.h"
#include "plot_file.h"
#include "support.h"  // files, folders and captured output

// The fixture file name (of tests/plot/data) read and described as vant-plot charts it.
PlotFile fixture(const char* name);

// The caches of a list such as "L1=48K,L2=1M" (sizes as parse_size reads them), each shared
// by sharing cores.
CacheList caches_of(const std::string& text, int32_t sharing = 0);

// An 8-bit RGB or RGBA PNG decoded to RGBA pixels, row by row.
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* pixel(uint32_t x, uint32_t y) const { return &rgba[(y * width + x) * 4]; }
};

// Decodes path into image; false (with a reason in *why) for anything but such a PNG.
bool read_png(const std::string& path, Image* image, std::string* why);

#endif
