// The archive's benchmark program: reads its settings, runs each part, prints its tables.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "archive_bench.h"
#include "archive_test_support.h"

namespace {
constexpr const char* USAGE =
    "usage: vant_archive_bench [--parts uploads,verification,list] [--uploads N]\n"
    "                          [--upload-seconds S] [--list-runs N] [--list-calls N]\n"
    "                          [--list-seconds S] [--databases sqlite,postgresql]\n"
    "                          [--small-checks N] [--no-limit-checks N] [--keep FOLDER]\n"
    "                          [--benchmark_filter=REGEX]\n";

// Whether a Google Benchmark filter names the part: as its own programs read one (an empty
// filter or "all" names every part, a leading '-' every part it does not match, else a POSIX
// extended regular expression found anywhere in the name). False for a filter that is no
// regular expression, with *valid false.
bool filter_names(std::string filter, const char* name, bool* valid) {
  *valid = true;
  if (filter.empty() || filter == "all") return true;
  const bool negative = filter[0] == '-';
  if (negative) filter.erase(0, 1);
  std::regex pattern;
  try {
    pattern.assign(filter, std::regex::extended);
  } catch (const std::regex_error&) {  // the library's way of refusing a pattern
    *valid = false;
    return false;
  }
  return std::regex_search(name, pattern) != negative;
}

// Keeps of the parts settings chose those the filter names; false for a filter that is no
// regular expression.
bool apply_filter(const std::string& filter, ArchiveBenchSettings* settings) {
  const struct {
    const char* name;
    bool ArchiveBenchSettings::*chosen;
  } PARTS[] = {{"archive/uploads", &ArchiveBenchSettings::uploads},
               {"archive/verification", &ArchiveBenchSettings::verification},
               {"archive/verification_no_limit", &ArchiveBenchSettings::no_limit},
               {"archive/list", &ArchiveBenchSettings::list}};
  for (const auto& part : PARTS) {
    bool valid = true;
    settings->*part.chosen = settings->*part.chosen && filter_names(filter, part.name, &valid);
    if (!valid) return false;
  }
  return true;
}

/*
** Reads argv into settings; false for anything it does not know. A --benchmark_filter=REGEX
** (else the environment's BENCHMARK_FILTER, as for Google Benchmark's programs) keeps only the
** parts it names, and --parts only those it lists; both hold.
*/
bool read_settings(int argc, char** argv, ArchiveBenchSettings* settings) {
  const char* FILTER_FLAG = "--benchmark_filter=";
  const char* filter = std::getenv("BENCHMARK_FILTER");
  const struct {
    const char* name;
    int32_t ArchiveBenchSettings::*field;
    int32_t least;
  } COUNTS[] = {{"--uploads", &ArchiveBenchSettings::most_uploads, 1},
                {"--upload-seconds", &ArchiveBenchSettings::upload_seconds, 1},
                {"--list-runs", &ArchiveBenchSettings::list_runs, 1},
                {"--list-calls", &ArchiveBenchSettings::list_calls, 1},
                {"--list-seconds", &ArchiveBenchSettings::list_seconds, 1},
                {"--small-checks", &ArchiveBenchSettings::small_checks, 1},
                {"--no-limit-checks", &ArchiveBenchSettings::no_limit_checks, 0}};
  for (int i = 1; i < argc; i += 2) {
    if (std::strncmp(argv[i], FILTER_FLAG, std::strlen(FILTER_FLAG)) == 0) {
      filter = argv[i] + std::strlen(FILTER_FLAG);
      --i;  // a single argument
      continue;
    }
    if (i + 1 == argc) return false;  // every other option comes with a value
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    bool known = false;
    for (const auto& count : COUNTS) {
      if (option != count.name) continue;
      char* end = nullptr;
      const long number = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || value.empty() || number < count.least || number > 1000000000) {
        return false;
      }
      settings->*count.field = static_cast<int32_t>(number);
      known = true;
    }
    if (option == "--parts") {
      const std::string parts = "," + value + ",";
      settings->uploads = parts.find(",uploads,") != std::string::npos;
      settings->verification = parts.find(",verification,") != std::string::npos;
      settings->no_limit = settings->verification;
      settings->list = parts.find(",list,") != std::string::npos;
      known = true;
    } else if (option == "--databases") {
      const std::string databases = "," + value + ",";
      settings->sqlite = databases.find(",sqlite,") != std::string::npos;
      settings->postgres = databases.find(",postgresql,") != std::string::npos;
      known = true;
    } else if (option == "--keep") {
      settings->keep_folder = value;
      known = true;
    }
    if (!known) return false;
  }
  return filter == nullptr || apply_filter(filter, settings);
}

