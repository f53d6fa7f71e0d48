// serve, import and backup: each opens the store, does its one thing and closes it.
#include "archive_commands.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "cross_site.h"
#include "guarded_server.h"
#include "ingest.h"
#include "log_line.h"
#include "results_load.h"
#include "schema.h"
#include "secret.h"
#include "secrets.h"
#include "server_setup.h"
#include "small_file.h"
#include "statistics_keeper.h"
#include "terminal_text.h"

namespace {
constexpr int32_t READ_TIMEOUT_S = 10;
constexpr int32_t WRITE_TIMEOUT_S = 10;
constexpr int32_t KEEP_ALIVE_S = 5;
constexpr int32_t GATE_WAIT_MS = 20000;  // an upload waits this long for the verifier, then 503
constexpr uint64_t MIB = 1024 * 1024;
// Counts up to 87381 (a run limited to 8 MB): about a millisecond of kernel each, verified on
// the request's own thread; the server's threads bound what they hold together.
constexpr uint64_t UNQUEUED_BYTES = 8 * MIB;
/*
** Uploads' bounds over time. A run of the benchmark takes half an hour or more, so a machine
** sends a run or two an hour; an address may send a sixth of its hour's at once (ten of the
** default 60), as a lab behind one address does after a day of runs. A token is one sender's,
** who may send from as many machines as this, each its own address.
*/
constexpr double BURST_SHARE_OF_HOUR = 6;
constexpr double ADDRESSES_PER_TOKEN = 8;
/*
** How often a server's connections read the planner's statistics anew, for those an import
** gathered beside it: each reopens its database, a millisecond, so a few an hour cost nothing.
*/
constexpr std::chrono::minutes STATISTICS_PERIOD{15};

// The archive's clock: seconds since 1970, UTC, as the runs' dates are kept.
int64_t unix_seconds() {
  return static_cast<int64_t>(std::time(nullptr));
}

Store* open_store(const ArchiveOptions* options, StoreUse use, int32_t connections, FILE* err) {
  if (store_target_holds_password(options->db)) {
    // Refused rather than warned of: the server would run on, the password in every ps.
    std::fputs(
        "vant-archive: --db holds a password, which every user of this machine sees in ps: "
        "give it in PGPASSWORD or a password file (PGPASSFILE, ~/.pgpass) instead\n",
        err);
    return nullptr;
  }
  std::string error;
  Store* store = store_open(options->db, use, connections, options->sqlite_sync, &error);
  if (!store) std::fprintf(err, "vant-archive: %s\n", error.c_str());
  return store;
}

/*
** Gathers store's statistics at pace (store_gather_statistics), with a warning on err when
** that fails: the archive still answers, by its old plans.
*/
void gather_statistics(Store* store, StatisticsPace pace, FILE* err) {
  std::string error;
  if (store_gather_statistics(store, pace, &error) != STORE_OK) {
    write_log_line(err, "vant-archive: warning: the planner's statistics: " + error);
  }
}

// The hash of a secret from its file (path not empty) or its variable, empty when neither
// names one; false after a line on err.
bool secret_hash(const std::string& path, const char* variable, std::string* hash, FILE* err) {
  std::string secret, reason;
  FileFault fault = FILE_READ;
  const bool from_file = !path.empty();
  const SecretFound found = read_secret(from_file ? path.c_str() : nullptr, std::getenv(variable),
                                        &secret, &fault, &reason);
  const std::string source = from_file ? terminal_text(path, SHOWN_PATH_BYTES) : variable;
  switch (found) {
    case SECRET_READ:
    case SECRET_UNSET:
      *hash = secret.empty() ? std::string() : sha256_hex(secret);
      return true;
    case SECRET_UNREADABLE:
      std::fprintf(err, "vant-archive: cannot read a secret from %s\n", source.c_str());
      return false;
    case SECRET_EMPTY:
      std::fprintf(err,
                   from_file ? "vant-archive: %s holds no secret on its first line\n"
                             : "vant-archive: %s is set but empty\n",
                   source.c_str());
      return false;
    case SECRET_MALFORMED:
      std::fprintf(err,
                   from_file ? "vant-archive: %s must hold one line of visible ASCII characters\n"
                             : "vant-archive: %s must hold visible ASCII characters only\n",
                   source.c_str());
      return false;
  }
  return false;
}

// The upload token's variable as the archive first named it, still read when the one name of
// both sides (UPLOAD_TOKEN_VARIABLE) is unset.
constexpr const char* OLD_UPLOAD_TOKEN_VARIABLE = "VANT_ARCHIVE_UPLOAD_TOKEN";

// The variable the upload token is read from: the one name, unless only the old one is set.
const char* upload_token_variable() {
  return std::getenv(UPLOAD_TOKEN_VARIABLE) == nullptr && std::getenv(OLD_UPLOAD_TOKEN_VARIABLE)
             ? OLD_UPLOAD_TOKEN_VARIABLE
             : UPLOAD_TOKEN_VARIABLE;
}

std::string url_host(const std::string& host) {
  return host.find(':') == std::string::npos ? host : "[" + host + "]";
}
}  // namespace

