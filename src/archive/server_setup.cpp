// The server's rules and routes, wired in one place.
#include "server_setup.h"

#include "api.h"
#include "page_routes.h"

void setup_server(httplib::Server* server, Archive* archive, const ServerLimits* limits,
                  FILE* log) {
  setup_server_rules(server, limits, archive->max_upload,
                     RefusalWriters{send_api_error, page_refusal(archive)}, log);
  setup_api(server, archive);
  setup_pages(server, archive);
}
