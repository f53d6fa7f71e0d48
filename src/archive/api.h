// The archive's HTTP interface: the routes of the JSON API on a cpp-httplib server.
#ifndef VANT_API_H
#define VANT_API_H

#include <httplib.h>

#include <cstdint>
#include <cstdio>

#include "archive.h"

// The server's limits on requests (its connections have their own: guarded_server.h).
struct ServerLimits {
  int32_t read_timeout_s;   // between two reads of a request
  int32_t write_timeout_s;  // between two writes of a response
  int32_t keep_alive_s;     // an idle connection is closed after this
};

/*
** Sets server's routes and limits: POST, GET and DELETE on /api/runs..., the administrator's
** /api/admin/..., a JSON error body for every refusal, and one log line per request on log
** (method, path, status; never a header or a token).
*/
void setup_api(httplib::Server* server, Archive* archive, const ServerLimits* limits, FILE* log);

#endif
