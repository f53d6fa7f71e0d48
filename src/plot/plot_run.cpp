// One run of vant-plot: read the files, then write the chart and summary, or CSV or JSON.
#include "plot_run.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "export.h"
#include "output_file.h"
#include "plot_options.h"
#include "program_lines.h"
#include "results_load.h"
#include "summary_table.h"
#include "svg_chart.h"
#include "sweep_figures.h"
#include "terminal_text.h"

namespace {
// Carries one run from arguments to exit status. run_plot parses the options, has load_files read
// every results file with its sweeps, lets figures_of derive the intervals and levels, and hands
// all of it to write_output, either directly on the output stream or through write_output_file.
// The files, swept and figures arrays run in parallel: index i means the same input in each.
// Nothing is written as output until every input has loaded, and the summary follows only once the
// chart is in place.
constexpr const char* PROGRAM = "vant-plot";

constexpr const char* HELP =
    "Usage: vant-plot [OPTION]... FILE...\n"
    "Chart and compare VANT results files: ZELTS against memory, one line per file.\n"
    "Writes the chart as SVG and prints a summary table of every file.\n"
    "\n"
    "  -o, --output FILE   write the output to FILE (default: vant-chart.svg for the chart,\n"
    "                      standard output for --csv and --json)\n"
    "      --x memory      plot against memory in bytes (the default)\n"
    "      --x time        plot against seconds per kernel call\n"
    "      --scale linear  ZELTS on a linear axis from 0 (the default when the files'\n"
    "                      peaks lie within a factor of ten)\n"
    "      --scale log     ZELTS on a logarithmic axis (the default when they do not)\n"
    "      --scale normalised\n"
    "                      each file's ZELTS as a percent of its own peak\n"
    "      --cache LIST    mark cache sizes on the memory axis, e.g. L1=48K,L2=1M,L3=32M\n"
    "      --cache auto    mark this machine's cache sizes (hwloc, else sysfs or sysconf)\n"
    "      --csv           write the points and trailer fields as CSV instead of the chart\n"
    "      --json          write the points and trailer fields as JSON instead of the chart\n"
    "      --with-personal keep the person's name, address and e-mail from the trailer in\n"
    "                      the legend, the table, the CSV and the JSON (left out by default:\n"
    "                      a chart or an export is made to be shared)\n"
    "  -h, --help          print this help and exit\n"
    "  -V, --version       print the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 if the output cannot be written, 2 for a usage error\n"
    "or a results file that cannot be read (reported as 'cannot open FILE: why' or\n"
    "'cannot read FILE: why') or is malformed (reported as FILE:LINE: what is wrong).\n";

// Reads and parses every file into files, with the sweeps file beside each into swept,
// reporting each bad one; true when all were good.
bool load_files(const PlotOptions* options, std::vector<PlotFile>* files,
                std::vector<SweptFile>* swept, FILE* err) {
  bool all_good = true;
  std::string bytes;  // one file at a time
  std::string message;
  // Both vectors get their full size up front, so entry i of each belongs to the i-th file named,
  // even when an earlier one failed to load.
  files->resize(options->files.size());
  swept->resize(options->files.size());
  for (size_t i = 0; i < files->size(); ++i) {
    PlotFile* file = &(*files)[i];
    file->path = options->files[i];
    if (!load_results_file(file->path, &bytes, &file->data, &message) ||
        !load_sweeps_beside(file->path, file->data, &(*swept)[i], &message)) {
      std::fprintf(err, "%s\n", message.c_str());
      all_good = false;
      // Carries on after a bad file so that one run reports them all; the false result still stops
      // the run before any output.
      continue;
    }
    // Must come before describe_plot_file and before anything exports or prints the data, so that
    // later steps see only the answers that may be shown.
    if (!options->with_personal) withhold_personal_answers(&file->data);
    describe_plot_file(file);
  }
  return all_good;
}

/*
** Each file's intervals and levels: its levels matched with caches where the command line gave
** them, else with those its sweeps file lists.
*/
std::vector<FileFigures> figures_of(const std::vector<PlotFile>& files,
                                    const std::vector<SweptFile>& swept, const CacheList& caches) {
  std::vector<FileFigures> figures;
  for (size_t i = 0; i < files.size(); ++i) {
    CacheList own = caches;
    // A list from the command line applies to every file. An empty one, whether --cache was absent
    // or auto found nothing, lets each file fall back on its own sweeps file, so two files may be
    // matched against different caches.
    if (own.count == 0 && swept[i].has_sweeps) own = sweeps_caches(swept[i].sweeps);
    figures.push_back(file_figures(files[i].data, swept[i], own));
  }
  return figures;
}

void write_output(FILE* stream, const PlotOptions* options, const PlotFile* files,
                  const FileFigures* figures, const CacheList* caches) {
  // Equals the length of files and figures, because load_files sizes its vectors from this same
  // list.
  const int32_t count = static_cast<int32_t>(options->files.size());
  switch (options->kind) {
    case OUTPUT_CSV:
      write_csv(stream, files, figures, count);
      break;
    case OUTPUT_JSON:
      write_json(stream, files, figures, count);
      break;
    case OUTPUT_CHART:
      write_svg_chart(stream, files, count, options->axis, options->scale, caches, figures);
      break;
  }
}

// Writes the output whole to path; false after reporting why not.
bool write_output_file(const char* path, const PlotOptions* options, const PlotFile* files,
                       const FileFigures* figures, const CacheList* caches, FILE* err) {
  OutputFile output;
  if (begin_output(&output, path)) {
    write_output(output.stream, options, files, figures, caches);
    // write_output returns nothing, so this result alone decides whether the output counts as
    // written. A failure here and one in begin_output share the report below, which relies on
    // errno as either left it.
    if (finish_output(&output)) return true;
  }
  std::fprintf(err, "%s: cannot write %s: %s\n", PROGRAM,
               terminal_text(path, SHOWN_PATH_BYTES).c_str(), std::strerror(errno));
  return false;
}

// Says where the cache sizes of --cache auto came from, and what they are.
void report_caches(FILE* out, const char* source, const CacheList* caches) {
  if (source == nullptr) {
    std::fputs("cache sizes: none found in sysfs or sysconf\n", out);
    return;
  }
  std::fprintf(out, "cache sizes from %s:", source);
  for (int32_t c = 0; c < caches->count; ++c) {
    char text[CACHE_TEXT_CAPACITY];
    cache_text(caches->markers[c], text, sizeof text);
    // The separator goes before each entry: nothing ahead of the first, a comma ahead of the
    // others, so three entries read ": a, b, c".
    std::fprintf(out, "%s %s", c == 0 ? "" : ",", text);
  }
  std::fputc('\n', out);
}
}  // namespace

