// A request head's framing checked line by line before the library parses it.
#include "request_head.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {
constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view HEAD_END = "\r\n\r\n";

constexpr HeadCheck SOUND{0, nullptr};
constexpr HeadCheck BAD_LINE_END{400, "a line of the request's head ends otherwise than CR LF"};
constexpr HeadCheck NO_REQUEST_LINE{400, "the request's head begins with an empty line"};
constexpr HeadCheck BAD_REQUEST_LINE{400, "the request line is not METHOD TARGET HTTP/VERSION"};
constexpr HeadCheck CONTROL_BYTE{400, "a control byte in the request's head"};
constexpr HeadCheck FOLDED{400, "a header line begins with a blank (folded or empty)"};
constexpr HeadCheck BAD_NAME{400, "a header's name is not a token followed by its colon"};
constexpr HeadCheck BAD_LENGTH{400, "Content-Length is not digits only"};

// A byte a header's name may hold: RFC 9110's tchar.
bool token_byte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c != 0 && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

// Whether text holds a control byte, a tab allowed where tab_allowed.
bool has_control(std::string_view text, bool tab_allowed) {
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if ((c < 0x20 && !(tab_allowed && c == '\t')) || c == 0x7F) return true;
  }
  return false;
}

// text without its leading and trailing blanks (RFC 9110's OWS: spaces and tabs).
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Checks one header line, its CR LF taken off.
HeadCheck check_header(std::string_view line) {
  if (line.front() == ' ' || line.front() == '\t') return FOLDED;
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return BAD_NAME;
  const std::string_view name = line.substr(0, colon);
  for (const char c : name) {
    if (!token_byte(static_cast<unsigned char>(c))) return BAD_NAME;
  }
  const std::string_view value = line.substr(colon + 1);
  if (has_control(value, true)) return CONTROL_BYTE;
  if (name.size() == std::strlen("Content-Length") &&
      strncasecmp(name.data(), "Content-Length", name.size()) == 0) {
    const std::string_view digits = trimmed(value);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return BAD_LENGTH;
    }
  }
  return SOUND;
}

// Checks line, a request's first line without its line end: METHOD TARGET HTTP/D.D, one space
// apart, the method a token, no control byte.
HeadCheck check_request_line(std::string_view line) {
  if (line.empty()) return NO_REQUEST_LINE;
  if (has_control(line, false)) return CONTROL_BYTE;
  const size_t method_end = line.find(' ');
  if (method_end == 0 || method_end == std::string_view::npos) return BAD_REQUEST_LINE;
  const size_t target_end = line.find(' ', method_end + 1);
  if (target_end == std::string_view::npos || target_end == method_end + 1) {
    return BAD_REQUEST_LINE;
  }
  for (const char c : line.substr(0, method_end)) {
    if (!token_byte(static_cast<unsigned char>(c))) return BAD_REQUEST_LINE;
  }
  const std::string_view version = line.substr(target_end + 1);
  const bool http_1 = version.size() == 8 && version.substr(0, 5) == "HTTP/" && version[5] >= '0' &&
                      version[5] <= '9' && version[6] == '.' && version[7] >= '0' &&
                      version[7] <= '9';
  return http_1 ? SOUND : BAD_REQUEST_LINE;
}
}  // namespace

size_t head_length(std::string_view bytes) {
  const size_t end = bytes.find(HEAD_END);
  return end == std::string_view::npos ? 0 : end + HEAD_END.size();
}

size_t request_line_length(std::string_view bytes) {
  const size_t lf = bytes.find('\n');
  return lf == std::string_view::npos ? 0 : lf + 1;
}

HeadCheck check_request_head(std::string_view head) {
  const size_t first = request_line_length(head);
  if (first < LINE_END.size() || head[first - 2] != '\r') return BAD_LINE_END;
  const HeadCheck request_line = check_request_line(head.substr(0, first - LINE_END.size()));
  if (request_line.status != 0) return request_line;
  // Every CR is followed by LF and every LF follows a CR: each line ends in a CR LF, none in
  // one alone, which a proxy could take for a line's end where the library does not.
  for (size_t i = first; i < head.size(); ++i) {
    const bool cr_alone = head[i] == '\r' && (i + 1 == head.size() || head[i + 1] != '\n');
    const bool lf_alone = head[i] == '\n' && head[i - 1] != '\r';
    if (cr_alone || lf_alone) return BAD_LINE_END;
  }
  for (size_t at = first; at < head.size();) {
    const size_t end = head.find(LINE_END, at);
    if (end == at) break;  // the empty line that ends the head
    const HeadCheck line = check_header(head.substr(at, end - at));
    if (line.status != 0) return line;
    at = end + LINE_END.size();
  }
  return SOUND;
}

bool head_complete(std::string_view bytes) {
  const size_t line = request_line_length(bytes);
  return head_length(bytes) > 0 || bytes.size() >= MOST_HEAD_BYTES ||
         (line > 0 && check_request_head(bytes.substr(0, line)).status != 0);
}
