// Hashes, random tokens and their comparison, from OpenSSL's libcrypto.
#ifndef VANT_SECRETS_H
#define VANT_SECRETS_H

#include <string>
#include <string_view>

// The SHA-256 of bytes in lower-case hex (64 characters).
std::string sha256_hex(std::string_view bytes);

// A fresh token of 32 random bytes in lower-case hex; empty if the generator fails.
std::string random_token();

// Whether the two hashes are equal, in a time that does not depend on where they differ.
bool same_hash(const std::string& a, const std::string& b);

/*
** Whether token is the secret whose hash is wanted_hash, compared with same_hash; never true for
** an empty token or an empty hash (a secret that is not set). Every check of a token is this one.
*/
bool token_matches(const std::string& token, const std::string& wanted_hash);

#endif
