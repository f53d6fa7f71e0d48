// Test fixtures shared by the driver's tests.
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "budget.h"
#include "dialogue.h"
#include "settings.h"

// Gives the driver's tests scripted timings, a counted clock, captured output, expected console
// and results text, and temporary folders. The script and clock are plain globals that outlive a
// test, so each test sets script.answer, empties the recorded calls and resets the clock before
// relying on them. Output capture builds on temporary streams: a callback writes to one, and the
// text up to the stream's position is read back. The expected texts are put together from shared
// constants, so one prompt change reaches every comparison built on them.
TimedRunScript script;
int64_t clock_readings = 0;
double clock_step = 0.001;

// The first reading is one step, not 0: with a step of 0.001 the third returns 0.003.
double stepping_clock() {
  return static_cast<double>(++clock_readings) * clock_step;  // no sum of rounded steps
}

void reset_clock(double step) {
  clock_readings = 0;
  clock_step = step;
}

FILE* stream_with(const std::string& text) {
  FILE* stream = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), stream);
  std::rewind(stream);
  return stream;
}

// Takes the stream's current position as the length, so it must stand at the end of what was
// written; straight after stream_with("abc") it is 0 and the result is empty.
std::string contents_of(FILE* stream) {
  std::fflush(stream);
  const long end = std::ftell(stream);
  std::rewind(stream);
  std::string text(static_cast<size_t>(end), '\0');
  const size_t got = std::fread(text.data(), 1, text.size(), stream);
  text.resize(got);
  // Returns to the end so that later writes append, and makes the switch from reading to writing
  // that C requires a reposition for.
  std::fseek(stream, 0, SEEK_END);
  return text;
}

double scripted_timed_run(const int32_t* reps, double* gap, const double*, const double*,
                          const double*, const int32_t* n, RunStatus* status) {
  // Taken before the push, so the first call is number 0, while answer already finds this call's n
  // and reps recorded.
  const auto call = static_cast<int32_t>(script.counts.size());
  script.counts.push_back(*n);
  script.reps.push_back(*reps);
  const ScriptedRun run = script.answer(*n, call);
  // Whatever failure the script gives, the caller is told STATUS_MEMORY.
  if (run.status != STATUS_OK) {
    *status = STATUS_MEMORY;
    return -2.0;  // gap untouched, as a refused run leaves it
  }
  *gap = run.gap;
  *status = STATUS_OK;
  return run.time;
}

const RunPlan* scripted_plan() {
  // Static, like the plan, so that the address handed to classic_plan and the pointer returned
  // stay valid after this function ends.
  static TimedRunFn scripted = scripted_timed_run;
  static const RunPlan plan = classic_plan(&scripted);
  return &plan;
}

Harness scripted_harness(GridFigures grid, int32_t kernels) {
  return Harness{scripted_plan()->timed_run, kernels, grid};
}

// The old values are saved in the initializers, before the body overwrites them; nested guards
// therefore unwind correctly in reverse order.
BudgetGuard::BudgetGuard(uint64_t limit, uint64_t in_use)
    : saved_limit_(memory_limit), saved_in_use_(memory_in_use) {
  memory_limit = limit;
  memory_in_use = in_use;
}

BudgetGuard::~BudgetGuard() {
  memory_limit = saved_limit_;
  memory_in_use = saved_in_use_;
}

std::string printed_by(const std::function<void(FILE* out)>& print) {
  FILE* out = stream_with("");
  print(out);
  std::string text = contents_of(out);
  std::fclose(out);
  return text;
}

// The ResultsFile lives only during the callback, so write must not keep the pointer.
std::string written_by(const std::function<void(ResultsFile* results)>& write) {
  return printed_by([&write](FILE* out) {
    ResultsFile results{out, 0};
    write(&results);
  });
}

std::string banner_text() {
  return printed_by(print_banner);
}

