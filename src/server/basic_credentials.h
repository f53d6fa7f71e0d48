// The password of an HTTP Basic "Authorization" header, read strictly.
#ifndef VANT_BASIC_CREDENTIALS_H
#define VANT_BASIC_CREDENTIALS_H

#include <string>
#include <string_view>

// The most bytes of an Authorization header read as Basic credentials: a token is far shorter.
constexpr size_t MOST_BASIC_CREDENTIALS = 1024;

/*
** The password of header, an Authorization header's value "Basic CREDENTIALS" (the scheme in any
** case, then one or more spaces, then USER:PASSWORD in base64 with its padding): whatever follows
** the first colon, the user name being anything. Empty when header is no such value: another
** scheme, longer than MOST_BASIC_CREDENTIALS, a character outside base64's alphabet, padding
** anywhere but at the end, or no colon in what it decodes to.
*/
std::string basic_password(std::string_view header);

#endif
