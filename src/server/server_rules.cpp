// The server's limits, common headers, refusals and log, set in one place.
#include "server_rules.h"

#include <algorithm>
#include <utility>

#include "cross_site.h"
#include "deadline_stream.h"
#include "log_line.h"

namespace {
constexpr size_t MOST_LOGGED_PATH = 200;     // bytes of a path in the log
constexpr size_t MOST_LOGGED_REASON = 1000;  // bytes of a failure's reason, a file's path in it

// Text as the log shows it: its first most bytes, any control or non-ASCII byte as '?', so
// that no line is broken or forged by what a request or a database said.
std::string logged_text(const std::string& text, size_t most) {
  std::string shown = text.substr(0, most);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  }
  return shown;
}

// The methods a route may take: those the library routes (HEAD goes to GET's routes).
constexpr const char* ROUTED_METHODS[] = {"GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"};

bool is_api_path(const std::string& path) {
  return path == "/api" || path.rfind("/api/", 0) == 0;
}

// What a refusal the library made says.
const char* refusal_reason(int status) {
  return status == 413   ? "the request body is larger than this archive takes"
         : status == 404 ? "no such address"
         : status == 405 ? "method not allowed here"
         : status == 403 ? CROSS_SITE_REASON
         : status < 500  ? "malformed request"
                         : "the server failed";
}
}  // namespace

void add_route(httplib::Server* server, const std::string& method, const std::string& pattern,
               httplib::Server::Handler handler) {
  if (method == "GET") {
    server->Get(pattern, std::move(handler));
  } else if (method == "POST") {
    server->Post(pattern, std::move(handler));
  } else if (method == "PUT") {
    server->Put(pattern, std::move(handler));
  } else if (method == "DELETE") {
    server->Delete(pattern, std::move(handler));
  } else if (method == "PATCH") {
    server->Patch(pattern, std::move(handler));
  } else {
    server->Options(pattern, std::move(handler));
  }
}

void refuse_other_methods(httplib::Server* server, const std::string& pattern,
                          const std::vector<std::string>& taken, const RefusalWriter& write) {
  std::string allow;
  for (const std::string& method : taken) {
    allow.append(allow.empty() ? "" : ", ").append(method);
    if (method == "GET") allow.append(", HEAD");
  }
  for (const char* method : ROUTED_METHODS) {
    if (std::find(taken.begin(), taken.end(), method) != taken.end()) continue;
    add_route(server, method, pattern,
              [allow, write](const httplib::Request&, httplib::Response& res) {
                res.set_header("Allow", allow);
                write(res, 405, "this address takes " + allow + " only");
              });
  }
}

void note_failure(httplib::Response& res, const std::string& reason) {
  // The library of this version never sends a response's reason phrase: the field is ours.
  res.reason = reason;
}

void note_action(httplib::Response& res, const std::string& action) {
  res.reason = action;
}

void setup_server_rules(httplib::Server* server, const ServerLimits* limits, size_t max_upload,
                        const RefusalWriters& writers, FILE* log) {
  server->set_payload_max_length(max_upload);
  server->set_read_timeout(limits->read_timeout_s);
  server->set_write_timeout(limits->write_timeout_s);
  server->set_keep_alive_timeout(limits->keep_alive_s);
  server->set_tcp_nodelay(true);  // a response's header and body leave at once, never 40 ms apart
  server->set_default_headers({{"Content-Security-Policy", CONTENT_SECURITY_POLICY},
                               {"X-Content-Type-Options", "nosniff"},
                               {"Referrer-Policy", "same-origin"}});

  // Every refusal says why: those of the library have no body of their own.
  const httplib::Server::HandlerWithResponse fill_refusal = [writers](const httplib::Request& req,
                                                                      httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    if (res.status == 400 && request_body_cut()) res.status = 413;  // read up to the limit
    const RefusalWriter write = is_api_path(req.path) ? writers.api_refusal : writers.page_refusal;
    write(res, res.status, refusal_reason(res.status));
    return httplib::Server::HandlerResponse::Handled;
  };
  server->set_error_handler(fill_refusal);
  server->set_logger([log](const httplib::Request& req, const httplib::Response& res) {
    std::string line = req.remote_addr + " " + req.method + " " +
                       logged_text(req.path, MOST_LOGGED_PATH) + " " + std::to_string(res.status);
    if (!res.reason.empty()) {
      line.append(" ").append(logged_text(res.reason, MOST_LOGGED_REASON));
    }
    write_log_line(log, line);
  });
}
