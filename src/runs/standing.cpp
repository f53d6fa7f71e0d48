// The names of the kinds of mark, as addresses and JSON write them.
#include "standing.h"

namespace {
const char* const KIND_NAMES[] = {"unusual",
                                  "noisy",
                                  "too_fast",
                                  "contradicted",
                                  "clock_too_high",
                                  "beyond_machine",
                                  "processor_contradicted"};
}  // namespace

const char* mark_kind_name(MarkKind kind) {
  return KIND_NAMES[kind];
}

bool read_mark_kind(const std::string& name, MarkKind* kind) {
  for (int32_t k = MARK_UNUSUAL; k <= LAST_MARK_KIND; ++k) {
    if (name == KIND_NAMES[k]) {
      *kind = static_cast<MarkKind>(k);
      return true;
    }
  }
  return false;
}
