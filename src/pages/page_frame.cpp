// The frame around every page: head, header bar, footer.
#include "page_frame.h"

#include "html_out.h"

void about_address(std::string* out, std::string_view section) {
  *out += ABOUT_PATH;
  if (section.empty()) return;
  *out += '#';
  *out += section;
}

void begin_page(std::string* out, std::string_view title) {
  *out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  html_text(out, title);
  *out += " \xC2\xB7 VANT results archive</title>\n<link rel=\"stylesheet\" href=\"";
  *out += STYLESHEET_PATH;
  *out += "\">\n<link rel=\"icon\" href=\"";
  *out += ICON_PATH;
  *out += "\" type=\"image/svg+xml\">\n<script src=\"";
  *out += SCRIPT_PATH;
  *out +=
      "\" defer></script>\n</head>\n<body>\n<header class=\"bar\"><div class=\"wrap\">"
      "<a class=\"brand\" href=\"/\"><span class=\"mark\">V</span> VANT results archive</a>"
      "<nav><a href=\"/\">Leaderboard</a><a href=\"";
  about_address(out, "");
  *out +=
      "\">About</a><a href=\"/api/runs\">JSON</a></nav></div></header>\n"
      "<main class=\"wrap\">\n";
}

void end_page(std::string* out) {
  *out +=
      "</main>\n<footer class=\"wrap\">The work of every run here was checked on arrival: its "
      "qualities recomputed with the benchmark's own kernel. Its times, and the ZELTS and net "
      "figures that follow from them, its copies and ranks and its texts are as sent. <a href=\"";
  about_address(out, "checked");
  *out += "\">What the archive checks</a></footer>\n</body>\n</html>\n";
}
