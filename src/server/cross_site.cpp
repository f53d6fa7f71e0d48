// The checks that keep a page on another site from changing the archive through a browser.
#include "cross_site.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

namespace {
constexpr const char* SUBMIT_AGENT = "vant-submit/";  // vant-submit's User-Agent begins so

// text in lower case.
std::string lowered(std::string text) {
  // Taking each character as unsigned char matters: tolower is undefined for negative values,
  // which bytes above 127 can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Whether method only reads (so a page elsewhere may have a browser send it).
bool only_reads(const std::string& method) {
  return method == "GET" || method == "HEAD" || method == "OPTIONS";
}
}  // namespace

std::string url_origin(const std::string& url) {
  const size_t scheme_end = url.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0) return {};
  const size_t host_end = url.find_first_of("/?#", scheme_end + 3);
  return lowered(url.substr(0, host_end));
}

bool from_another_site(const httplib::Request& req, const std::string& own_origin) {
  if (only_reads(req.method)) return false;
  // When this header is present it decides alone, and Origin is not looked at.
  if (req.has_header("Sec-Fetch-Site")) {
    const std::string site = lowered(req.get_header_value("Sec-Fetch-Site"));
    return site != "same-origin" && site != "none";
  }
  if (!req.has_header("Origin")) return false;
  const std::string origin = lowered(req.get_header_value("Origin"));
  if (req.get_header_value_count("Origin") > 1 || origin == "null") return true;
  if (!own_origin.empty() && origin == own_origin) return false;
  const size_t scheme_end = origin.find("://");
  const std::string host = lowered(req.get_header_value("Host"));
  const bool same_host =
      scheme_end != std::string::npos && !host.empty() && origin.substr(scheme_end + 3) == host;
  return same_host ? false : true;
}

bool sent_as_form(const httplib::Request& req) {
  // GuardedServer's pre-routing handler moves Content-Type here, so this holds only after that has
  // run.
  std::string type = lowered(req.get_header_value(DECLARED_TYPE_HEADER));
  type = type.substr(0, type.find(';'));
  // Parameters are cut first, so "text/plain ; charset=utf-8" leaves a trailing space to trim; if
  // nothing but blanks remains, npos + 1 is 0 and all is erased.
  type.erase(type.find_last_not_of(" \t") + 1);
  const bool form = type == "text/plain" || type == "application/x-www-form-urlencoded" ||
                    type == "multipart/form-data";
  return form && req.get_header_value("User-Agent").rfind(SUBMIT_AGENT, 0) != 0;
}
