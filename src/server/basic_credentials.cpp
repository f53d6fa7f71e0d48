// Basic credentials: the scheme, base64 decoded strictly, the password after the user name.
#include "basic_credentials.h"

#include <strings.h>

#include <cstdint>

namespace {
constexpr std::string_view SCHEME = "Basic";
constexpr int NOT_BASE64 = -1;

// The value of a character of base64's alphabet (RFC 4648, not the URL-safe one), else NOT_BASE64.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return NOT_BASE64;
}

// The bytes text encodes in padded base64 into bytes; false for anything else.
bool decode_base64(std::string_view text, std::string* bytes) {
  if (text.empty() || text.size() % 4 != 0) return false;
  size_t padding = 0;
  while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
  uint32_t bits = 0;
  for (size_t i = 0; i < text.size() - padding; ++i) {
    const int value = sextet(text[i]);
    if (value == NOT_BASE64) return false;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (i % 4 == 3) {
      bytes->push_back(static_cast<char>(bits >> 16));
      bytes->push_back(static_cast<char>((bits >> 8) & 0xFF));
      bytes->push_back(static_cast<char>(bits & 0xFF));
      bits = 0;
    }
  }
  const uint32_t spare = padding == 2 ? 0xF : padding == 1 ? 0x3 : 0;  // bits past the last byte
  if ((bits & spare) != 0) return false;                               // not the one encoding
  if (padding == 2) bytes->push_back(static_cast<char>(bits >> 4));
  if (padding == 1) {
    bytes->push_back(static_cast<char>(bits >> 10));
    bytes->push_back(static_cast<char>((bits >> 2) & 0xFF));
  }
  return true;
}
}  // namespace

std::string basic_password(std::string_view header) {
  if (header.size() > MOST_BASIC_CREDENTIALS || header.size() <= SCHEME.size() ||
      strncasecmp(header.data(), SCHEME.data(), SCHEME.size()) != 0 ||
      header[SCHEME.size()] != ' ') {
    return {};
  }
  const size_t start = header.find_first_not_of(' ', SCHEME.size());
  std::string credentials;
  if (start == std::string_view::npos || !decode_base64(header.substr(start), &credentials)) {
    return {};
  }
  const size_t colon = credentials.find(':');
  return colon == std::string::npos ? std::string() : credentials.substr(colon + 1);
}
