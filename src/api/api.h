// The archive's JSON API: its routes on a cpp-httplib server.
#ifndef VANT_API_H
#define VANT_API_H

#include <httplib.h>

#include <string>

#include "archive.h"

/*
** Sets server's routes of the JSON API: POST, GET and DELETE on /api/runs... and the
** administrator's /api/admin/..., each refusal with a JSON error body.
*/
void setup_api(httplib::Server* server, Archive* archive);

// Answers status with {"error": message}.
void send_api_error(httplib::Response& res, int status, const std::string& message);

#endif
