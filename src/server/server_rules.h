// The rules every response of the archive's server meets: limits, common headers, a body for
// every refusal the library makes itself, and one log line per request.
#ifndef VANT_SERVER_RULES_H
#define VANT_SERVER_RULES_H

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The server's limits on requests (its connections have their own: guarded_server.h).
struct ServerLimits {
  int32_t read_timeout_s;   // between two reads of a request, and for its whole header
  int32_t write_timeout_s;  // between two writes of a response
  int32_t keep_alive_s;     // an idle connection is closed after this
};

// What every response allows a browser: nothing from elsewhere, script and style only from the
// archive's own files (no inline script or style), forms sent only to the archive.
constexpr const char* CONTENT_SECURITY_POLICY =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

// Answers res with status and a body saying reason, in the manner of one part of the server.
using RefusalWriter =
    std::function<void(httplib::Response& res, int status, const std::string& reason)>;

// The writers of refusals: api_refusal under /api, page_refusal elsewhere.
struct RefusalWriters {
  RefusalWriter api_refusal;
  RefusalWriter page_refusal;
};

/*
** Sets server's limits (bodies up to max_upload bytes); on every response the
** Content-Security-Policy above, nosniff and a same-origin referrer; a refusal the library makes
** itself (a malformed request, a body too large, no such address) answered by writers with its
** reason; and one log line per request on log (time, client, method, path, status, and for a
** status of 500 or more the reason note_failure gave, for an administrator's change what
** note_action gave; never a token).
*/
void setup_server_rules(httplib::Server* server, const ServerLimits* limits, size_t max_upload,
                        const RefusalWriters& writers, FILE* log);

/*
** Adds handler to server's routes for method ("GET", "POST", "PUT", "DELETE", "PATCH" or
** "OPTIONS"; a GET route answers HEAD too) on the path pattern.
*/
void add_route(httplib::Server* server, const std::string& method, const std::string& pattern,
               httplib::Server::Handler handler);

/*
** Answers every other method on the path pattern than those taken (names as add_route takes
** them) with 405 and an Allow header naming the methods taken, its reason written by write.
** Called after the path's own routes.
*/
void refuse_other_methods(httplib::Server* server, const std::string& pattern,
                          const std::vector<std::string>& taken, const RefusalWriter& write);

/*
** Keeps reason, the cause of res's failure (a store's own error, never a person's answer or a
** token), for the request's log line only: the answer never carries it.
*/
void note_failure(httplib::Response& res, const std::string& reason);

// Keeps action, what an administrator's request changed and who made it, for its log line only.
void note_action(httplib::Response& res, const std::string& action);

#endif