int serve_command(const ArchiveOptions* options, FILE* err) {
  VerifyGate gate;
  const int32_t hardware = static_cast<int32_t>(std::thread::hardware_concurrency());
  gate_setup(&gate, GateLimits{UNQUEUED_BYTES,
                               options->verify_threads > 0 ? options->verify_threads
                                                           : (hardware > 0 ? hardware : 1),
                               static_cast<uint64_t>(options->verify_memory_mib) * MIB,
                               options->verify_queue, GATE_WAIT_MS});
  const double per_hour = static_cast<double>(options->uploads_per_hour);
  const RateLimit per_address{per_hour, std::max(1.0, per_hour / BURST_SHARE_OF_HOUR)};
  RateBuckets address_uploads{per_address, {}, {}};
  RateBuckets token_uploads{
      {per_address.per_hour * ADDRESSES_PER_TOKEN, per_address.burst * ADDRESSES_PER_TOKEN},
      {},
      {}};
  const bool bounded = options->uploads_per_hour > 0;
  Archive archive{nullptr,
                  &gate,
                  options->public_url,
                  {},
                  {},
                  static_cast<size_t>(options->max_upload),
                  unix_seconds,
                  bounded ? &address_uploads : nullptr,
                  bounded ? &token_uploads : nullptr};
  if (!secret_hash(options->admin_token_file, "VANT_ARCHIVE_ADMIN_TOKEN", &archive.admin_token_hash,
                   err) ||
      !secret_hash(options->upload_token_file, upload_token_variable(), &archive.upload_token_hash,
                   err)) {
    return 1;
  }
  if (options->require_upload_token && archive.upload_token_hash.empty()) {
    std::fprintf(err, "vant-archive: --require-upload-token needs --upload-token-file or %s\n",
                 UPLOAD_TOKEN_VARIABLE);
    return 1;
  }
  if (!options->require_upload_token) archive.upload_token_hash.clear();

  // SIGINT and SIGTERM are taken by one thread that stops the server; every other thread
  // inherits the mask and never sees them.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

  archive.store = open_store(options, STORE_SERVE, options->threads, err);
  if (!archive.store) return 1;
  // Before the first request, which would otherwise plan without them.
  gather_statistics(archive.store, STATISTICS_AT_ONCE, err);
  GuardedServer server(ConnectionLimits{options->threads, options->queue, options->per_client,
                                        options->request_seconds, options->head_seconds},
                       err);
  const ServerLimits limits{READ_TIMEOUT_S, WRITE_TIMEOUT_S, KEEP_ALIVE_S};
  setup_server(&server, &archive, &limits, err);
  int port = options->port;
  const bool bound = port == 0 ? (port = server.bind_to_any_port(options->host)) > 0
                               : server.bind_to_port(options->host, port);
  if (!bound || !server.widen_backlog()) {
    // The library's last call is the bind or listen that failed: another server holds the
    // port, or the address is not this machine's.
    const int cause = errno;
    std::fprintf(err, "vant-archive: cannot listen on %s:%d: %s\n",
                 terminal_text(options->host, SHOWN_ARGUMENT_BYTES).c_str(), options->port,
                 std::strerror(cause));
    store_close(archive.store);
    return 1;
  }
  const std::string address = "http://" + url_host(options->host) + ":" + std::to_string(port);
  if (archive.public_url.empty()) archive.public_url = address;
  server.set_own_origin(url_origin(archive.public_url));
  std::atomic<bool> failed{false};  // set before the failed server's own signal ends the wait
  std::thread stopper([&] {
    int signal_number = 0;
    sigwait(&stopping, &signal_number);
    if (!failed.load()) {
      write_log_line(err, std::string("vant-archive: ") +
                              (signal_number == SIGINT ? "SIGINT" : "SIGTERM") +
                              " received: finishing the requests in progress, then stopping");
    }
    server.stop();
  });
  write_log_line(err, std::string("vant-archive: ") + store_backend(archive.store) +
                          " database, schema version " + std::to_string(SCHEMA_VERSION) +
                          "; listening on " + address);
  StatisticsKeeper keeper;
  keeper_start(&keeper, archive.store, STATISTICS_PERIOD);
  const bool served = server.listen_after_bind();
  if (!served) {
    failed.store(true);
    // Ends the stopper's wait: SIGTERM is blocked in every thread and only sigwait takes it, so
    // it ends no thread. NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread)
    pthread_kill(stopper.native_handle(), SIGTERM);
  }
  stopper.join();
  keeper_stop(&keeper);
  store_close(archive.store);
  write_log_line(err,
                 served ? "vant-archive: stopped" : "vant-archive: stopped: the server failed");
  return served ? 0 : 1;
}

