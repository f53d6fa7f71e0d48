// The routes of the pages: each reads its request, asks the store, and hands records to a page.
#include "page_routes.h"

#include <algorithm>

#include "about_page.h"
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
#include "static_files.h"
#include "stored_run.h"

namespace {
constexpr const char* HTML_TYPE = "text/html; charset=utf-8";
constexpr int64_t MACHINE_RUNS_SHOWN = 500;
constexpr size_t MOST_MACHINE_TEXT = 1100;  // bytes of a model or processor: a trailer's longest
constexpr const char* STATIC_CACHE = "public, max-age=3600";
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
      refused->push_back(
          {r.name, r.reason, r.allowed, req.get_param_value(r.name.c_str()), r.repeated});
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

// The public run id, its view filled (where it stands too, when with_standing); false after
// answering 404 or 500.
bool fetch_view(Archive* archive, int64_t id, bool with_standing, httplib::Response& res,
                RunView* view) {
  StoredRun run;
  const std::string not_found = "no run " + std::to_string(id) + " here";
  if (!fetch_run(archive, id, false, res, page_refusal(archive), not_found, &run) ||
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
** The administrator's page of hidden runs, taking the list's parameters. A link cannot carry the
** API's Bearer header, so the administrator signs in with HTTP Basic authentication: any user
** name, the token as the password. Without them, 401 with ADMIN_CHALLENGE and a page that says
** only what it needs; on an archive without an administrator's token, the 404 of an unknown
** address. No cache keeps it, no search engine indexes it.
*/
void hidden_runs(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  if (archive->admin_token_hash.empty()) {
    res.status = 404;  // its body the one every unknown address gets from the server's rules
    return;
  }
  res.set_header("Cache-Control", "no-store");
  res.set_header("X-Robots-Tag", "noindex");
  const std::string password = basic_password(req.get_header_value("Authorization"));
  if (!token_matches(password, archive->admin_token_hash)) {
    res.set_header("WWW-Authenticate", ADMIN_CHALLENGE);
    return send_page_error(archive, res, 401,
                           "this page is the administrator's: sign in with any user name and "
                           "the administrator's token as the password");
  }
  HiddenRunsView view{};
  if (!list_runs(archive, req, true, &view.query, &view.runs, &view.total, nullptr, res)) return;
  view.archive_url = archive->public_url;
  send_page(res, hidden_page(page_frame(archive->public_url), view));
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
