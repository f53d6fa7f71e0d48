// The upload path: size, structure, duplicate, kernel within the gate, then one transaction.
#include "ingest.h"

#include <algorithm>

#include "json_text.h"
#include "private_answers.h"
#include "processor_group.h"
#include "run_marks.h"
#include "secrets.h"
#include "trailer_value.h"
#include "utf8.h"
#include "verify.h"

namespace {
constexpr int BUSY_RETRY_SECONDS = 5;
constexpr uint64_t MIB = 1024 * 1024;

IngestOutcome refusal(int status, std::string error, int retry_after = 0) {
  return IngestOutcome{status, 0, {}, std::move(error), retry_after, {}};
}

// The answer to a store's failure during an upload: 500, the store's own line kept aside.
IngestOutcome storage_failed(const std::string& error) {
  return IngestOutcome{500, 0, {}, "storage failed", 0, error};
}

/*
** The answer to a file already stored as run id: 200 with the run, or 409 without it when the
** administrator hid the run, whose id and address would tell a stranger that it exists.
*/
IngestOutcome already_stored(Archive* archive, int64_t id) {
  std::string error;
  const StoreStatus shown = find_public_run(archive, id, &error);
  if (shown == STORE_OK) return IngestOutcome{200, id, {}, {}, 0, {}};
  if (shown == STORE_NOT_FOUND) {
    return refusal(409, "this file is in the archive already, but its run is not shown");
  }
  return storage_failed(error);
}

/*
** The run as the store keeps it, with the machine facts sent beside it (null: none): its group
** built from the facts' model name where they name one, and of its kind (run_group_key), its
** marks judged with the facts.
*/
NewRun new_run(Archive* archive, std::string_view bytes, const ResultsData& data,
               const VerifyReport& report, const std::string& hash, const std::string& token,
               const MachineFacts* facts) {
  const Trailer* trailer = &data.trailer;
  const auto text = [&](const char* key) { return valid_utf8(trailer_value(trailer, key)); };
  double peak = 0;
  for (const DataPoint& point : data.points) peak = std::max(peak, point.rate);
  const bool cluster = data.cluster.present;
  return NewRun{
      hash,
      archive->now(),
      sha256_hex(token),
      std::string(bytes),
      public_file(bytes, &data),
      report.net_zelts,
      report.net_in_trailer,
      cluster ? data.cluster.copies : data.header.copies,
      cluster ? data.cluster.ranks : 1,
      report.kernels,
      cluster ? static_cast<int64_t>(data.cluster.hosts.size()) : 0,
      static_cast<int64_t>(data.points.size()),
      report.largest_count,
      peak,
      text("date_taken"),
      text("model"),
      text("operating_system"),
      text("processor"),
      text("name"),
      text("address"),
      text("email"),
      json_text(report),
      run_group_key(processor_group_text(text("processor"), facts ? facts->processor_model : ""),
                    run_kind(data)),
      own_marks(data, facts),
      facts != nullptr,
      facts ? *facts : no_machine_facts()};
}

// Runs the kernel check within the gate, for sender; status 0 when it agreed.
IngestOutcome check_kernel(Archive* archive, const ResultsData& data, VerifyReport* report,
                           const std::string& sender) {
  const uint64_t bytes = kernel_check_bytes(&data);
  const GateEntry entry = gate_enter(archive->gate, bytes, sender);
  if (entry == GATE_TOO_LARGE) {
    return refusal(503, "verifying counts up to " + std::to_string(report->largest_count) +
                            " needs " + std::to_string(bytes / MIB + 1) +
                            " MiB, more than this archive's verification budget of " +
                            std::to_string(archive->gate->limits.budget_bytes / MIB) + " MiB");
  }
  if (entry == GATE_BUSY) {
    return refusal(503, "the archive is busy verifying other uploads; try again shortly",
                   BUSY_RETRY_SECONDS);
  }
  if (entry == GATE_SENDER_BUSY) {
    return refusal(503,
                   "the archive is verifying another upload from this address; send one at a time",
                   BUSY_RETRY_SECONDS);
  }
  std::string reason;
  const KernelCheck check = verify_kernel(&data, report, &reason);
  gate_leave(archive->gate, bytes, sender);
  if (check == KERNEL_DIFFERS) return refusal(422, reason);
  if (check == KERNEL_NO_MEMORY) return refusal(503, reason, BUSY_RETRY_SECONDS);
  return IngestOutcome{0, 0, {}, {}, 0, {}};
}
}  // namespace

IngestOutcome ingest_file(Archive* archive, std::string_view bytes, const std::string& sender,
                          const MachineFacts* facts) {
  if (bytes.size() > archive->max_upload) {
    return refusal(413, "the file is " + std::to_string(bytes.size()) +
                            " bytes, more than this archive's limit of " +
                            std::to_string(archive->max_upload));
  }
  ResultsData data;
  VerifyReport report;
  std::string reason;
  if (!verify_structure(bytes.data(), bytes.size(), &data, &report, &reason)) {
    return refusal(422, reason);
  }
  // A run is known by what anyone may download, so no guess of the answers can be confirmed.
  const std::string hash = sha256_hex(public_file(bytes, &data));
  int64_t id = 0;
  std::string error;
  const StoreStatus known = store_find_hash(archive->store, hash, &id, &error);
  if (known == STORE_OK) return already_stored(archive, id);
  if (known == STORE_ERROR) return storage_failed(error);
  const StoreStatus deleted = store_find_deleted(archive->store, hash, &error);
  if (deleted == STORE_OK) {
    return refusal(410, "this file's run was deleted from this archive; it is not taken again");
  }
  if (deleted == STORE_ERROR) return storage_failed(error);

  IngestOutcome kernel = check_kernel(archive, data, &report, sender);
  if (kernel.status != 0) return kernel;
  report.passed = true;  // as stored: every check agreed, at every data line
  const std::string token = random_token();
  if (token.empty()) return refusal(500, "no random token could be made");
  const NewRun run = new_run(archive, bytes, data, report, hash, token, facts);
  const StoreStatus stored = store_add_run(archive->store, &run, &id, &error);
  if (stored == STORE_DUPLICATE) return already_stored(archive, id);
  if (stored != STORE_OK) return storage_failed(error);
  return IngestOutcome{201, id, token, {}, 0, {}};
}
