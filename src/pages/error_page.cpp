// The page of a refused or failed request.
#include "error_page.h"

#include "html_out.h"
#include "page_frame.h"

namespace {
// Builds the page for a refused or failed request. status_title names the status, with any
// unlisted one below 500 called "Refused" and the rest "Server failure"; error_page uses number
// and name as both title and heading.
const char* status_title(int status) {
  switch (status) {
    case 400:
      return "Bad request";
    case 401:
      return "Sign-in needed";
    case 404:
      return "Not found";
    case 405:
      return "Method not allowed";
    case 413:
      return "Request too large";
    case 503:
      return "Busy";
    default:
      return status < 500 ? "Refused" : "Server failure";
  }
}
}  // namespace

std::string error_page(const PageFrame& frame, int status, const std::string& reason) {
  std::string out;
  const std::string title = std::to_string(status) + " " + status_title(status);
  begin_page(&out, frame, title);
  out += "<h1>";
  out += title;
  out += "</h1>\n<p class=\"reason\">";
  // The reason may hold any characters, so it is escaped, unlike the title made of fixed words.
  html_text(&out, reason);
  out += "</p>\n<p><a href=\"";
  site_address(&out, frame, "/");
  out += "\">Back to the leaderboard</a></p>\n";
  end_page(&out, frame);
  return out;
}
