// A request head's strict framing: each leniency a proxy and the library could read apart is
// refused with its reason, and the heads clients send pass.
#include "request_head.h"

#include <gtest/gtest.h>

#include <string>

// Feeds raw request heads to check_request_head, comparing both the status and the exact reason it
// gives, and separately checks where head_length finds the end of a head. Both functions are
// called directly, with no server or socket between. As the reason is compared in full, the table
// also fixes which check speaks first: a request line that ends in a bare LF is refused for its
// line end, not for its shape, and a tab in the target counts as a control byte.
TEST(RequestHead, RefusesEveryLooseFraming) {
  // Sound by itself, so a refusal of a case built on it comes from the header lines that follow.
  const std::string line = "POST /api/runs HTTP/1.1\r\n";
  const struct {
    // A std::string rather than a C string because one case carries a zero byte: its literal is
    // given the length 12 (six bytes up to the a, the zero, the b, two CR LF pairs), without which
    // the text would stop at the zero.
    std::string head;
    const char* reason;  // null: sound
  } cases[] = {
      {line + "Host: a\r\nContent-Length: 12\r\n\r\n", nullptr},
      {line + "Host: a\r\nContent-Length:12\r\nX-Tab: a\tb\r\n\r\n", nullptr},
      {line + "Content-Length: \t12 \r\n\r\n", nullptr},  // blanks around a value
      {line + "X-Text: caf\xC3\xA9\r\n\r\n", nullptr},    // bytes beyond ASCII in a value
      {"GET / HTTP/1.1\r\n\r\n", nullptr},
      {line + "Content-Length: +1\r\n\r\n", "Content-Length is not digits only"},
      {line + "Content-Length: 1 0\r\n\r\n", "Content-Length is not digits only"},
      {line + "Content-Length: 0x10\r\n\r\n", "Content-Length is not digits only"},
      {line + "Content-Length: -1\r\n\r\n", "Content-Length is not digits only"},
      {line + "Content-Length: 1,1\r\n\r\n", "Content-Length is not digits only"},
      {line + "content-length: \r\n\r\n", "Content-Length is not digits only"},
      {line + "Transfer-Encoding : chunked\r\n\r\n",
       "a header's name is not a token followed by its colon"},
      {line + "Transfer-Encoding\t: chunked\r\n\r\n",
       "a header's name is not a token followed by its colon"},
      {line + ": x\r\n\r\n", "a header's name is not a token followed by its colon"},
      {line + "No colon here\r\n\r\n", "a header's name is not a token followed by its colon"},
      {line + "X-A: a\r\n Transfer-Encoding: chunked\r\n\r\n",
       "a header line begins with a blank (folded or empty)"},
      {line + "Transfer-Encoding:\r\n\tchunked\r\n\r\n",
       "a header line begins with a blank (folded or empty)"},
      {line + std::string("X-A: a\0b\r\n\r\n", 12), "a control byte in the request's head"},
      {line + "X-A: a\x01"
              "b\r\n\r\n",
       "a control byte in the request's head"},
      {line + "X-A: a\x7F\r\n\r\n", "a control byte in the request's head"},
      {"GET /\x01 HTTP/1.1\r\n\r\n", "a control byte in the request's head"},
      {"GET /\t HTTP/1.1\r\n\r\n", "a control byte in the request's head"},
      {line + "X-A: a\rb\r\n\r\n", "a line of the request's head ends otherwise than CR LF"},
      {line + "X-A: a\nTransfer-Encoding: chunked\r\n\r\n",
       "a line of the request's head ends otherwise than CR LF"},
      {"POST /api/runs HTTP/1.1\n\r\n\r\n",
       "a line of the request's head ends otherwise than CR LF"},
      {"\r\nGET / HTTP/1.1\r\n\r\n", "the request's head begins with an empty line"},
      {"GET /  HTTP/1.1\r\n\r\n", "the request line is not METHOD TARGET HTTP/VERSION"},
      {"GET / HTTP/1.1 \r\n\r\n", "the request line is not METHOD TARGET HTTP/VERSION"},
      {"G(T / HTTP/1.1\r\n\r\n", "the request line is not METHOD TARGET HTTP/VERSION"},
      {"GET / HTTP/11\r\n\r\n", "the request line is not METHOD TARGET HTTP/VERSION"},
      {"GET /\r\n\r\n", "the request line is not METHOD TARGET HTTP/VERSION"},
      {"#VANT results\r\n", "the request line is not METHOD TARGET HTTP/VERSION"},  // a line alone
  };
  for (const auto& c : cases) {
    const HeadCheck check = check_request_head(c.head);
    EXPECT_EQ(check.status, c.reason ? 400 : 0) << c.head;
    // EXPECT_STREQ holds two null pointers equal and a null different from any text, so a sound
    // head must also leave the reason null.
    EXPECT_STREQ(check.reason, c.reason) << c.head;
  }
}

TEST(RequestHead, FindsTheEmptyLineThatEndsAHead) {
  EXPECT_EQ(head_length("GET / HTTP/1.1\r\nHost: a\r\n\r\nbody"), 27u);
  // One LF short of the empty line: 0 means that the head has not ended yet.
  EXPECT_EQ(head_length("GET / HTTP/1.1\r\nHost: a\r\n\r"), 0u);
  EXPECT_EQ(head_length(""), 0u);
}
