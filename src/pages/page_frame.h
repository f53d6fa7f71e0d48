// What every page shares: where the site lives, the document's head, the header bar, the footer.
#ifndef VANT_PAGES_PAGE_FRAME_H
#define VANT_PAGES_PAGE_FRAME_H

#include <string>
#include <string_view>

/*
** Where the pages are served. Behind a proxy that publishes the archive under a path (started
** with --public-url https://host/archive/), a request arrives here with that path already taken
** off (GET /runs/1 for https://host/archive/runs/1), yet every address a page writes must carry
** it. base is that path, "/archive" (never a final /), or empty at the root of a site. Every
** page takes the frame and writes each of its own addresses (links, stylesheet, script, icon,
** forms' actions) with site_address, never as a literal.
*/
struct PageFrame {
  std::string base;
};

// The frame of pages published at public_url (http[s]://HOST[:PORT][/PATH], no final /): its
// path, without any query or fragment.
PageFrame page_frame(std::string_view public_url);

// Appends the site's address of path (which begins with /, its query values already
// percent-encoded) under frame's base, escaped as attribute content: "/archive/runs/1".
void site_address(std::string* out, const PageFrame& frame, std::string_view path);

// The archive's own files that every page names: one stylesheet, one script, one icon.
constexpr const char* STYLESHEET_PATH = "/static/archive.css";
constexpr const char* SCRIPT_PATH = "/static/archive.js";
constexpr const char* ICON_PATH = "/static/favicon.svg";

// Appends the doctype, head (title escaped, then " · VANT results archive") and the header bar,
// and opens <main>.
void begin_page(std::string* out, const PageFrame& frame, std::string_view title);

// Appends the trail from the leaderboard to the page named here (plain text, no markup).
void crumbs(std::string* out, const PageFrame& frame, std::string_view here);

// Closes <main> and appends the footer and the document's end.
void end_page(std::string* out);

#endif
