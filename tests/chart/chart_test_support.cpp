// Shared helpers of the chart's tests: fixture files as charted, cache lists, PNGs decoded.
#include "chart_test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "results_load.h"
#include "units.h"

namespace {
// Each byte goes through uint8_t first: where char is signed, a byte of 0x80 or more would
// otherwise smear its sign over the higher bits. The bytes 00 00 01 2C give 300.
uint32_t big_endian(const std::string& bytes, size_t at) {
  return (uint32_t{static_cast<uint8_t>(bytes[at])} << 24) |
         (uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8) | static_cast<uint8_t>(bytes[at + 3]);
}

// Picks whichever neighbour lies nearest a + b - c, ties going to a, then b, as the PNG filter
// needs. For 10, 20 and 15 the target is 15, so c wins.
uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}
}  // namespace

// A failed load marks the test as failed but does not stop it; the caller still gets a described
// file.
PlotFile fixture(const char* name) {
  PlotFile file{};
  file.path = name;
  std::string bytes;
  std::string message;
  EXPECT_TRUE(load_results_file((std::string(PLOT_DATA_DIR) + "/" + name).c_str(), &bytes,
                                &file.data, &message))
      << message;
  // Comes after the load because it works from the points; tests that alter them call it again.
  describe_plot_file(&file);
  return file;
}

// In "L1=48K,L2=1M" the first turn finds '=' at 2 and ',' at 6, then moves to 7. Entries past
// CACHE_CAPACITY are dropped silently.
CacheList caches_of(const std::string& text, int32_t sharing) {
  CacheList caches{};
  for (size_t at = 0; at < text.size() && caches.count < CACHE_CAPACITY;) {
    const size_t equals = text.find('=', at);
    const size_t end = std::min(text.find(',', at), text.size());
    CacheMarker& marker = caches.markers[caches.count++];
    std::snprintf(marker.name, sizeof marker.name, "%s", text.substr(at, equals - at).c_str());
    EXPECT_TRUE(parse_size(text.data() + equals + 1, end - equals - 1, &marker.bytes)) << text;
    marker.sharing = sharing;
    at = end + 1;
  }
  return caches;
}

bool read_png(const std::string& path, Image* image, std::string* why) {
  const std::string bytes = file_contents(path);
  if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return *why = "no PNG signature", false;
  std::string compressed;
  uint32_t channels = 0;
  // A chunk is length, type, data and checksum, hence 12 bytes beside its data; the checksum is
  // skipped unchecked.
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t length = big_endian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (type == "IHDR") {
      image->width = big_endian(bytes, at + 8);
      image->height = big_endian(bytes, at + 12);
      const uint8_t depth = bytes[at + 16], colour = bytes[at + 17], interlace = bytes[at + 20];
      if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0) {
        return *why = "not 8-bit RGB or RGBA without interlace", false;
      }
      channels = colour == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      // The chunks carry pieces of a single zlib stream, so they are joined before inflating.
      compressed += bytes.substr(at + 8, length);
    }
    at += 12 + length;
  }
  if (channels == 0) return *why = "no IHDR chunk", false;
  const size_t stride = image->width * channels;
  // One filter byte precedes every row: 100 RGB pixels take 301 bytes.
  std::vector<uint8_t> raw(image->height * (stride + 1));
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                 compressed.size()) != Z_OK ||
      raw_size != raw.size()) {
    return *why = "image data does not inflate to its size", false;
  }
  std::vector<uint8_t> previous(stride, 0), row(stride);
  // Alpha starts at 255, so RGB pixels, which never write it, come out opaque.
  image->rgba.assign(size_t{image->width} * image->height * 4, 255);
  for (uint32_t y = 0; y < image->height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* line = &raw[y * (stride + 1) + 1];
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= channels ? row[i - channels] : 0;
      const int b = previous[i];
      const int c = i >= channels ? previous[i - channels] : 0;
      // Indexed by filter type. The neighbours are already decoded bytes, 0 beyond the image's
      // edge.
      const int predictors[] = {0, a, b, (a + b) / 2, paeth(a, b, c)};
      if (filter > 4) return *why = "unknown row filter", false;
      // The sum wraps modulo 256: 200 + 100 gives 44.
      row[i] = static_cast<uint8_t>(line[i] + predictors[filter]);
    }
    for (uint32_t x = 0; x < image->width; ++x) {
      for (uint32_t k = 0; k < channels; ++k) {
        image->rgba[(size_t{y} * image->width + x) * 4 + k] = row[x * channels + k];
      }
    }
    previous = row;
  }
  return true;
}
