// The routes of the JSON API and the rules every request meets.
#include "api.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cross_site.h"
#include "ingest.h"
#include "json_text.h"
#include "log_line.h"
#include "query_values.h"
#include "run_json.h"
#include "secrets.h"
#include "stored_run.h"
#include "utf8.h"

namespace {
constexpr const char* JSON_TYPE = "application/json; charset=utf-8";
// Bytes of the administrator's name kept with a cleared mark: a name, never a text.
constexpr size_t MOST_ADMIN_NAME = 64;
// Bytes of the administrator's note on a cleared mark: a sentence or two on what was done.
constexpr size_t MOST_ADMIN_NOTE = 500;

// Whether text is a note a page may show: valid UTF-8 of at most MOST_ADMIN_NOTE bytes with no
// control character.
bool acceptable_note(const std::string& text) {
  if (text.size() > MOST_ADMIN_NOTE || valid_utf8(text) != text) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') return false;
  }
  return true;
}

void send_json(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, JSON_TYPE);
}
}  // namespace

void send_api_error(httplib::Response& res, int status, const std::string& message) {
  send_json(res, status, error_json(message));
}

namespace {
// Answers a store's failure as the API does: 404 "no such run" or 500.
void send_api_store_failure(httplib::Response& res, StoreStatus status, const std::string& error) {
  send_store_failure(res, status, error, send_api_error, "no such run");
}

// The token of an "Authorization: Bearer TOKEN" header; empty when there is none.
std::string bearer_token(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  return header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string();
}

// Whether the request carries the token whose hash is wanted (never true for an empty hash).
bool carries(const httplib::Request& req, const std::string& wanted) {
  return token_matches(bearer_token(req), wanted);
}

// The run id of a matched path, or 0 when it is not a whole number from 1 to 2^62.
int64_t run_id(const httplib::Request& req) {
  return read_run_id(req.matches[1]);
}

/*
** The seconds until req's upload may be taken, 0 when it is now: one is taken from the bucket
** of its client address (client_key) and from that of its bearer token, if it carries one.
*/
int64_t upload_wait(Archive* archive, const httplib::Request& req) {
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (archive->address_uploads) {
    const int64_t wait = rate_take(archive->address_uploads, client_key(req.remote_addr), now);
    if (wait > 0) return wait;
  }
  const std::string token = bearer_token(req);
  if (!archive->token_uploads || token.empty()) return 0;
  return rate_take(archive->token_uploads, sha256_hex(token), now);
}

void post_run(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (!archive->upload_token_hash.empty() && !carries(req, archive->upload_token_hash)) {
    send_api_error(
        res, 401,
        bearer_token(req).empty()
            ? "this archive takes uploads with a token only (Authorization: Bearer TOKEN)"
            : "the upload token is not the archive's");
    return;
  }
  const int64_t wait = upload_wait(archive, req);
  if (wait > 0) {
    res.set_header("Retry-After", std::to_string(wait));
    return send_api_error(res, 429,
                          "this address, or this token, has sent as many uploads as this archive "
                          "takes for now; try again in " +
                              std::to_string(wait) + " s");
  }
  if (sent_as_form(req)) {
    return send_api_error(res, 415,
                          "an upload is sent as application/octet-stream: the types a web form "
                          "sends are refused, so that no page elsewhere uploads through a browser");
  }
  MachineFacts facts;
  std::string reason;
  const bool with_facts = req.has_header(MACHINE_FACTS_HEADER);
  if (req.get_header_value_count(MACHINE_FACTS_HEADER) > 1) {
    reason = "sent more than once";
  } else if (with_facts) {
    parse_machine_facts(req.get_header_value(MACHINE_FACTS_HEADER), &facts, &reason);
  }
  if (!reason.empty()) {
    return send_api_error(res, 400,
                          std::string("the ") + MACHINE_FACTS_HEADER + " header: " + reason);
  }
  const IngestOutcome outcome =
      ingest_file(archive, req.body, req.remote_addr, with_facts ? &facts : nullptr);
  // The log line says what became of the upload: the new run's id, or the rule it broke (the
  // refusal's own words, which quote a data line or the net figure, never a person's answer).
  if (outcome.status != 201 && outcome.status != 200) {
    if (outcome.retry_after > 0) res.set_header("Retry-After", std::to_string(outcome.retry_after));
    send_api_error(res, outcome.status, outcome.error);
    if (!outcome.failure.empty()) return note_failure(res, outcome.failure);
    return note_action(res, "upload refused: " + outcome.error);
  }
  note_action(res, (outcome.status == 201 ? "stored as run " : "already stored as run ") +
                       std::to_string(outcome.id));
  nlohmann::ordered_json answer = {{"id", outcome.id}, {"url", run_url(archive, outcome.id)}};
  if (outcome.status == 201) {
    answer["withdraw_token"] = outcome.withdraw_token;
  } else {
    answer["duplicate"] = true;
  }
  send_json(res, outcome.status, json_text(answer));
}

// Answers the list the request asks for, of the hidden runs alone when only_hidden.
void send_list(Archive* archive, const httplib::Request& req, bool only_hidden,
               httplib::Response& res) {
  ListQuery query;
  std::vector<RefusedParam> refused;
  // every kind unless asked, as the list always gave before kinds were listed apart
  if (!read_list_query(req.params, LIST_ANY_KIND, &query, &refused)) {
    return send_api_error(res, 400, refused[0].reason);
  }
  query.only_hidden = only_hidden;
  std::vector<RunSummary> runs;
  int64_t total = 0;
  std::string reason;
  const StoreStatus status = store_list_runs(archive->store, &query, &runs, &total, &reason);
  if (status != STORE_OK) return send_api_store_failure(res, status, reason);
  send_json(res, 200, list_json(archive, runs, total, query));
}

void get_list(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  send_list(archive, req, false, res);
}

// Fetches the run of the request's path (hidden ones for the administrator); false after
// answering 404 or 500.
bool fetch_run(Archive* archive, const httplib::Request& req, httplib::Response& res,
               StoredRun* run) {
  return fetch_run(archive, run_id(req), carries(req, archive->admin_token_hash), res,
                   send_api_error, "no such run", run);
}

void get_run(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  StoredRun run;
  if (fetch_run(archive, req, res, &run) &&
      fetch_standing(archive, &run, res, send_api_error, "no such run")) {
    send_json(res, 200, run_json(archive, run));
  }
}

void get_file(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  StoredRun run;
  if (!fetch_run(archive, req, res, &run)) return;
  res.set_header("Content-Disposition", "attachment; filename=\"vant-run-" +
                                            std::to_string(run.summary.id) + ".results\"");
  res.set_content(run.public_file, "application/octet-stream");
}

void get_csv(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  StoredRun run;
  if (fetch_run(archive, req, res, &run)) {
    res.set_content(points_csv(run.data), "text/csv; charset=utf-8");
  }
}

void delete_run(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  const int64_t id = run_id(req);
  if (bearer_token(req).empty()) {
    return send_api_error(
        res, 401, "withdrawing a run needs its withdraw token (Authorization: Bearer TOKEN)");
  }
  std::string hash, error;
  const StoreStatus found =
      id == 0 ? STORE_NOT_FOUND : store_withdraw_hash(archive->store, id, &hash, &error);
  if (found != STORE_OK) return send_api_store_failure(res, found, error);
  if (!carries(req, hash) && !carries(req, archive->admin_token_hash)) {
    // A hidden run is no run to whoever holds neither token.
    const StoreStatus shown = find_public_run(archive, id, &error);
    if (shown != STORE_OK) return send_api_store_failure(res, shown, error);
    return send_api_error(res, 403,
                          "the token is neither this run's withdraw token nor the administrator's");
  }
  // The sender may send a withdrawn file again; what the administrator deletes is gone for good.
  const RunDeletion how = carries(req, hash) ? RUN_WITHDRAWN : RUN_DELETED_FOR_GOOD;
  const StoreStatus deleted = store_delete_run(archive->store, id, how, &error);
  if (deleted != STORE_OK) return send_api_store_failure(res, deleted, error);
  send_json(res, 200, json_text({{"id", id}, {"deleted", true}}));
}

// Whether the request is the administrator's; answers 401 or 403 when it is not.
bool administrator(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (archive->admin_token_hash.empty()) {
    send_api_error(res, 403, "this archive has no administrator token");
  } else if (bearer_token(req).empty()) {
    send_api_error(res, 401, "the administrator's token is needed (Authorization: Bearer TOKEN)");
  } else if (!carries(req, archive->admin_token_hash)) {
    send_api_error(res, 403, "the token is not the administrator's");
  } else {
    return true;
  }
  return false;
}

void set_hidden(Archive* archive, const httplib::Request& req, httplib::Response& res,
                bool hidden) {
  if (!administrator(archive, req, res)) return;
  std::string error;
  const int64_t id = run_id(req);
  const StoreStatus status =
      id == 0 ? STORE_NOT_FOUND : store_set_hidden(archive->store, id, hidden, &error);
  if (status != STORE_OK) return send_api_store_failure(res, status, error);
  send_json(res, 200, json_text({{"id", id}, {"hidden", hidden}}));
}

/*
** Clears the mark of the path's kind on its run, for the administrator, who may name themselves
** in X-Admin-Name (printable ASCII, at most MOST_ADMIN_NAME bytes; "administrator" when absent)
** and say what was done in the parameter note (query or form body; acceptable_note); who, when
** and the note are kept with the mark, who and when written on the request's log line.
*/
void clear_mark(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (!administrator(archive, req, res)) return;
  const int64_t id = run_id(req);
  MarkKind kind;
  if (!read_mark_kind(req.matches[2], &kind)) return send_api_error(res, 404, "no such mark");
  std::string who = req.get_header_value("X-Admin-Name");
  bool printable = who.size() <= MOST_ADMIN_NAME;
  for (char c : who) printable = printable && c >= ' ' && c <= '~';
  if (!printable) {
    return send_api_error(res, 400,
                          "X-Admin-Name is not printable ASCII of at most " +
                              std::to_string(MOST_ADMIN_NAME) + " bytes");
  }
  if (who.empty()) who = "administrator";
  // The body, the route's only one, read as a form by the library's own parser: the server
  // takes every body as its bytes, its Content-Type removed.
  httplib::Params form;
  httplib::detail::parse_query_text(req.body, form);
  const auto field = form.find("note");
  const std::string note = req.has_param("note") ? req.get_param_value("note")
                           : field != form.end() ? field->second
                                                 : "";
  if (!acceptable_note(note)) {
    return send_api_error(res, 400,
                          "note is not UTF-8 text without control characters of at most " +
                              std::to_string(MOST_ADMIN_NOTE) + " bytes");
  }
  std::string error;
  const int64_t when = archive->now();
  const StoreStatus status =
      id == 0 ? STORE_NOT_FOUND
              : store_clear_mark(archive->store, id, kind, who, when, note, &error);
  if (status == STORE_NOT_FOUND) return send_api_error(res, 404, "no such mark on such a run");
  if (status != STORE_OK) return send_api_store_failure(res, status, error);
  note_action(res, std::string(mark_kind_name(kind)) + " mark cleared by " + who);
  send_json(res, 200,
            json_text({{"id", id},
                       {"kind", mark_kind_name(kind)},
                       {"cleared", true},
                       {"cleared_by", who},
                       {"cleared_at", iso_utc_time(when)},
                       {"cleared_note", note}}));
}

// The hidden runs, a page at a time, as the list answers (same parameters), for the
// administrator.
void get_hidden(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (administrator(archive, req, res)) send_list(archive, req, true, res);
}

void get_personal(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (!administrator(archive, req, res)) return;
  std::vector<PersonalFields> fields;
  std::string error;
  const StoreStatus status = store_personal_fields(archive->store, &fields, &error);
  if (status != STORE_OK) return send_api_store_failure(res, status, error);
  nlohmann::ordered_json runs = nlohmann::ordered_json::array();
  for (const PersonalFields& f : fields) {
    runs.push_back({{"id", f.id},
                    {"name", f.name},
                    {"address", f.address},
                    {"email", f.email},
                    {"hidden", f.hidden}});
  }
  send_json(res, 200, json_text({{"runs", runs}}));
}

void get_original(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (!administrator(archive, req, res)) return;
  std::string file, error;
  const int64_t id = run_id(req);
  const StoreStatus status =
      id == 0 ? STORE_NOT_FOUND : store_get_original(archive->store, id, &file, &error);
  if (status != STORE_OK) return send_api_store_failure(res, status, error);
  res.set_content(file, "application/octet-stream");
}
}  // namespace

