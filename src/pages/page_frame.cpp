// The frame around every page: the site's addresses, head, header bar, footer.
#include "page_frame.h"

#include "html_out.h"

// Keeps only the path of the public address as the base put before every link. A path of "/vant/"
// gives "/vant"; a bare "/" or no path gives an empty base, so links start at the root.
PageFrame page_frame(std::string_view public_url) {
  const size_t scheme = public_url.find("://");
  if (scheme == std::string_view::npos) return PageFrame{};
  std::string_view rest = public_url.substr(scheme + 3);
  // The query and fragment go first, or a slash inside them could be taken for the start of the
  // path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t path = rest.find('/');
  if (path == std::string_view::npos) return PageFrame{};
  std::string_view base = rest.substr(path);
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  // The base is copied into its own string because the view points into the caller's text.
  // Trailing slashes are gone by now, as the paths joined to it begin with one.
  return PageFrame{std::string(base)};
}

// Escapes as it joins, so path must be plain text starting with "/", and the result can go
// straight into a quoted attribute.
void site_address(std::string* out, const PageFrame& frame, std::string_view path) {
  html_text(out, frame.base);
  html_text(out, path);
}

// Leaves the main element open: the caller appends its content next and then calls end_page, which
// closes it. The title is taken as plain text and escaped here, so escaping it beforehand would
// show the references themselves.
void begin_page(std::string* out, const PageFrame& frame, std::string_view title) {
  const auto link = [out, &frame](std::string_view path) {
    *out += "href=\"";
    site_address(out, frame, path);
    *out += '"';
  };
  *out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  html_text(out, title);
  *out += " \xC2\xB7 VANT results archive</title>\n<link rel=\"stylesheet\" ";
  link(STYLESHEET_PATH);
  *out += ">\n<link rel=\"icon\" ";
  link(ICON_PATH);
  *out += " type=\"image/svg+xml\">\n<script src=\"";
  site_address(out, frame, SCRIPT_PATH);
  *out +=
      "\" defer></script>\n</head>\n<body>\n<header class=\"bar\"><div class=\"wrap\">"
      "<a class=\"brand\" ";
  link("/");
  *out += "><span class=\"mark\">V</span> VANT results archive</a><nav><a ";
  link("/");
  *out += ">Leaderboard</a><a ";
  link("/api/runs");
  *out += ">JSON</a></nav></div></header>\n<main class=\"wrap\">\n";
}

void crumbs(std::string* out, const PageFrame& frame, std::string_view here) {
  *out += "<p class=\"crumbs\"><a href=\"";
  site_address(out, frame, "/");
  *out += "\">Leaderboard</a> \xE2\x80\xBA ";
  // Plain text as well, escaped here; it names the current page and so is no link.
  html_text(out, here);
  *out += "</p>\n";
}

// Closes what begin_page opened, so it must come last, once for each page and on every path that
// returns one.
void end_page(std::string* out) {
  *out +=
      "</main>\n<footer class=\"wrap\">Every run here was verified on arrival: its qualities "
      "recomputed with the benchmark's own kernel. Texts are shown as their senders wrote "
      "them.</footer>\n</body>\n</html>\n";
}
