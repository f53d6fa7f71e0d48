// The upload token an archive may require: from the environment or a file, never the command line.
#include "upload_token.h"

#include "local_file.h"
#include "secret.h"
#include "terminal_text.h"

// Sorts read_secret's outcomes into going on or stopping with one line of message, which is built
// from the variable's name or the file's path and fault, not from the token.
bool find_upload_token(const char* token_file, const char* environment_value, std::string* token,
                       std::string* message) {
  FileFault fault = FILE_READ;
  std::string reason;
  const SecretFound found = read_secret(token_file, environment_value, token, &fault, &reason);
  // An unset or blank variable passes as no token, but a file that was named must yield one, so a
  // blank file fails.
  if (found == SECRET_READ || (token_file == nullptr && found != SECRET_MALFORMED)) return true;
  if (token_file == nullptr) {
    *message = std::string(UPLOAD_TOKEN_VARIABLE) + " must hold visible ASCII characters only";
    return false;
  }
  const std::string shown = quoted_terminal_text(token_file, SHOWN_PATH_BYTES);
  *message = found == SECRET_UNREADABLE
                 ? "the token file " + shown + ": " + local_file_reason(fault, reason)
                 : "the token file " + shown + " must hold one line of visible ASCII characters";
  return false;
}
