// The route adapter, the store's failures answered, and a stored run fetched and parsed, with
// where it stands.
#include "stored_run.h"

// Answers requests that need a stored run: fetch_run loads and parses it, then fetch_standing adds
// its ranks by the id fetch_run filled in. Either one writes the refusal itself before returning
// false, so the caller has only to return. Store failures pass through send_store_failure, which
// keeps the error's detail out of the refusal text and hands it to note_failure.
void send_store_failure(httplib::Response& res, StoreStatus status, const std::string& error,
                        const RefusalWriter& write, const std::string& not_found) {
  if (status == STORE_NOT_FOUND) {
    write(res, 404, not_found);
  } else {
    write(res, 500, "storage failed");
    note_failure(res, error);
  }
}

httplib::Server::Handler archive_route(Archive* archive, ArchiveHandler handler) {
  // The handler is copied into the route but archive is held as a bare pointer, so it must outlive
  // the server's routes.
  return [archive, handler](const httplib::Request& req, httplib::Response& res) {
    handler(archive, req, res);
  };
}

bool fetch_run(Archive* archive, int64_t id, bool include_hidden, httplib::Response& res,
               const RefusalWriter& write, const std::string& not_found, StoredRun* run) {
  std::string report, error;
  // Id 0, which read_run_id gives for refused text, is answered without asking the store.
  const StoreStatus status = id == 0
                                 ? STORE_NOT_FOUND
                                 : store_get_run(archive->store, id, include_hidden, &run->summary,
                                                 &run->public_file, &report, &error);
  if (status != STORE_OK) {
    send_store_failure(res, status, error, write, not_found);
    return false;
  }
  ParseError parse_error;
  if (!parse_results(run->public_file.data(), run->public_file.size(), &run->data, &parse_error)) {
    write(res, 500, "the stored run cannot be read");
    note_failure(res, "stored run " + std::to_string(id) + " does not parse: line " +
                          std::to_string(parse_error.line) + ": " + parse_error.message);
    return false;
  }
  // STORE_NOT_FOUND is no failure here: the run simply came without machine facts, and
  // has_machine_facts turns false.
  const StoreStatus facts = store_machine_facts(archive->store, id, &run->machine_facts, &error);
  if (facts == STORE_ERROR) {
    send_store_failure(res, facts, error, write, not_found);
    return false;
  }
  run->has_machine_facts = facts == STORE_OK;
  // With exceptions off, a malformed report parses to a discarded value, which is no object; the
  // run is still returned, with verification_read false and an empty report.
  const nlohmann::json json = nlohmann::json::parse(report, nullptr, false);
  run->verification_read = json.is_object();
  run->verification = run->verification_read ? json.get<VerifyReport>() : VerifyReport{};
  return true;
}

bool fetch_standing(Archive* archive, StoredRun* run, httplib::Response& res,
                    const RefusalWriter& write, const std::string& not_found) {
  std::string error;
  const StoreStatus status =
      store_read_standing(archive->store, run->summary.id, &run->standing, &error);
  if (status != STORE_OK) send_store_failure(res, status, error, write, not_found);
  return status == STORE_OK;
}
