// The archive's benchmark: uploads per second into each database, the cost of verifying an
// upload, and the list call over many stored runs. Each part returns records; main prints them.
#ifndef VANT_BENCH_ARCHIVE_BENCH_H
#define VANT_BENCH_ARCHIVE_BENCH_H

#include <cstdint>
#include <string>
#include <vector>

// What the benchmark runs and how much of it; every loop is bounded in count and time.
struct ArchiveBenchSettings {
  // The parts to run: archive/uploads, archive/verification (a typical file),
  // archive/verification_no_limit (the 5.9 GB file), archive/list (the million runs).
  bool uploads = true, verification = true, no_limit = true, list = true;
  bool sqlite = true, postgres = true;  // the databases the list call uses
  int32_t most_uploads = 2000;          // per configuration of the server
  int32_t upload_seconds = 15;          // per configuration, at most
  int32_t list_runs = 1000000;          // stored for the list call
  int32_t list_calls = 200;             // timed per kind of list, at most
  int32_t list_seconds = 30;    // per kind of list, at most (a slow list then has fewer calls)
  int32_t small_checks = 300;   // timed verifications of a typical file
  int32_t no_limit_checks = 3;  // timed verifications of a no-limit run (5.9 GB each); 0: none
  std::string keep_folder;      // keeps the seeded SQLite database and the no-limit file
};

// The median and the 99th percentile of timed calls, in milliseconds.
struct Spread {
  int32_t calls;
  double median_ms;
  double p99_ms;
};

// Sorts the times (seconds) and reads their median and 99th percentile (nearest rank).
Spread spread_of(std::vector<double> seconds);

// A real results file of 70 points (a run limited to 4 MB) with its date answer set to tag,
// so that no two uploads are the same file.
std::string typical_file(const std::string& tag);

// One configuration of the server under upload: its database and how many clients at once.
struct UploadFigure {
  std::string database;  // "SQLite (synchronous=NORMAL)", "PostgreSQL", ...
  int32_t clients;
  int32_t stored;        // uploads answered 201
  int32_t other;         // answered otherwise, or not at all
  double seconds;        // from the first upload sent to the last answer
  double server_cpu_ms;  // the server's processor time (user and system) per stored upload
};

/*
** Starts vant-archive serve on target with arguments and sends typical files, each a new one,
** from clients at once (each from a loopback address of its own, on one kept-alive connection)
** until settings' uploads or seconds run out.
*/
UploadFigure measure_uploads(const std::string& database, const std::string& target,
                             const std::vector<std::string>& arguments, int32_t clients,
                             const ArchiveBenchSettings& settings);

// What verifying one upload costs (structure and kernel, as the server does it, on one thread).
struct VerifyFigure {
  std::string file;  // which run
  int32_t largest_count;
  Spread spread;
};

// The typical file verified small_checks times; no figure when it is refused (a fault).
bool measure_small_verification(const ArchiveBenchSettings& settings, VerifyFigure* figure);

/*
** A no-limit run's file (every count of the sweep to 61607139, its qualities the kernel's),
** made once into the keep folder, verified no_limit_checks times; false with a line on stderr
** when it cannot be made or is refused.
*/
bool measure_no_limit_verification(const ArchiveBenchSettings& settings, VerifyFigure* figure);

// The list call over HTTP, one kind of list.
struct ListFigure {
  std::string query;  // the request's path and parameters
  int64_t matches;    // the list's total
  Spread spread;
  std::string failed;  // how its last call failed ("no answer", "answered 503"); empty: none did
};

/*
** Seeds target (kept when it already holds list_runs runs) through the store's own calls,
** starts vant-archive serve on it and times list_calls calls of each kind of list (for at most
** list_seconds; a list whose call fails is called no more, its figure saying how). seed_target
** is the same database as target, opened for seeding (e.g. without waiting for each commit's
** sync). Returns the figures, and the seconds the seeding took (0 when it was kept).
*/
std::vector<ListFigure> measure_list(const std::string& target, const std::string& seed_target,
                                     const ArchiveBenchSettings& settings, double* seed_seconds);

#endif
