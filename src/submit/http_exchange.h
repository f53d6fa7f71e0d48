// One upload over HTTP as records: what is sent and what came back, and the function that sends.
#ifndef VANT_SUBMIT_HTTP_EXCHANGE_H
#define VANT_SUBMIT_HTTP_EXCHANGE_H

#include <cstddef>
#include <cstdint>
#include <string>

// An archive answers an upload with a small JSON object; a reply past 64 KiB is no such answer
// and is cut off rather than kept in memory.
constexpr size_t MOST_REPLY_BYTES = 64 * 1024;

struct PostRequest {
  std::string url;            // the upload address, http:// or https://
  std::string body;           // sent as it is
  std::string token;          // sent as "Authorization: Bearer TOKEN" unless empty
  int32_t timeout_seconds;    // for the whole exchange, connecting included
  std::string machine_facts;  // the Vant-Machine-Facts header's value; empty: no such header
  bool withdraw;              // a DELETE of url without a body, not a POST
};

struct HttpReply {
  bool reached;    // an HTTP status came back; else failure says why not
  bool too_large;  // the body passed MOST_REPLY_BYTES: body holds only its start
  int32_t status;  // the HTTP status
  std::string body;
  std::string retry_after;  // the Retry-After header as sent, or empty
  std::string location;     // where a redirect points, or empty
  std::string failure;      // why no reply came (the HTTP library's own words)
};

// Sends request (a POST, or a DELETE to withdraw) and fills *reply. Never follows a redirect and
// never waits past the timeout.
using PostFn = void (*)(const PostRequest& request, HttpReply* reply);

#endif