// The figures agree with each other: 9007199254740991 is 2^53 - 1, 1073741824 is 2^30, and a grid
// of 2^26 by 2^27 has 2^53 cells.
const std::string PROBE_REPORT =
    "Apparent number of bits of accuracy: 53\n"
    "Maximum associative whole number:    9007199254740991\n"
    "Maximum number of bits of index:     30\n"
    "Maximum representable index:         1073741824\n"
    "\n"
    "Index-limited data accuracy:         53 bits\n"
    "Maximum usable whole number:         9007199254740991\n"
    "Grid: 67108864 wide by 134217728 high.\n";

// The order matches the answer indexes in trailer, from 0 for the name to 13 for the secondary
// cache; change both together.
const char* const QUESTION_PROMPTS[14] = {
    "\nEnter your name: ",
    "\nEnter your address: ",
    "\nEnter your City: ",
    "\nEnter your State: ",
    "\nEnter your Country: ",
    "\nEnter your email Address: ",
    "\nEnter the Date: ",
    "\nEnter the machine model name and number: ",
    "\nEnter the Operating System Version: ",
    "\nEnter the processor type and name: ",
    "\nEnter your clock rate in MHz: ",
    "\nEnter the amount of RAM: ",
    "\nEnter the primary/on-chip cache size: ",
    "\nEnter the secondary cache size: ",
};
const char* const SUBMIT_PROMPT = "\nWould you like to submit this run? (Y) or (N)";
const char* const CLOSING_LINE = "\nChoose Quit from the File menu to exit VANT\n";

// Needs at least fourteen answers, as indexing is unchecked. Answers 1 to 4 share the address
// line, and net is inserted unformatted.
std::string trailer(const std::vector<std::string>& a, const std::string& net) {
  return "#Name: " + a[0] + "\r\n#Address: " + a[1] + ", " + a[2] + ", " + a[3] + ", " + a[4] +
         "\r\n#Email: " + a[5] + "\r\n#Date Taken: " + a[6] +
         "\r\n#Vendor: Apple\r\n#Model name/number: " + a[7] + "\r\n#Operating System: " + a[8] +
         "\r\n#Processor: " + a[9] + "\r\n#Clock Rate: " + a[10] + "\r\n#Memory Size: " + a[11] +
         "\r\n#Primary Cache: " + a[12] + "\r\n#Secondary Cache: " + a[13] +
         "\r\n#Vant version:\t1.0\r\n#Language Used:   C\r\n"
         "#Compiler:        Metrowerks Code Warrior 9.0\r\n"
         "#Vant Data Type for Computation: double\r\n#Vant Data Type for Indexing:    int\r\n"
         "#Net ZELTS:  " +
         net + "\r\n";
}

std::string question_prompts_text() {
  std::string text;
  for (const char* prompt : QUESTION_PROMPTS) text += prompt;
  return text;
}

std::string thanks_text() {
  return std::string(
             "\n\nThanks for the information. Now email the file \"VANT.results\" to:\n\t\t") +
         contact_address + "\n";
}

std::string submission_console() {
  return SUBMIT_PROMPT + question_prompts_text() + thanks_text() + CLOSING_LINE;
}

// A missing file and an empty one both give "". Binary mode keeps "\r\n" intact for byte
// comparisons.
std::string file_contents(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return "";
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

namespace {
// Cleanup runs when static objects are destroyed at normal exit; an abort leaves the folders
// behind.
struct Folders {
  std::vector<std::filesystem::path> made;
  ~Folders() {
    for (const auto& path : made) std::filesystem::remove_all(path);
  }
} folders;
}  // namespace

std::string fresh_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vant-test-XXXXXX").string();
  // mkdtemp fills in the X's inside pattern itself and returns a pointer into it, so both uses
  // below copy the path while pattern is alive.
  const char* made = mkdtemp(pattern.data());
  folders.made.emplace_back(made);
  return made;
}
