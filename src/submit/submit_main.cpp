// The entry point of vant-submit: libcurl, the build's archive address and the environment.
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>

#include "curl_post.h"
#include "standard_streams.h"
#include "submit_run.h"
#include "upload_token.h"

int main(int argc, char** argv) {
  // Before libcurl opens anything: a socket or a file must never take the console's place.
  if (!open_standard_streams()) return SUBMIT_FAILED;
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    std::fputs("vant-submit: libcurl could not start\n", stderr);
    return SUBMIT_FAILED;
  }
  const SubmitSetup setup{VANT_ARCHIVE_URL, std::getenv(UPLOAD_TOKEN_VARIABLE), post_with_curl,
                          "/"};
  const int status = run_submit(argc, argv, setup, stdout, stderr);
  curl_global_cleanup();
  return status;
}
