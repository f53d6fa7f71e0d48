// The upload's HTTP exchange through libcurl.
#include "curl_post.h"

#include <curl/curl.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "machine_facts.h"

namespace {
// Runs one HTTP exchange per call on a libcurl handle of its own, so no state passes from one call
// to the next. post_with_curl builds the header list, set_options ties request, reply and error
// buffer to the handle, and keep_body gathers the body while curl_easy_perform runs. The status,
// Retry-After and redirect target are read off the handle afterwards, before it is freed. libcurl
// holds the body, the header list, the reply and the error buffer by pointer, so they must outlive
// the transfer.
constexpr const char* USER_AGENT = "vant-submit/" VANT_VERSION;

// libcurl's write callback: keeps the body up to MOST_REPLY_BYTES; a byte more ends the
// transfer (returning less than given makes libcurl stop with CURLE_WRITE_ERROR).
size_t keep_body(char* data, size_t size, size_t count, void* user) {
  auto* reply = static_cast<HttpReply*>(user);
  const size_t length = size * count;
  // Cannot wrap below zero, as no append takes the body past the limit. With 65,000 bytes held and
  // 1,000 arriving, room is 536: those are kept and the transfer ends.
  const size_t room = MOST_REPLY_BYTES - reply->body.size();
  reply->body.append(data, std::min(length, room));
  if (length > room) {
    reply->too_large = true;
    return 0;
  }
  return length;
}

// The value of header name in the last response, or empty.
std::string header_value(CURL* curl, const char* name) {
  curl_header* header = nullptr;
  // Index 0 takes the first header of that name. The value belongs to the handle, so it is
  // returned as a copy.
  if (curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return "";
  return header->value;
}

void set_options(CURL* curl, const PostRequest& request, curl_slist* headers, HttpReply* reply,
                 char* error_text) {
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // a POST is never sent on elsewhere
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  const long timeout_ms = 1000L * request.timeout_seconds;
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
  // A 5 s timeout also limits connecting to 5 s; one of 120 s leaves it at 15 s.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   std::min(timeout_ms, 1000L * CONNECT_TIMEOUT_SECONDS));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, USER_AGENT);
  if (request.withdraw) {
    // Changes only the method word of libcurl's default GET, which has no body; request.body is
    // ignored.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
  } else {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    // The explicit size lets a body with NUL bytes go out whole.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!request.token.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BEARER);
    curl_easy_setopt(curl, CURLOPT_XOAUTH2_BEARER, request.token.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, reply);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
}
}  // namespace

void post_with_curl(const PostRequest& request, HttpReply* reply) {
  *reply = HttpReply{};
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    reply->failure = "libcurl could not start";
    return;
  }
  curl_slist* headers = nullptr;
  // "Expect:" drops libcurl's wait for a 100 Continue before a large body. The file goes as
  // bytes: the archive refuses the types a web form sends.
  for (const char* header :
       {"Content-Type: application/octet-stream", "Accept: application/json", "Expect:"}) {
    headers = curl_slist_append(headers, header);
  }
  if (!request.machine_facts.empty()) {  // ASCII JSON on one line, as a header's value must be
    const std::string facts = std::string(MACHINE_FACTS_HEADER) + ": " + request.machine_facts;
    headers = curl_slist_append(headers, facts.c_str());
  }
  char error_text[CURL_ERROR_SIZE] = "";
  set_options(curl, request, headers, reply, error_text);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (code == CURLE_OK || (reply->too_large && status != 0)) {
    reply->reached = true;
    reply->status = static_cast<int32_t>(status);
    reply->retry_after = header_value(curl, "Retry-After");
    const char* location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    if (location != nullptr) reply->location = location;
  } else {
    reply->failure = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
