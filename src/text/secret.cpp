// A secret from its file or its variable: trimmed, and visible ASCII or refused.
#include "secret.h"

namespace {
// Takes text from a file or else a variable, trims it, checks it and hands it over last, so the
// secret cleared at the start stays empty on every other outcome.
constexpr const char* BLANKS = " \t\r\n";

bool visible_ascii(const std::string& text) {
  for (const char c : text) {
    if (c <= ' ' || c >= 0x7F) return false;
  }
  return true;
}
}  // namespace

SecretFound read_secret(const char* path, const char* environment_value, std::string* secret,
                        FileFault* fault, std::string* reason) {
  secret->clear();
  std::string text;
  if (path != nullptr) {
    *fault = read_small_file(path, LARGEST_SECRET_FILE, &text, reason);
    if (*fault != FILE_READ) return SECRET_UNREADABLE;
  } else if (environment_value != nullptr) {
    text = environment_value;
  } else {
    return SECRET_UNSET;
  }
  const size_t first = text.find_first_not_of(BLANKS);
  if (first == std::string::npos) return SECRET_EMPTY;
  text = text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
  // The outer blanks are gone by now, so one found here stands inside: "ab\n" gives "ab", but
  // "ab\ncd\n" is refused.
  if (!visible_ascii(text)) return SECRET_MALFORMED;
  *secret = std::move(text);
  return SECRET_READ;
}
