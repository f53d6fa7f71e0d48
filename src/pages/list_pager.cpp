// A list's addresses, its order in words and its pager, the order and filters kept in its links.
#include "list_pager.h"

#include <algorithm>

#include "html_out.h"

namespace {
// At 2, page 10 of 20 is shown as 1 … 8 9 10 11 12 … 20.
constexpr int64_t PAGES_AROUND = 2;  // page numbers linked on either side of the current page
}  // namespace

// Parameters that hold their default are left out, so one list has one short address: a default
// query with 2 copies and an offset of 50 gives "/?copies=2&offset=50" below the site's base.
void list_address(std::string* out, const PageFrame& frame, const char* path,
                  const ListQuery& query) {
  std::string params = path;
  // The length of the path alone. While params is still this long nothing has been added, so param
  // writes "?" first and "&" from then on; path must therefore bring no query of its own.
  const size_t bare = params.size();
  const auto param = [&params, bare](const char* name, std::string_view value) {
    // Skipping empty values here lets the text filters below be passed without a test of their
    // own.
    if (value.empty()) return;
    params += params.size() == bare ? '?' : '&';
    params += name;
    params += '=';
    // Only the value is encoded, so an "&" or "=" in a visitor's text cannot start another
    // parameter; the names are literals.
    url_component(&params, value);
  };
  if (query.order != ORDER_NET) param("order", ORDER_NAMES[query.order]);
  if (query.ascending) param("direction", "asc");
  if (query.copies > 0) param("copies", std::to_string(query.copies));
  if (query.ranks > 0) param("ranks", std::to_string(query.ranks));
  param("processor", query.processor_text);
  param("os", query.system_text);
  param("model", query.model_text);
  param("q", query.any_text);
  if (query.best_per_processor) param("view", "best");
  param("group", query.group_key);
  if (query.implausible) param("implausible", "1");
  // The default kind depends on whether this is the hidden list, so the same kind may be left out
  // of one list's address and written in the other's.
  if (query.kind != page_list_kind(query.only_hidden)) param("kind", KIND_NAMES[query.kind]);
  if (query.limit != LEADERBOARD_PAGE_RUNS) param("limit", std::to_string(query.limit));
  if (query.offset > 0) param("offset", std::to_string(query.offset));
  site_address(out, frame, params);
}

void order_text(std::string* out, const ListQuery& query) {
  // Indexed by the value of RunOrder, like LABELS in the filter form, and must follow the enum's
  // order.
  static const char* const ORDERED_BY[] = {"net ZELTS", "date received", "peak ZELTS",
                                           "kernels run at once"};  // by RunOrder
  *out += ORDERED_BY[query.order];
  *out += query.order == ORDER_DATE ? (query.ascending ? ", oldest first" : ", newest first")
                                    : (query.ascending ? ", lowest first" : ", highest first");
}

namespace {
// Appends a link to the list at path from offset, labelled; rel when not null.
void page_link(std::string* out, const PageFrame& frame, const char* path, const ListQuery& query,
               int64_t offset, const char* rel, const std::string& label) {
  // Works on a copy, so the link differs from the current page only in its offset.
  ListQuery at = query;
  at.offset = offset;
  *out += " <a";
  if (rel != nullptr) *out += std::string(" rel=\"") + rel + "\"";
  *out += " href=\"";
  list_address(out, frame, path, at);
  *out += "\">" + label + "</a>";
}

// The page numbers: the first, the last and those around the current one, gaps marked.
void page_numbers(std::string* out, const PageFrame& frame, const char* path,
                  const ListQuery& query, int64_t total) {
  // Rounds up: 101 runs at 50 a page give (101 + 49) / 50 = 3 pages. The limit must be at least 1,
  // as it divides here and below.
  const int64_t pages = (total + query.limit - 1) / query.limit;
  // Rounds down, so with a limit of 50 the offsets 50 and 75 both count as page 2.
  const int64_t current = query.offset / query.limit + 1;
  // A single page needs no numbers, unless an offset has moved the visitor off its start.
  if (pages <= 1 && query.offset == 0) return;
  *out += "<span class=\"pages\">Page";
  int64_t shown = 0;  // the last number written
  // Runs on to the current page even when that lies past the last one, so an offset beyond the end
  // still shows where the visitor is.
  for (int64_t page = 1; page <= std::max(pages, current); ++page) {
    const bool near = page >= current - PAGES_AROUND && page <= current + PAGES_AROUND;
    if (page != 1 && page != pages && !near) continue;
    // A jump of more than one since the last number written means pages were skipped. On page 10
    // of 20, 8 follows 1 and 20 follows 12, so each gets an ellipsis.
    if (page > shown + 1) *out += " \xE2\x80\xA6";  // an ellipsis over the pages left out
    shown = page;
    if (page == current) {
      *out += " <span aria-current=\"page\">" + std::to_string(page) + "</span>";
    } else {
      page_link(out, frame, path, query, (page - 1) * query.limit, nullptr, std::to_string(page));
    }
  }
  *out += "</span>";
}
}  // namespace

void list_pager(std::string* out, const PageFrame& frame, const char* path, const ListQuery& query,
                size_t shown, int64_t total, const char* csv_path) {
  // Places counted from 1: an offset of 50 with 20 rows shown gives 51 to 70. With no rows last
  // equals the offset, and the range is replaced by words.
  const int64_t first = query.offset + 1;
  const int64_t last = query.offset + static_cast<int64_t>(shown);
  *out += "<nav class=\"pager\" aria-label=\"Pages\"><span>";
  if (shown == 0) {
    *out += "No runs on this page";
  } else {
    *out += query.best_per_processor ? "Processors " : "Runs ";
    grouped_number(out, static_cast<double>(first));
    *out += "\xE2\x80\x93";  // an en dash
    grouped_number(out, static_cast<double>(last));
  }
  *out += " of ";
  grouped_number(out, static_cast<double>(total));
  *out += "</span>";
  if (query.offset > 0) {
    // Held at 0 for an offset smaller than the limit: from 30 with a limit of 50, Previous goes to
    // the start rather than to -20.
    page_link(out, frame, path, query, std::max<int64_t>(0, query.offset - query.limit), "prev",
              "\xE2\x86\x90 Previous");
  }
  // Since last counts the rows before the next page, it is also that page's offset; past the end
  // of the list it is not below total and no link is written.
  if (last < total) page_link(out, frame, path, query, last, "next", "Next \xE2\x86\x92");
  page_numbers(out, frame, path, query, total);
  if (csv_path != nullptr) {
    *out += " <a class=\"csv\" href=\"";
    // The whole query goes along, offset and limit included, so the CSV is asked for the same rows
    // as this page.
    list_address(out, frame, csv_path, query);
    *out += "\">CSV of this page</a>";
  }
  *out += "</nav>\n";
}
