// Text from outside made safe to print on a terminal: escaped, and cut when long.
#include "terminal_text.h"

#include <cstdio>

std::string terminal_text(std::string_view text, size_t limit) {
  std::string shown;
  const std::string_view kept = text.substr(0, limit);
  for (const char c : kept) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  if (kept.size() < text.size()) shown += CUT_MARK;
  return shown;
}

std::string quoted_terminal_text(std::string_view text, size_t limit) {
  std::string quoted(1, '\'');  // appended, not "'" + ...: g++ 12 warns wrongly of that
  quoted += terminal_text(text, limit);
  return quoted += '\'';
}
