// Reading the steal, load and throttling lines that follow a copies or cluster header.
#include "conditions_header.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {
constexpr const char* LABELS[CONDITION_LINE_COUNT] = {STEAL_LABEL, LOAD_LABEL, THROTTLE_LABEL};
constexpr double MOST_PERCENT = 100.0;
constexpr std::string_view PERCENT_SIGN = "%";
constexpr std::string_view LOAD_OF = " of ";
constexpr std::string_view LOAD_END = " processors busy";
constexpr std::string_view EVENTS_END = " events";

// value less its suffix in *front; false when it does not end in suffix.
bool cut_suffix(std::string_view value, std::string_view suffix, std::string_view* front) {
  if (!value.ends_with(suffix)) return false;
  *front = value.substr(0, value.size() - suffix.size());
  return true;
}

// A decimal "digits[.digits]" that fills text, 0 or more.
bool figure(std::string_view text, double* value) {
  return !text.empty() && text[0] != '-' &&
         read_decimal(text.data(), text.size(), false, value) == NUMBER_READ;
}

// "P%" with P from 0 to 100.
bool read_steal(std::string_view value, SweepConditions* conditions) {
  std::string_view share;
  return cut_suffix(value, PERCENT_SIGN, &share) && figure(share, &conditions->steal_percent) &&
         conditions->steal_percent <= MOST_PERCENT;
}

// "B of N processors busy" with N from 1 and B from 0 to N.
bool read_load(std::string_view value, SweepConditions* conditions) {
  std::string_view figures;
  if (!cut_suffix(value, LOAD_END, &figures)) return false;
  const size_t of = figures.find(LOAD_OF);
  if (of == std::string_view::npos) return false;
  const std::string_view count = figures.substr(of + LOAD_OF.size());
  double processors = 0;
  if (!figure(figures.substr(0, of), &conditions->busy_processors) ||
      read_decimal(count.data(), count.size(), true, &processors) != NUMBER_READ ||
      processors < 1 || processors > INT32_MAX || count[0] == '-') {
    return false;
  }
  conditions->processors = static_cast<int32_t>(processors);
  return conditions->busy_processors <= processors;
}

// "E events" with E a whole number from 0.
bool read_throttle(std::string_view value, SweepConditions* conditions) {
  std::string_view count;
  if (!cut_suffix(value, EVENTS_END, &count) || count.empty() || count[0] < '0' || count[0] > '9')
    return false;
  const char* end = count.data() + count.size();
  const std::from_chars_result result =
      std::from_chars(count.data(), end, conditions->throttle_events);
  return result.ec == std::errc() && result.ptr == end;
}
}  // namespace

bool read_conditions_line(Line line, int32_t number, int32_t index, SweepConditions* conditions,
                          ParseError* error) {
  const char* label = LABELS[index];
  Line text;
  if (!read_labelled_value(line, label, "conditions", index, CONDITION_LINE_COUNT, number, &text,
                           error)) {
    return false;
  }
  const std::string_view value(text.text, text.length);
  if (value == CONDITION_UNKNOWN) return true;  // its known flag stays false
  bool* const known[CONDITION_LINE_COUNT] = {&conditions->steal_known, &conditions->load_known,
                                             &conditions->throttle_known};
  bool (*const read[CONDITION_LINE_COUNT])(std::string_view, SweepConditions*) = {
      read_steal, read_load, read_throttle};
  *known[index] = read[index](value, conditions);
  if (!*known[index]) {
    return fail(error, number, "%.*s is not \"%s\" nor a reading in range: \"%s\"",
                static_cast<int>(std::strlen(label) - 3), label + 1, CONDITION_UNKNOWN,
                excerpt(text).c_str());
  }
  return true;
}
