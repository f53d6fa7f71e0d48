// The archive's own files, built into the program: the stylesheet, the script, the icon.
#ifndef VANT_PAGES_STATIC_FILES_H
#define VANT_PAGES_STATIC_FILES_H

#include <string_view>

struct StaticFile {
  const char* path;          // where it is served, such as "/static/archive.css"
  const char* content_type;  // with its charset
  std::string_view body;
};

// The file served at path; nullptr for any other path.
const StaticFile* static_file(std::string_view path);

#endif
