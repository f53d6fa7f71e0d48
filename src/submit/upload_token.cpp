// The upload token an archive may require: from the environment or a file, never the command line.
#include "upload_token.h"

#include "local_file.h"
#include "terminal_text.h"

namespace {
bool visible_ascii(const std::string& text) {
  for (const char c : text) {
    if (c <= ' ' || c >= 0x7F) return false;
  }
  return !text.empty();
}

// text without the blanks and line ends around it.
std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
}  // namespace

bool find_upload_token(const char* token_file, const char* environment_value, std::string* token,
                       std::string* message) {
  token->clear();
  if (token_file == nullptr) {
    if (environment_value == nullptr || *environment_value == '\0') return true;
    *token = environment_value;
    if (visible_ascii(*token)) return true;
    *message = std::string(UPLOAD_TOKEN_VARIABLE) + " must hold visible ASCII characters only";
    token->clear();
    return false;
  }
  const std::string shown = quoted_terminal_text(token_file, SHOWN_PATH_BYTES);
  std::string bytes;
  std::string reason;
  if (!read_local_file(token_file, LARGEST_TOKEN_FILE, &bytes, &reason)) {
    *message = "the token file " + shown + ": " + reason;
    return false;
  }
  *token = trimmed(bytes);
  if (visible_ascii(*token)) return true;
  *message = "the token file " + shown + " must hold one line of visible ASCII characters";
  token->clear();
  return false;
}
