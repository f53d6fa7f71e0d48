// The password of Basic credentials: read from well-formed headers only, any user name, the
// base64 strict, so that a malformed header is never taken for some other password.
#include "basic_credentials.h"

#include <gtest/gtest.h>

#include <string>

TEST(BasicCredentials, ReadsThePasswordOfWellFormedHeadersOnly) {
  const struct {
    std::string header, password;
  } cases[] = {
      {"Basic dTpwYXNz", "pass"},    // u:pass
      {"basic   dTpwYXNz", "pass"},  // the scheme in any case, spaces after it
      {"BASIC dTpwYXNz", "pass"},
      {"Basic OnBhc3M=", "pass"},             // :pass, no user name
      {"Basic dTpwOnE=", "p:q"},              // u:p:q, the password after the first colon
      {"Basic dTpww6Rzcw==", "p\xC3\xA4ss"},  // UTF-8 kept as bytes
      {"Basic dTo=", ""},                     // u: and no password
      {"Basic dXNlcg==", ""},                 // user: no colon
      {"Bearer dTpwYXNz", ""},                // another scheme
      {"Basicx dTpwYXNz", ""},
      {"Basic", ""},
      {"Basic ", ""},
      {"Basic\tdTpwYXNz", ""},
      {"Basic dTpwYXNz ", ""},  // anything after the credentials
      {"Basic dTpwYXN", ""},    // not a whole number of quartets
      {"Basic dTpwYXNz====", ""},
      {"Basic dT=wYXNz", ""},  // padding inside
      {"Basic dTpwYX-z", ""},  // the URL-safe alphabet
      {"Basic dTp=", ""},      // u: with bits set past its last byte
      {"Basic dTphYh==", ""},
      {"Basic " + std::string(MOST_BASIC_CREDENTIALS, 'A'), ""},  // longer than any token needs
  };
  for (const auto& c : cases) {
    EXPECT_EQ(basic_password(c.header), c.password) << c.header;
  }
}