void print_uploads(const UploadFigure& f) {
  // The rate counts stored uploads only: 2000 in 12.5 s prints 160. Zero seconds prints 0 rather
  // than dividing by zero.
  std::printf("| %s | %d | %d | %.1f | %.0f | %.2f | %d |\n", f.database.c_str(), f.clients,
              f.stored, f.seconds, f.seconds > 0 ? f.stored / f.seconds : 0.0, f.server_cpu_ms,
              f.other);
  // Shows the row at once even when stdout is a file or pipe, since the next configuration may
  // take many seconds.
  std::fflush(stdout);
}

void print_verification(const VerifyFigure& f) {
  std::printf("| %s | %d | %d | %.3f | %.3f |\n", f.file.c_str(), f.largest_count, f.spread.calls,
              f.spread.median_ms, f.spread.p99_ms);
  std::fflush(stdout);
}

void run_uploads(const ArchiveBenchSettings& settings) {
  std::printf(
      "\nUploads of a typical file (70 points, each upload a new file):\n\n"
      "| database | clients | stored | seconds | uploads/s | server CPU ms each | other "
      "answers |\n|---|---:|---:|---:|---:|---:|---:|\n");
  for (const int32_t clients : {8, 64}) {
    print_uploads(measure_uploads("SQLite, synchronous=NORMAL", fresh_database(SQLITE),
                                  {"--sqlite-sync", "normal"}, clients, settings));
    print_uploads(measure_uploads("SQLite, synchronous=FULL", fresh_database(SQLITE),
                                  {"--sqlite-sync", "full"}, clients, settings));
    print_uploads(
        measure_uploads("PostgreSQL 15", fresh_database(POSTGRES), {}, clients, settings));
  }
}

bool run_verification(const ArchiveBenchSettings& settings) {
  std::printf(
      "\nVerifying one upload (structure and kernel, one thread):\n\n"
      "| run | largest count | verifications | median ms | p99 ms |\n"
      "|---|---:|---:|---:|---:|\n");
  VerifyFigure figure;
  if (settings.verification) {
    if (!measure_small_verification(settings, &figure)) return false;
    print_verification(figure);
  }
  if (!settings.no_limit || settings.no_limit_checks == 0) return true;
  if (!measure_no_limit_verification(settings, &figure)) return false;
  print_verification(figure);
  return true;
}

bool run_list(const ArchiveBenchSettings& settings) {
  const struct {
    const char* name;
    bool chosen;
    std::string target;
  } databases[] = {
      {"SQLite", settings.sqlite,
       settings.keep_folder + "/list-" + std::to_string(settings.list_runs) + ".sqlite"},
      {"PostgreSQL 15", settings.postgres, settings.postgres ? fresh_database(POSTGRES) : ""},
  };
  for (const auto& d : databases) {
    if (!d.chosen) continue;
    // Seeding needs no sync per commit: PostgreSQL's session skips the wait for it.
    const std::string seed_target = d.target.rfind("postgresql://", 0) == 0
                                        ? d.target + "&options=-c%20synchronous_commit%3Doff"
                                        : d.target;
    double seed_seconds = 0;
    const std::vector<ListFigure> figures =
        measure_list(d.target, seed_target, settings, &seed_seconds);
    // No figures means seeding, the server or a read failed, and the remaining database is not
    // tried.
    if (figures.empty()) return false;
    std::printf(
        "\nThe list call, %s, %d runs stored (seeded in %.0f s%s):\n\n"
        "| request | matches | calls | median ms | p99 ms |\n|---|---:|---:|---:|---:|\n",
        d.name, settings.list_runs, seed_seconds, seed_seconds == 0 ? ", kept" : "");
    for (const ListFigure& f : figures) {
      // A failed list reads, for example, "`/api/runs`, the last call answered 503"; otherwise
      // both extra strings are empty.
      std::printf("| `%s`%s%s | %lld | %d | %.2f | %.2f |\n", f.query.c_str(),
                  f.failed.empty() ? "" : ", the last call ", f.failed.c_str(),
                  static_cast<long long>(f.matches), f.spread.calls, f.spread.median_ms,
                  f.spread.p99_ms);
    }
    std::fflush(stdout);
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  ArchiveBenchSettings settings;
  settings.keep_folder = "archive-bench";
  if (!read_settings(argc, argv, &settings)) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(settings.keep_folder, error);
  make_postgres_durable();  // as a deployment runs it: every commit synced
  if (settings.uploads) run_uploads(settings);
  if ((settings.verification || settings.no_limit) && !run_verification(settings)) return 1;
  if (settings.list && !run_list(settings)) return 1;
  return 0;
}
