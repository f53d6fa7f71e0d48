// Test fixtures shared by the driver's tests.
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogue.h"

TimedRunScript script;

FILE* stream_with(const std::string& text) {
  FILE* stream = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), stream);
  std::rewind(stream);
  return stream;
}

std::string contents_of(FILE* stream) {
  std::fflush(stream);
  // The length is the current position, not the file size: after writing "abc" it is 3, but on a
  // stream just rewound it is 0 and the result is empty.
  const long end = std::ftell(stream);
  std::rewind(stream);
  std::string text(static_cast<size_t>(end), '\0');
  const size_t got = std::fread(text.data(), 1, text.size(), stream);
  text.resize(got);
  // Returns to the end so that later writes append; C also requires a repositioning between
  // reading and writing one stream.
  std::fseek(stream, 0, SEEK_END);
  return text;
}

double scripted_timed_run(const int32_t* reps, double* gap, const double*, const double*,
                          const double*, const int32_t* n, RunStatus* status) {
  // Taken before the push, so the first call is number 0.
  const auto call = static_cast<int32_t>(script.counts.size());
  script.counts.push_back(*n);
  script.reps.push_back(*reps);
  const ScriptedRun run = script.answer(*n, call);
  if (run.status != STATUS_OK) {
    *status = STATUS_MEMORY;
    return -2.0;  // gap untouched, as a refused run leaves it
  }
  *gap = run.gap;
  *status = STATUS_OK;
  return run.time;
}

std::string banner_text() {
  FILE* out = stream_with("");
  print_banner(out);
  std::string text = contents_of(out);
  std::fclose(out);
  return text;
}

const std::string PROBE_REPORT =
    "Apparent number of bits of accuracy: 53\n"
    "Maximum associative whole number:    9007199254740991\n"
    "Maximum number of bits of index:     30\n"
    "Maximum representable index:         1073741824\n"
    "\n"
    "Index-limited data accuracy:         53 bits\n"
    "Maximum usable whole number:         9007199254740991\n"
    "Grid: 67108864 wide by 134217728 high.\n";

std::string file_contents(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return "";
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

namespace {
struct Folders {
  std::vector<std::filesystem::path> made;
  ~Folders() {
    for (const auto& path : made) std::filesystem::remove_all(path);
  }
} folders;
}  // namespace

std::string fresh_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vant-test-XXXXXX").string();
  // mkdtemp fills in the X's inside pattern and returns a pointer into it, so both uses below copy
  // the path while pattern is alive.
  const char* made = mkdtemp(pattern.data());
  folders.made.emplace_back(made);
  return made;
}
