// Shared helpers of the vant-plot tests: running the tool in-process and reading PNGs.
#ifndef VANT_PLOT_TEST_SUPPORT_H
#define VANT_PLOT_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "cache_sizes.h"
#include "support.h"  // files, folders and captured output

// What one in-process run of vant-plot printed and returned.
struct PlotRun {
  int status;
  std::string out;
  std::string err;
};

// Runs vant-plot with args (without the program name), the given cache probe standing in for
// this machine's.
PlotRun run_vant_plot(const std::vector<std::string>& args, CacheProbeFn probe = nullptr);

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
