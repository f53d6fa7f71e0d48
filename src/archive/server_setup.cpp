// The server's limits, common headers, routes, refusals and log, wired in one place.
#include "server_setup.h"

#include <mutex>
#include <string>

#include "api.h"
#include "page_routes.h"

namespace {
constexpr size_t MOST_LOGGED_PATH = 200;  // bytes of a path in the log, control bytes as '?'

bool is_api_path(const std::string& path) {
  return path == "/api" || path.rfind("/api/", 0) == 0;
}

// What a refusal the library made says.
const char* refusal_reason(int status) {
  return status == 413   ? "the request body is larger than this archive takes"
         : status == 404 ? "no such address"
         : status == 405 ? "method not allowed here"
         : status < 500  ? "malformed request"
                         : "the server failed";
}
}  // namespace

void setup_server(httplib::Server* server, Archive* archive, const ServerLimits* limits,
                  FILE* log) {
  server->set_payload_max_length(archive->max_upload);
  server->set_read_timeout(limits->read_timeout_s);
  server->set_write_timeout(limits->write_timeout_s);
  server->set_keep_alive_timeout(limits->keep_alive_s);
  server->set_tcp_nodelay(true);  // a response's header and body leave at once, never 40 ms apart
  server->set_default_headers({{"Content-Security-Policy", CONTENT_SECURITY_POLICY},
                               {"X-Content-Type-Options", "nosniff"},
                               {"Referrer-Policy", "same-origin"}});
  setup_api(server, archive);
  setup_pages(server, archive);

  // Every refusal says why: those of the library have no body of their own.
  const httplib::Server::HandlerWithResponse fill_refusal = [](const httplib::Request& req,
                                                               httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    if (is_api_path(req.path)) {
      send_api_error(res, res.status, refusal_reason(res.status));
    } else {
      send_page_error(res, res.status, refusal_reason(res.status));
    }
    return httplib::Server::HandlerResponse::Handled;
  };
  server->set_error_handler(fill_refusal);
  server->set_logger([log](const httplib::Request& req, const httplib::Response& res) {
    static std::mutex log_mutex;
    std::string path = req.path.substr(0, MOST_LOGGED_PATH);
    for (char& c : path) {
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
    }
    std::lock_guard<std::mutex> lock(log_mutex);
    std::fprintf(log, "%s %s %s %d\n", req.remote_addr.c_str(), req.method.c_str(), path.c_str(),
                 res.status);
    std::fflush(log);
  });
}
