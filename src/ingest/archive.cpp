// What every part of the server asks of the archive itself: a run's address, whether it is public.
#include "archive.h"

std::string run_url(const Archive* archive, int64_t id) {
  return archive->public_url + "/runs/" + std::to_string(id);
}

StoreStatus find_public_run(Archive* archive, int64_t id, std::string* error) {
  RunSummary summary;
  std::string public_file, verification;
  return store_get_run(archive->store, id, false, &summary, &public_file, &verification, error);
}
