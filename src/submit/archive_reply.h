// What an archive's reply to an upload means: stored, already there, or why not.
#ifndef VANT_SUBMIT_ARCHIVE_REPLY_H
#define VANT_SUBMIT_ARCHIVE_REPLY_H

#include <cstddef>
#include <string>

#include "http_exchange.h"

// The most bytes of any one text from the archive (an address, a token, a reason) shown; one
// line of a reason fits many times over, and a longer text is cut and marked "...".
constexpr size_t SHOWN_REPLY_BYTES = 500;

enum UploadResult { UPLOAD_STORED, UPLOAD_DUPLICATE, UPLOAD_FAILED };

// Every text here is safe to print as it is (see terminal_text).
struct UploadOutcome {
  UploadResult result;
  std::string address;  // the run's page on the archive, stored or already there
  std::string token;    // the withdraw token of a newly stored run
  std::string reason;   // why it failed, one line
};

/*
** Reads the reply to an upload sent to endpoint. 201 with the strings "url" and
** "withdraw_token" is a stored run; 200 with the string "url" and "duplicate": true one already
** there. A 4xx or 5xx is a refusal with the reply's "error" string as the reason when it has one
** (and the wait a Retry-After asks for; a 401 names --token-file); a 3xx a redirect, which an
*upload does not follow; no
** reply at all names endpoint and the failure. Anything else is a reply not understood. The
** body is JSON read strictly (a parse error is no reply understood, never an exception).
*/
UploadOutcome read_reply(const HttpReply& reply, const std::string& endpoint);

/*
** Reads the reply to a withdrawal sent to endpoint: empty when it is 200 with "deleted": true,
** else why the run was not withdrawn (no reply, a redirect, a refusal with its "error" string,
** or a reply not understood), in read_reply's words.
*/
std::string read_withdraw_reply(const HttpReply& reply, const std::string& endpoint);

#endif
