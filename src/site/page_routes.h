// The archive's pages on its server: the leaderboard, a run's page, compare, a machine's runs,
// the administrator's hidden runs, and the archive's own static files.
#ifndef VANT_PAGE_ROUTES_H
#define VANT_PAGE_ROUTES_H

#include <httplib.h>

#include <string>

#include "archive.h"
#include "server_rules.h"

/*
** Sets server's routes of the pages: GET / (the leaderboard; its filters as the API's list
** takes them, an empty field meaning any; a bad value is the form again with the reason beside
** its field, status 400), /runs.csv (the same list as CSV), /runs/ID, /compare?run=ID&run=ID...,
** /machine?model=&processor=, /static/..., and the administrator's /admin/hidden (the hidden
** runs, behind HTTP Basic authentication with the token as the password; 404 on an archive
** without one). Elsewhere hidden runs are neither listed nor shown; any
** other bad request is a 400 page with the reason, an unknown run a 404 page. Every page's
** addresses carry the path of archive's public_url (page_frame): a proxy publishes the archive
** there and strips it.
*/
void setup_pages(httplib::Server* server, Archive* archive);

// Answers status with a page saying reason, its addresses under archive's public address.
void send_page_error(const Archive* archive, httplib::Response& res, int status,
                     const std::string& reason);

// The writer of archive's refusals as pages: send_page_error.
RefusalWriter page_refusal(const Archive* archive);

#endif
