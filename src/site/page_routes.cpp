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
  if (!read_list_query(params, &view.query, &reason))
    return send_page_error(archive, res, 400, reason);
  const StoreStatus status =
      store_list_runs(archive->store, &view.query, &view.runs, &view.total, &reason);
  if (status != STORE_OK)
    return send_store_failure(res, status, reason, page_refusal(archive), "no such run");
  view.archive_url = archive->public_url;
  send_page(res, leaderboard_page(page_frame(archive->public_url), view));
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
  server->Get("/runs/([0-9]+)", route(run));
  server->Get("/compare", route(compare));
  server->Get("/machine", route(machine));
  server->Get(ABOUT_PATH, route(about));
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
