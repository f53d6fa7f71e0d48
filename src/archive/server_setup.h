// The archive's server as a whole: limits, the headers of every response, the API and the
// pages, an answer to every refusal, the log.
#ifndef VANT_SERVER_SETUP_H
#define VANT_SERVER_SETUP_H

#include <httplib.h>

#include <cstdint>
#include <cstdio>

#include "archive.h"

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

/*
** Sets server's limits and routes: the JSON API (setup_api) and the pages (setup_pages); on
** every response the Content-Security-Policy above, nosniff and a same-origin referrer; a
** refusal the library makes itself (a malformed request, a body too large, no such address)
** answered as JSON under /api and as a page elsewhere; and one log line per request on log
** (client, method, path, status; never a header or a token).
*/
void setup_server(httplib::Server* server, Archive* archive, const ServerLimits* limits, FILE* log);

#endif
