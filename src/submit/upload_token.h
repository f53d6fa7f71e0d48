// The upload token an archive may require: from the environment or a file, never the command line.
#ifndef VANT_SUBMIT_UPLOAD_TOKEN_H
#define VANT_SUBMIT_UPLOAD_TOKEN_H

#include <string>

#include "secret.h"  // UPLOAD_TOKEN_VARIABLE holds the token when no --token-file is given

/*
** Sets *token to the upload token, read by read_secret: from token_file when it is not null,
** else from environment_value (the variable's value or null; an empty or missing value means
** no token, and *token is left empty).
** Returns false with one line in *message when the file cannot be read or the token is
** malformed; the message never holds the token itself.
*/
bool find_upload_token(const char* token_file, const char* environment_value, std::string* token,
                       std::string* message);

#endif
