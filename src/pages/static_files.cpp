// The archive's own files by their paths.
#include "static_files.h"

#include "page_frame.h"
#include "static_data.h"

// Finds a built-in file by comparing the whole path exactly, case included, against a short table;
// the result points into static storage, so it stays valid and is not freed.
const StaticFile* static_file(std::string_view path) {
  static const StaticFile FILES[] = {
      {STYLESHEET_PATH, "text/css; charset=utf-8", ARCHIVE_CSS},
      {SCRIPT_PATH, "text/javascript; charset=utf-8", ARCHIVE_JS},
      {ICON_PATH, "image/svg+xml; charset=utf-8", FAVICON_SVG},
      {"/favicon.ico", "image/svg+xml; charset=utf-8", FAVICON_SVG},  // where browsers look
  };
  for (const StaticFile& file : FILES) {
    if (path == file.path) return &file;
  }
  return nullptr;
}
