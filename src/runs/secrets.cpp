// Hashes, random tokens and their comparison.
#include "secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
constexpr int TOKEN_BYTES = 32;

// Writes the high four bits first and keeps leading zeros, so byte 0x0A gives "0a" and the text
// has two characters per byte.
std::string hex_of(const unsigned char* bytes, size_t size) {
  static const char DIGITS[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += DIGITS[bytes[i] >> 4];
    text += DIGITS[bytes[i] & 15];
  }
  return text;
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
  // On failure the bytes are not used; the empty string returned instead is one token_matches
  // refuses.
  if (RAND_bytes(bytes, TOKEN_BYTES) != 1) return {};
  return hex_of(bytes, TOKEN_BYTES);
}

bool same_hash(const std::string& a, const std::string& b) {
  // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both, which would
  // run past the end of a shorter b.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool token_matches(const std::string& token, const std::string& wanted_hash) {
  return !wanted_hash.empty() && !token.empty() && same_hash(sha256_hex(token), wanted_hash);
}
