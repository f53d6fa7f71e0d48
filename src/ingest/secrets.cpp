// Hashes, random tokens and their comparison.
#include "secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <fstream>

#include "terminal_text.h"

namespace {
// Random bytes per token; hex_of writes two digits for each, so a token is 64 characters long.
constexpr int TOKEN_BYTES = 32;

std::string hex_of(const unsigned char* bytes, size_t size) {
  static const char DIGITS[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    // High half first: byte 0x3f becomes "3f".
    text += DIGITS[bytes[i] >> 4];
    text += DIGITS[bytes[i] & 15];
  }
  return text;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Text that is all blanks must leave here, since substr throws when its start is npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  return hex_of(digest, size);
}

std::string random_token() {
  unsigned char bytes[TOKEN_BYTES];
  // RAND_bytes reports success only as 1; an empty token therefore means failure, and a caller
  // must check for it.
  if (RAND_bytes(bytes, TOKEN_BYTES) != 1) return {};
  return hex_of(bytes, TOKEN_BYTES);
}

bool same_hash(const std::string& a, const std::string& b) {
  // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both. Its running
  // time does not depend on where the contents differ.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool read_secret(const std::string& path, const char* name, std::string* secret,
                 std::string* error) {
  secret->clear();
  if (path.empty()) {
    const char* value = std::getenv(name);
    // An unset variable is no error: the result is true with an empty secret, so callers must test
    // the secret too. A variable set to blanks fails instead.
    if (!value) return true;
    *secret = trimmed(value);
    if (secret->empty()) *error = std::string(name) + " is set but empty";
    return !secret->empty();
  }
  std::ifstream file(path);
  std::string line;
  // getline fails on an empty file but accepts a blank first line, which the check after trimming
  // refuses.
  if (!file || !std::getline(file, line)) {
    *error = "cannot read a secret from " + terminal_text(path, SHOWN_PATH_BYTES);
    return false;
  }
  *secret = trimmed(line);
  if (secret->empty()) {
    *error = terminal_text(path, SHOWN_PATH_BYTES) + " holds no secret on its first line";
  }
  return !secret->empty();
}