int import_command(const ArchiveOptions* options, FILE* out, FILE* err) {
  VerifyGate gate;
  gate_setup(&gate, GateLimits{0, 1, UINT64_MAX, 1, GATE_WAIT_MS});  // one file at a time, whole
  Archive archive{open_store(options, STORE_TOOL, 1, err),
                  &gate,
                  {},
                  {},
                  {},
                  SIZE_MAX,
                  unix_seconds,
                  nullptr,
                  nullptr};  // a local import: no client to bound
  if (!archive.store) return 1;
  int status = 0;
  for (const std::string& path : options->files) {
    std::string bytes, reason;
    if (read_small_file(path.c_str(), LARGEST_RESULTS_FILE, &bytes, &reason) != FILE_READ) {
      std::fprintf(err, "%s: cannot read: %s\n", path.c_str(), reason.c_str());
      status = 1;
      continue;
    }
    const IngestOutcome outcome = ingest_file(&archive, bytes, "", nullptr);
    if (outcome.status == 201) {
      std::fprintf(out, "%s: run %lld, withdraw token %s\n", path.c_str(),
                   static_cast<long long>(outcome.id), outcome.withdraw_token.c_str());
    } else if (outcome.status == 200) {
      std::fprintf(out, "%s: run %lld, stored before\n", path.c_str(),
                   static_cast<long long>(outcome.id));
    } else {
      // The operator is the administrator: a store's failure is told with its own reason.
      const std::string said =
          outcome.failure.empty() ? outcome.error : outcome.error + ": " + outcome.failure;
      std::fprintf(err, "%s: %s\n", path.c_str(), said.c_str());
      status = 1;
    }
  }
  // Many runs at once may change the plans' picture; PostgreSQL's autovacuum would see them
  // only after its next wake and a tenth of the table changed.
  gather_statistics(archive.store, STATISTICS_STEPWISE, err);
  store_close(archive.store);
  return status;
}

int backup_command(const ArchiveOptions* options, FILE* err) {
  Store* store = open_store(options, STORE_TOOL, 1, err);
  if (!store) return 1;
  std::string error;
  const StoreStatus status = store_backup(store, options->files[0], &error);
  store_close(store);
  if (status != STORE_OK) std::fprintf(err, "vant-archive: backup: %s\n", error.c_str());
  return status == STORE_OK ? 0 : 1;
}
