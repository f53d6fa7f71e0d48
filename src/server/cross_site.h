// Requests a page on another site makes a browser send: refused where they would change things.
#ifndef VANT_CROSS_SITE_H
#define VANT_CROSS_SITE_H

#include <httplib.h>

#include <string>

// The header the server keeps a request's Content-Type under, so that the library parses no
// body as a form; any such header a client sends is replaced.
constexpr const char* DECLARED_TYPE_HEADER = "Vant-Declared-Type";

// What the answer to a request from_another_site says.
constexpr const char* CROSS_SITE_REASON = "a page on another site may not change this archive";

/*
** Whether req may not change anything here: a request other than GET, HEAD or
** OPTIONS that a browser sent from another site, as its Sec-Fetch-Site says (anything but
** same-origin or none), or else its Origin ("null" or one that is neither own_origin, the
** archive's public scheme://host[:port], nor the scheme and the Host the request came to). A
** request with neither header comes from no browser of the last years, and is let through.
*/
bool from_another_site(const httplib::Request& req, const std::string& own_origin);

/*
** Whether req's body was declared as a type an HTML form sends (text/plain,
** application/x-www-form-urlencoded, multipart/form-data: what a page on any site may have a
** browser send, unasked and without its Origin in older ones), by another client than
** vant-submit, whose User-Agent no form can set and whose older releases send text/plain.
*/
bool sent_as_form(const httplib::Request& req);

// The origin of url (scheme://host[:port], lower case, without its path), or empty.
std::string url_origin(const std::string& url);

#endif