namespace {
void hide_run(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  set_hidden(archive, req, res, true);
}

void show_run(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  set_hidden(archive, req, res, false);
}

// Who may read a route's answers from another site's page: anyone (a public read, which
// carries no credentials), or only pages of the archive itself.
enum Readers : int32_t { SAME_SITE, ANY_SITE };

struct ApiRoute {
  const char* path;  // below /api, [0-9]+ standing for a run's id
  const char* method;
  ArchiveHandler handler;
  Readers readers;
};

constexpr const char* RUN = "/api/runs/([0-9]+)";
const ApiRoute API_ROUTES[] = {
    {"/api/runs", "POST", post_run, SAME_SITE},
    {"/api/runs", "GET", get_list, ANY_SITE},
    {RUN, "GET", get_run, ANY_SITE},
    {RUN, "DELETE", delete_run, SAME_SITE},
    {"/api/runs/([0-9]+)/file", "GET", get_file, ANY_SITE},
    {"/api/runs/([0-9]+)/points.csv", "GET", get_csv, ANY_SITE},
    {"/api/admin/runs/([0-9]+)/hide", "POST", hide_run, SAME_SITE},
    {"/api/admin/runs/([0-9]+)/show", "POST", show_run, SAME_SITE},
    {"/api/admin/runs/([0-9]+)/marks/([a-z_]+)/clear", "POST", clear_mark, SAME_SITE},
    {"/api/admin/hidden", "GET", get_hidden, SAME_SITE},
    {"/api/admin/personal", "GET", get_personal, SAME_SITE},
    {"/api/admin/runs/([0-9]+)/file", "GET", get_original, SAME_SITE},
};

// The library's handler of route: handler, its answer readable from any site for a public read
// that carries no credentials.
httplib::Server::Handler api_handler(Archive* archive, const ApiRoute& route) {
  return [archive, route](const httplib::Request& req, httplib::Response& res) {
    if (route.readers == ANY_SITE && !req.has_header("Authorization")) {
      res.set_header("Access-Control-Allow-Origin", "*");
    }
    route.handler(archive, req, res);
  };
}
}  // namespace

void setup_api(httplib::Server* server, Archive* archive) {
  std::vector<std::pair<std::string, std::vector<std::string>>> methods;  // of each path
  for (const ApiRoute& route : API_ROUTES) {
    add_route(server, route.method, route.path, api_handler(archive, route));
    auto path = std::find_if(methods.begin(), methods.end(),
                             [&route](const auto& known) { return known.first == route.path; });
    if (path == methods.end()) path = methods.insert(methods.end(), {route.path, {}});
    path->second.push_back(route.method);
  }
  for (const auto& [path, taken] : methods) {
    refuse_other_methods(server, path, taken, send_api_error);
  }
}