int run_plot(int argc, char** argv, FILE* out, FILE* err, CacheProbeFn probe) {
  PlotOptions options;
  std::string message;
  if (!parse_options(argc, argv, &options, &message)) {
    print_usage_error(err, ProgramName{PROGRAM, TRY_HELP_ON_NEXT_LINE}, message);
    return PLOT_BAD_INPUT;
  }
  if (options.help) {
    std::fputs(HELP, out);
    return PLOT_OK;
  }
  if (options.version) {
    print_version(out, PROGRAM);
    return PLOT_OK;
  }
  std::vector<PlotFile> loaded;
  std::vector<SweptFile> swept;
  // One bad file among many ends the run with status 2, leaving an existing output file untouched.
  if (!load_files(&options, &loaded, &swept, err)) return PLOT_BAD_INPUT;

  // Points into loaded, which must not grow or shrink from here on.
  const PlotFile* files = loaded.data();
  // CSV or JSON without -o goes straight to out, with no temporary file and no summary or closing
  // line mixed into the data. The cache probe is skipped too, as check_combination has already
  // refused --cache for these formats.
  if (options.kind != OUTPUT_CHART && options.output == nullptr) {
    const std::vector<FileFigures> figures = figures_of(loaded, swept, options.caches);
    write_output(out, &options, files, figures.data(), &options.caches);
    return PLOT_OK;
  }
  // The probe fills options.caches before report_caches runs, and the third argument is only its
  // address, so the report sees the filled list. This has to precede figures_of, which matches
  // levels against the same list.
  if (options.cache_auto) report_caches(out, probe(&options.caches), &options.caches);
  const std::vector<FileFigures> figures = figures_of(loaded, swept, options.caches);
  // The default name is only ever used for a chart, since the other formats without -o have
  // returned above.
  const char* path = options.output != nullptr ? options.output : DEFAULT_CHART_NAME;
  if (!write_output_file(path, &options, files, figures.data(), &options.caches, err)) {
    return PLOT_WRITE_FAILED;
  }
  // CSV or JSON written to a file ends silently; the table and the notes belong to the chart
  // alone.
  if (options.kind == OUTPUT_CHART) {
    const int32_t count = static_cast<int32_t>(loaded.size());
    print_summary(out, files, figures.data(), count);
    // Explains the axis only when the program picked it: "--scale log" prints no note, nor does an
    // automatic choice other than logarithmic.
    if (options.scale == SCALE_AUTO && chosen_value_scale(files, count, SCALE_AUTO) == SCALE_LOG) {
      std::fputs(
          "ZELTS on a logarithmic axis: the peaks differ more than tenfold "
          "(--scale linear for a linear one)\n",
          out);
    }
    std::fprintf(out, "chart written to %s\n", terminal_text(path, SHOWN_PATH_BYTES).c_str());
  }
  return PLOT_OK;
}
