// The archive's server as a whole: its rules, the JSON API and the pages on one server.
#ifndef VANT_SERVER_SETUP_H
#define VANT_SERVER_SETUP_H

#include <httplib.h>

#include <cstdio>

#include "archive.h"
#include "server_rules.h"

/*
** Sets server's routes, the JSON API (setup_api) and the pages (setup_pages), and its rules
** (setup_server_rules): a refusal the library makes is answered as JSON under /api and as a
** page elsewhere; the server's log goes to log.
*/
void setup_server(httplib::Server* server, Archive* archive, const ServerLimits* limits, FILE* log);

#endif
