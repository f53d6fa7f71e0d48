// What every page shares: the document's head, the header bar and the footer.
#ifndef VANT_PAGES_PAGE_FRAME_H
#define VANT_PAGES_PAGE_FRAME_H

#include <string>
#include <string_view>

// The archive's own files that every page names: one stylesheet, one script, one icon.
constexpr const char* STYLESHEET_PATH = "/static/archive.css";
constexpr const char* SCRIPT_PATH = "/static/archive.js";
constexpr const char* ICON_PATH = "/static/favicon.svg";
// The page that explains the figures, the groups, the marks and what the archive checks.
constexpr const char* ABOUT_PATH = "/about";

// Appends the address of ABOUT_PATH at the section named (no section: the page's top). Every link
// to it is written here, so the page moves with one change.
void about_address(std::string* out, std::string_view section);

// Appends the doctype, head (title escaped, then " · VANT results archive") and the header bar,
// and opens <main>.
void begin_page(std::string* out, std::string_view title);

// Closes <main> and appends the footer (what the archive checks of every run and what it takes as
// sent, with a link to the page that explains it) and the document's end.
void end_page(std::string* out);

#endif
