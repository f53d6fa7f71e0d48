// A stored run into the record its page is rendered from.
#include "page_views.h"

#include "private_answers.h"
#include "trailer_value.h"

RunView run_view(const StoredRun& run) {
  RunView view{};
  view.summary = run.summary;
  view.data = run.data;
  if (view.data.trailer.present) {
    view.country = country_of(trailer_value(&view.data.trailer, "address"));
  }
  view.verification_read = run.verification_read;
  view.verification = run.verification;
  view.standing = run.standing;
  view.has_machine_facts = run.has_machine_facts;
  view.machine_facts = run.machine_facts;
  return view;
}
