// The routes of the pages: each reads its request, asks the store, and hands records to a page.
#include "page_routes.h"

#include <algorithm>

#include "about_page.h"
#include "compare_page.h"
#include "error_page.h"
#include "leaderboard_page.h"
#include "machine_page.h"
#include "page_frame.h"
#include "page_views.h"
#include "query_values.h"
#include "run_page.h"
#include "runs_table.h"
#include "static_files.h"
#include "stored_run.h"

namespace {
constexpr const char* HTML_TYPE = "text/html; charset=utf-8";
constexpr int64_t MACHINE_RUNS_SHOWN = 500;
constexpr size_t MOST_MACHINE_TEXT = 1100;  // bytes of a model or processor: a trailer's longest
constexpr const char* STATIC_CACHE = "public, max-age=3600";

void send_page(httplib::Response& res, const std::string& page) {
  res.status = 200;
  res.set_content(page, HTML_TYPE);
}

void leaderboard(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  std::multimap<std::string, std::string> params;
  for (const auto& [name, value] : req.params) {
    if (!value.empty()) params.emplace(name, value);  // a form's empty field: any
  }
  LeaderboardView view{};
  std::string reason;
  if (!read_list_query(params, &view.query, &reason)) return send_page_error(res, 400, reason);
  const StoreStatus status =
      store_list_runs(archive->store, &view.query, &view.runs, &view.total, &reason);
  if (status != STORE_OK)
    return send_store_failure(res, status, reason, send_page_error, "no such run");
  view.archive_url = archive->public_url;
  send_page(res, leaderboard_page(view));
}

// The public run id, its view filled; false after answering 404 or 500.
bool fetch_view(Archive* archive, int64_t id, httplib::Response& res, RunView* view) {
  StoredRun run;
  if (!fetch_run(archive, id, false, res, send_page_error, "no run " + std::to_string(id) + " here",
                 &run)) {
    return false;
  }
  *view = run_view(run);
  return true;
}

void run(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  RunView view;
  const int64_t id = read_run_id(req.matches[1]);
  if (id == 0) return send_page_error(res, 404, "no such run");
  if (fetch_view(archive, id, res, &view)) send_page(res, run_page(view));
}

void compare(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  std::vector<int64_t> ids;
  for (const auto& [name, value] : req.params) {
    if (name != "run")
      return send_page_error(res, 400, "unknown parameter \"" + name.substr(0, 40) + "\"");
    const int64_t id = read_run_id(value);
    if (id == 0) return send_page_error(res, 400, "bad value for run");
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  if (ids.size() < COMPARE_FEWEST || ids.size() > COMPARE_MOST) {
    return send_page_error(
        res, 400,
        "choose two to eight runs to compare (" + std::to_string(ids.size()) + " chosen)");
  }
  std::vector<RunView> views(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    if (!fetch_view(archive, ids[i], res, &views[i])) return;
  }
  send_page(res, compare_page(views));
}

void machine(Archive* archive, const httplib::Request& req, httplib::Response& res) {
  MachineView view{};
  bool model = false;
  bool processor = false;
  for (const auto& [name, value] : req.params) {
    const bool is_model = name == "model";
    if (!is_model && name != "processor") {
      return send_page_error(res, 400, "unknown parameter \"" + name.substr(0, 40) + "\"");
    }
    if ((is_model ? model : processor) || !is_filter_text(value, MOST_MACHINE_TEXT)) {
      return send_page_error(res, 400, "bad value for " + name);
    }
    (is_model ? model : processor) = true;
    (is_model ? view.model : view.processor) = value;
  }
  if (!model || !processor) return send_page_error(res, 400, "a machine needs model and processor");
  std::string error;
  const StoreStatus status = store_machine_runs(archive->store, view.model, view.processor,
                                                MACHINE_RUNS_SHOWN, &view.runs, &view.more, &error);
  if (status != STORE_OK)
    return send_store_failure(res, status, error, send_page_error, "no such run");
  if (view.runs.empty()) return send_page_error(res, 404, "no runs of this machine here");
  std::reverse(view.runs.begin(), view.runs.end());  // oldest first
  send_page(res, machine_page(view));
}

void about(const httplib::Request&, httplib::Response& res) {
  send_page(res, about_page());
}

void static_route(const httplib::Request& req, httplib::Response& res) {
  const StaticFile* file = static_file(req.path);
  if (file == nullptr) return send_page_error(res, 404, "no such file");
  res.set_header("Cache-Control", STATIC_CACHE);
  res.set_content(file->body.data(), file->body.size(), file->content_type);
}
}  // namespace

void setup_pages(httplib::Server* server, Archive* archive) {
  const auto route = [archive](ArchiveHandler handler) { return archive_route(archive, handler); };
  server->Get("/", route(leaderboard));
  server->Get("/runs/([0-9]+)", route(run));
  server->Get("/compare", route(compare));
  server->Get("/machine", route(machine));
  server->Get(ABOUT_PATH, about);
  server->Get("/static/[a-z.]+", static_route);
  server->Get("/favicon.ico", static_route);
}

void send_page_error(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(error_page(status, reason), HTML_TYPE);
}
