// The routes of the pages: each reads its request, asks the store, and hands records to a page.
#include "page_routes.h"

#include <algorithm>
#include <string_view>

#include "about_page.h"
#include "admin_panel.h"
#include "basic_credentials.h"
#include "compare_page.h"
#include "error_page.h"
#include "hidden_page.h"
#include "leaderboard_page.h"
#include "machine_page.h"
#include "page_frame.h"
#include "page_views.h"
#include "query_values.h"
#include "run_json.h"
#include "run_page.h"
#include "runs_table.h"
#include "secrets.h"
#include "server_rules.h"
#include "static_files.h"
#include "stored_run.h"
#include "utf8.h"

namespace {
constexpr const char* HTML_TYPE = "text/html; charset=utf-8";
constexpr int64_t MACHINE_RUNS_SHOWN = 500;
constexpr size_t MOST_MACHINE_TEXT = 1100;  // bytes of a model or processor: a trailer's longest
constexpr const char* STATIC_CACHE = "public, max-age=3600";
// The change of a mark, as its route's pattern has it: "marks/KIND/clear".
constexpr std::string_view MARKS_PREFIX = "marks/";
constexpr std::string_view CLEAR_SUFFIX = "/clear";
// How a browser is asked for the administrator's credentials: the realm it shows, in UTF-8.
constexpr const char* ADMIN_CHALLENGE =
    "Basic realm=\"vant-archive administrator\", charset=\"UTF-8\"";

void send_page(httplib::Response& res, const std::string& page) {
  res.status = 200;
  res.set_content(page, HTML_TYPE);
}

/*
** The list the request asks for (of the hidden runs alone when only_hidden), into query and,
** when the store answers, runs and total; false after answering a refusal or a failure. A value
** refused in a known parameter goes to refused, for the leaderboard to show beside its field;
** without refused, any refusal is a 400 page.
*/
bool list_runs(Archive* archive, const httplib::Request& req, bool only_hidden, ListQuery* query,
               std::vector<RunSummary>* runs, int64_t* total, std::vector<RefusedEntry>* refused,
               httplib::Response& res) {
  std::vector<RefusedParam> refusals;
  if (!read_list_query(req.params, page_list_kind(only_hidden), query, &refusals)) {
    const bool unknown = std::any_of(refusals.begin(), refusals.end(),
                                     [](const RefusedParam& r) { return r.allowed.empty(); });
    if (refused == nullptr || unknown) {
      send_page_error(archive, res, 400, refusals[0].reason);
      return false;
    }
    for (const RefusedParam& r : refusals) {
      refused->push_back({r.name, r.reason, r.allowed, req.get_param_value(r.name), r.repeated});
    }
    return true;
  }
  query->only_hidden = only_hidden;
  std::string error;
  const StoreStatus status = store_list_runs(archive->store, query, runs, total, &error);
  if (status == STORE_OK) return true;
  send_store_failure(res, status, error, page_refusal(archive), "no such run");
  return false;
}

void leaderboard(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  LeaderboardView view{};
  if (!list_runs(archive, req, false, &view.query, &view.runs, &view.total, &view.refused, res))
    return;
  view.archive_url = archive->public_url;
  send_page(res, leaderboard_page(page_frame(archive->public_url), view));
  if (!view.refused.empty()) res.status = 400;
}

// The leaderboard's list as CSV: the same parameters, MOST_LIMIT runs unless it names a limit.
void runs_csv(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  httplib::Request all = req;
  if (all.get_param_value("limit").empty() && all.get_param_value_count("limit") <= 1) {
    all.params.erase("limit");
    all.params.emplace("limit", std::to_string(MOST_LIMIT));
  }
  ListQuery query;
  std::vector<RunSummary> runs;
  int64_t total = 0;
  if (!list_runs(archive, all, false, &query, &runs, &total, nullptr, res)) return;
  res.set_header("Content-Disposition", "attachment; filename=\"vant-runs.csv\"");
  res.set_content(list_csv(archive, runs, query.offset + 1), "text/csv; charset=utf-8");
}

// The public run id (any run, hidden ones too, with include_hidden), its view filled (where it
// stands too, when with_standing); false after answering 404 or 500.
bool fetch_view(Archive* archive, int64_t id, bool with_standing, httplib::Response& res,
                RunView* view, bool include_hidden = false) {
  StoredRun run;
  const std::string not_found = "no run " + std::to_string(id) + " here";
  if (!fetch_run(archive, id, include_hidden, res, page_refusal(archive), not_found, &run) ||
      (with_standing && !fetch_standing(archive, &run, res, page_refusal(archive), not_found))) {
    return false;
  }
  *view = run_view(run);
  return true;
}

void run(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  RunView view;
  const int64_t id = read_run_id(req.matches[1]);
  if (id == 0) return send_page_error(archive, res, 404, "no such run");
  if (fetch_view(archive, id, true, res, &view))
    send_page(res, run_page(page_frame(archive->public_url), view));
}

void compare(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  std::vector<int64_t> ids;
  ValueScale scale = SCALE_AUTO;
  bool scale_given = false;
  for (const auto& [name, value] : req.params) {
    if (name == "scale") {
      if (scale_given || !read_value_scale(value, &scale)) {
        return send_page_error(archive, res, 400,
                               "bad value for scale: linear, log, normalised or auto");
      }
      scale_given = true;
      continue;
    }
    if (name != "run")
      return send_page_error(archive, res, 400, "unknown parameter \"" + name.substr(0, 40) + "\"");
    const int64_t id = read_run_id(value);
    if (id == 0) return send_page_error(archive, res, 400, "bad value for run");
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  if (ids.size() < COMPARE_FEWEST || ids.size() > COMPARE_MOST) {
    return send_page_error(
        archive, res, 400,
        "choose two to eight runs to compare (" + std::to_string(ids.size()) + " chosen)");
  }
  std::vector<RunView> views(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    if (!fetch_view(archive, ids[i], false, res, &views[i])) return;
  }
  send_page(res, compare_page(page_frame(archive->public_url), views, scale));
}

void machine(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  MachineView view{};
  bool model = false;
  bool processor = false;
  for (const auto& [name, value] : req.params) {
    const bool is_model = name == "model";
    if (!is_model && name != "processor") {
      return send_page_error(archive, res, 400, "unknown parameter \"" + name.substr(0, 40) + "\"");
    }
    if ((is_model ? model : processor) || !is_filter_text(value, MOST_MACHINE_TEXT)) {
      return send_page_error(archive, res, 400, "bad value for " + name);
    }
    (is_model ? model : processor) = true;
    (is_model ? view.model : view.processor) = value;
  }
  if (!model || !processor)
    return send_page_error(archive, res, 400, "a machine needs model and processor");
  std::string error;
  const StoreStatus status = store_machine_runs(archive->store, view.model, view.processor,
                                                MACHINE_RUNS_SHOWN, &view.runs, &view.more, &error);
  if (status != STORE_OK)
    return send_store_failure(res, status, error, page_refusal(archive), "no such run");
  if (view.runs.empty()) return send_page_error(archive, res, 404, "no runs of this machine here");
  std::reverse(view.runs.begin(), view.runs.end());  // oldest first
  send_page(res, machine_page(page_frame(archive->public_url), view));
}

/*
** Whether req comes from the signed-in administrator; else answered. A link cannot carry the
** API's Bearer header, so the administrator signs in with HTTP Basic authentication: any user
** name, the token as the password. Without them, 401 with ADMIN_CHALLENGE and a page that says
** only what it needs; on an archive without an administrator's token, the 404 of an unknown
** address. No cache keeps an answer, no search engine indexes it.
*/
bool signed_in(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (archive->admin_token_hash.empty()) {
    res.status = 404;  // its body the one every unknown address gets from the server's rules
    return false;
  }
  res.set_header("Cache-Control", "no-store");
  res.set_header("X-Robots-Tag", "noindex");
  const std::string password = basic_password(req.get_header_value("Authorization"));
  if (token_matches(password, archive->admin_token_hash)) return true;
  res.set_header("WWW-Authenticate", ADMIN_CHALLENGE);
  send_page_error(archive, res, 401,
                  "this page is the administrator's: sign in with any user name and the "
                  "administrator's token as the password");
  return false;
}

// The administrator's page of hidden runs, taking the list's parameters.
void hidden_runs(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (!signed_in(archive, req, res)) return;
  HiddenRunsView view{};
  if (!list_runs(archive, req, true, &view.query, &view.runs, &view.total, nullptr, res)) return;
  view.archive_url = archive->public_url;
  send_page(res, hidden_page(page_frame(archive->public_url), view));
}

// The administrator's list of the public runs a mark keeps out of the ranking, to review: the
// leaderboard's implausible list, taking its parameters.
void marked_runs(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (!signed_in(archive, req, res)) return;
  httplib::Request marked = req;
  marked.params.erase("implausible");
  marked.params.emplace("implausible", "1");
  HiddenRunsView view{};
  if (!list_runs(archive, marked, false, &view.query, &view.runs, &view.total, nullptr, res))
    return;
  view.archive_url = archive->public_url;
  view.marked = true;
  send_page(res, hidden_page(page_frame(archive->public_url), view));
}

// The signed-in administrator's page of a run, hidden or not.
void admin_run(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (!signed_in(archive, req, res)) return;
  RunView view;
  const int64_t id = read_run_id(req.matches[1]);
  if (id == 0) return send_page_error(archive, res, 404, "no such run");
  if (fetch_view(archive, id, true, res, &view, true))
    send_page(res, admin_run_page(page_frame(archive->public_url), view));
}

/*
** Whether a form posted to an administrator's address came from a page of this archive: the
** browser's Sec-Fetch-Site says same-origin, or, where a browser sends none, its Origin is the
** archive's public one. Basic credentials go with every request a browser makes, a forged one
** from another site's page too; this check refuses those.
*/
bool posted_here(const Archive* archive, const httplib::Request& req) {
  const std::string site = req.get_header_value("Sec-Fetch-Site");
  if (!site.empty()) return site == "same-origin";
  const std::string& url = archive->public_url;
  const size_t scheme = url.find("://");
  const size_t path = scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
  const std::string origin = req.get_header_value("Origin");
  return !origin.empty() && origin == url.substr(0, path);
}

/*
** The administrator's change of a run by a form of admin_run's page: hide, show, delete (its
** confirm box ticked) or clear a mark (with the form's name and note). Signed in and posted
** here, or refused; the change logged with who made it; then 303 to the run's page (to the
** hidden runs after a delete).
*/
void admin_change(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (!signed_in(archive, req, res)) return;
  if (!posted_here(archive, req)) {
    return send_page_error(archive, res, 403,
                           "this change must come from the archive's own page: another site's "
                           "page cannot make it");
  }
  const int64_t id = read_run_id(req.matches[1]);
  const std::string action = req.matches[2];
  httplib::Params form;  // the server takes every body as its bytes: read here as a form
  httplib::detail::parse_query_text(req.body, form);
  const auto field = [&form](const char* name) {
    const auto found = form.find(name);
    return found == form.end() ? std::string() : found->second;
  };
  std::string error;
  StoreStatus status = STORE_NOT_FOUND;
  std::string done;
  std::string next = std::string(ADMIN_RUNS_PATH) + "/" + std::to_string(id);
  if (action == "hide" || action == "show") {
    if (id != 0) status = store_set_hidden(archive->store, id, action == "hide", &error);
    done = "run " + std::to_string(id) + (action == "hide" ? " hidden" : " shown");
  } else if (action == "delete") {
    if (field("confirm") != "yes") {
      return send_page_error(archive, res, 400,
                             "tick the box that says to delete the run: nothing was deleted");
    }
    if (id != 0) status = store_delete_run(archive->store, id, RUN_DELETED_FOR_GOOD, &error);
    done = "run " + std::to_string(id) + " deleted";
    next = HIDDEN_RUNS_PATH;
  } else {
    MarkKind kind;
    const std::string who = field("name").empty() ? "administrator" : field("name");
    const std::string note = field("note");
    if (!read_mark_kind(action.substr(MARKS_PREFIX.size(),
                                      action.size() - MARKS_PREFIX.size() - CLEAR_SUFFIX.size()),
                        &kind) ||
        who.size() > 64 || note.size() > 500) {
      return send_page_error(archive, res, 400, "no such mark, or a name or note too long");
    }
    if (id != 0) {
      status = store_clear_mark(archive->store, id, kind, valid_utf8(who), archive->now(),
                                valid_utf8(note), &error);
    }
    done = std::string(mark_kind_name(kind)) + " mark of run " + std::to_string(id) +
           " cleared by " + valid_utf8(who);
  }
  if (status != STORE_OK)
    return send_store_failure(res, status, error, page_refusal(archive), "no such run or mark");
  note_action(res, done + " (page)");
  res.status = 303;
  std::string location;
  site_address(&location, page_frame(archive->public_url), next);
  res.set_header("Location", location);
}

void about(Archive* archive, const httplib::Request&, httplib::Response& res) {
  send_page(res, about_page(page_frame(archive->public_url)));
}

void static_route(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  const StaticFile* file = static_file(req.path);
  if (file == nullptr) return send_page_error(archive, res, 404, "no such file");
  res.set_header("Cache-Control", STATIC_CACHE);
  res.set_content(file->body.data(), file->body.size(), file->content_type);
}
}  // namespace

void setup_pages(httplib::Server* server, Archive* archive) {
  const auto route = [archive](ArchiveHandler handler) { return archive_route(archive, handler); };
  server->Get("/", route(leaderboard));
  server->Get("/runs.csv", route(runs_csv));
  server->Get("/runs/([0-9]+)", route(run));
  server->Get("/compare", route(compare));
  server->Get("/machine", route(machine));
  server->Get(ABOUT_PATH, route(about));
  server->Get(HIDDEN_RUNS_PATH, route(hidden_runs));
  server->Get(MARKED_RUNS_PATH, route(marked_runs));
  server->Get("/admin/runs/([0-9]+)", route(admin_run));
  server->Post("/admin/runs/([0-9]+)/(hide|show|delete|marks/[a-z_]+/clear)", route(admin_change));
  server->Get("/static/[a-z.]+", route(static_route));
  server->Get("/favicon.ico", route(static_route));
}

void send_page_error(const Archive* archive, httplib::Response& res, int status,
                     const std::string& reason) {
  res.status = status;
  res.set_content(error_page(page_frame(archive->public_url), status, reason), HTML_TYPE);
}

RefusalWriter page_refusal(const Archive* archive) {
  return [archive](httplib::Response& res, int status, const std::string& reason) {
    send_page_error(archive, res, status, reason);
  };
}
