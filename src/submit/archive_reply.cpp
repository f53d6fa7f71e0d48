// What an archive's reply to an upload means: stored, already there, or why not.
#include "archive_reply.h"

#include <nlohmann/json.hpp>

#include "secret.h"
#include "terminal_text.h"

namespace {
using nlohmann::json;

constexpr int32_t HTTP_OK = 200;
constexpr int32_t HTTP_CREATED = 201;

// A failed outcome carries only its reason; the url and token stay empty.
UploadOutcome failed(const std::string& reason) {
  return UploadOutcome{UPLOAD_FAILED, "", "", reason};
}

// The string member name of object, or nullptr when it has none.
const std::string* string_member(const json& object, const char* name) {
  // A body that did not parse is not an object either, so callers can pass it unchecked. The
  // pointer returned leads into object and is valid only as long as that is.
  if (!object.is_object()) return nullptr;
  const auto member = object.find(name);
  return member != object.end() && member->is_string() ? member->get_ptr<const std::string*>()
                                                       : nullptr;
}

// "; try again in N s" for a Retry-After in seconds, "; try again after DATE" for a date.
std::string retry_text(const std::string& retry_after) {
  if (retry_after.empty()) return "";
  // Digits alone count as seconds: "120" gives "; try again in 120 s". Any other character makes
  // the whole value a date, shown as it came.
  const bool seconds = retry_after.find_first_not_of("0123456789") == std::string::npos;
  return seconds ? "; try again in " + terminal_text(retry_after, SHOWN_REPLY_BYTES) + " s"
                 : "; try again after " + terminal_text(retry_after, SHOWN_REPLY_BYTES);
}

// Expects a status of 400 or more. For example, a 413 whose error is "too big" reads "refused by
// the archive (HTTP 413): too big", with the retry text appended if the reply had one.
UploadOutcome refusal(const HttpReply& reply, const json& body) {
  const std::string status = "(HTTP " + std::to_string(reply.status) + ")";
  const std::string* error = string_member(body, "error");
  const std::string why = error != nullptr
                              ? status + ": " + terminal_text(*error, SHOWN_REPLY_BYTES)
                              : status + " without saying why";
  // A status below 500 blames the request, one from 500 up the archive's own state.
  const std::string what =
      reply.status < 500 ? "refused by the archive " : "the archive could not take it ";
  return failed(what + why + retry_text(reply.retry_after));
}
}  // namespace

namespace {
constexpr int32_t HTTP_UNAUTHORIZED = 401;

/*
** Why reply is no answer at all to a request sent to endpoint: none came, it was too large, a
** redirect, or a refusal (a 401 to an upload naming the options that give its token). Empty
** when it is an answer to read.
*/
std::string no_answer(const HttpReply& reply, const std::string& endpoint, bool upload) {
  // The checks run in a fixed order: reply.status is used only once a reply is known to have come,
  // and an oversized body is turned away before anything parses it.
  if (!reply.reached) {
    return "could not reach " + terminal_text(endpoint, SHOWN_REPLY_BYTES) + ": " +
           terminal_text(reply.failure, SHOWN_REPLY_BYTES);
  }
  const std::string status = "HTTP " + std::to_string(reply.status);
  const char* request = upload ? "an upload" : "a withdrawal";
  if (reply.too_large) {
    return "the archive's reply (" + status + ") passed " + std::to_string(MOST_REPLY_BYTES) +
           " bytes, too long for an answer to " + request;
  }
  // A redirect is reported, not followed, so the user sees where it points and can correct the
  // address.
  if (reply.status >= 300 && reply.status < 400) {
    const std::string target = reply.location.empty()
                                   ? "elsewhere"
                                   : "to " + terminal_text(reply.location, SHOWN_REPLY_BYTES);
    return std::string(upload ? "not stored" : "not withdrawn") + ": the archive redirects (" +
           status + ") " + target + ", and " + request + " follows no redirect: check the address" +
           (upload ? " given with --to" : "");
  }
  // Empty means only that the reply is worth reading. A 204 passes here too, and the caller then
  // rejects it for lacking the expected members.
  if (reply.status < 400) return "";
  // With exceptions turned off, parse returns a discarded value for a body that isn't JSON, such
  // as a proxy's HTML page; refusal then says "without saying why".
  const std::string refused = refusal(reply, json::parse(reply.body, nullptr, false)).reason;
  // The token hint is for uploads alone; a 401 to a withdrawal gives the plain refusal.
  return upload && reply.status == HTTP_UNAUTHORIZED
             ? refused + "; give the archive's upload token with --token-file FILE (or " +
                   UPLOAD_TOKEN_VARIABLE + ")"
             : refused;
}
}  // namespace

// Success needs both the right status and the members that go with it: 201 with url and
// withdraw_token, or 200 with url and duplicate. Anything else becomes a failure with a reason, so
// a stray 200 from some other server is not taken for a stored run.
UploadOutcome read_reply(const HttpReply& reply, const std::string& endpoint) {
  const std::string unanswered = no_answer(reply, endpoint, true);
  if (!unanswered.empty()) return failed(unanswered);
  const std::string status = "HTTP " + std::to_string(reply.status);
  const json body = json::parse(reply.body, nullptr, false);
  const std::string* url = string_member(body, "url");
  if (reply.status == HTTP_CREATED) {
    const std::string* token = string_member(body, "withdraw_token");
    // Both are required: without the token the sender would be told of a stored run but not given
    // the means to withdraw it.
    if (url != nullptr && token != nullptr) {
      return UploadOutcome{UPLOAD_STORED, terminal_text(*url, SHOWN_REPLY_BYTES),
                           terminal_text(*token, SHOWN_REPLY_BYTES), ""};
    }
    return failed("the archive answered " + status + " without the run's url and withdraw_token");
  }
  if (reply.status == HTTP_OK) {
    // find is called only on an object, and end() stands for "absent" otherwise, so the iterator
    // is tested before it is dereferenced. The comparison wants the JSON boolean: "true" in quotes
    // or the number 1 does not match.
    const auto duplicate = body.is_object() ? body.find("duplicate") : body.end();
    if (url != nullptr && duplicate != body.end() && *duplicate == true) {
      return UploadOutcome{UPLOAD_DUPLICATE, terminal_text(*url, SHOWN_REPLY_BYTES), "", ""};
    }
    return failed("the archive answered " + status + " without the run's url and duplicate: true");
  }
  return failed("the archive answered " + status + ", which is no answer to an upload");
}

// Returns the reason for failure, so an empty string means the run was withdrawn.
std::string read_withdraw_reply(const HttpReply& reply, const std::string& endpoint) {
  std::string unanswered = no_answer(reply, endpoint, false);
  if (!unanswered.empty()) return unanswered;
  const json body = json::parse(reply.body, nullptr, false);
  const auto deleted = body.is_object() ? body.find("deleted") : body.end();
  // As with duplicate above, only a boolean true counts, and only with status 200; a 200 whose
  // deleted is false falls through to the message below.
  if (reply.status == HTTP_OK && deleted != body.end() && *deleted == true) return "";
  return "the archive answered HTTP " + std::to_string(reply.status) +
         " without \"deleted\": true, which is no answer to a withdrawal";
}
