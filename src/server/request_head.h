// The strict framing a request's head must have before the HTTP library reads it.
#ifndef VANT_REQUEST_HEAD_H
#define VANT_REQUEST_HEAD_H

#include <cstddef>
#include <string_view>

// The most bytes a request's head may take, its blank line included: a browser's is under 2 KB.
constexpr size_t MOST_HEAD_BYTES = 16 * 1024;

// What check_request_head found: status 0 for a sound head, else the answer's status and why.
struct HeadCheck {
  int status;
  const char* reason;
};

/*
** Checks head, a request's bytes through the empty line that ends it (or through the first
** line's LF, when that line is refused already), as RFC 9112 frames them, leniencies refused:
** its request line is METHOD TARGET HTTP/D.D, one space apart, the method a token; every line ends
*CR LF (no bare CR or LF); the request line and every
** header value hold no control byte but a tab in a value (no NUL); a header line begins with its
** name (no obs-fold, no line of blanks) and the name, a token, is followed by its colon at once;
** a Content-Length is digits only. A head a proxy in front could read otherwise than the
** library (a length of "+1", "1 0" or "0x10", "Transfer-Encoding : chunked") is answered 400.
*/
HeadCheck check_request_head(std::string_view head);

// The length of the request's first line in bytes, through its LF; 0 while it has not arrived.
size_t request_line_length(std::string_view bytes);

/*
** Whether bytes, the start of a request, hold all a head's reader waits for: the empty line
** that ends the head, a first line check_request_head refuses already, or MOST_HEAD_BYTES
** without an end.
*/
bool head_complete(std::string_view bytes);

// Where the empty line that ends a head lies in bytes: the length of the head through it, or 0
// while it has not arrived.
size_t head_length(std::string_view bytes);

#endif
