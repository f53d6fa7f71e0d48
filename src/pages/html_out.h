// Text, numbers and addresses written safely into HTML: whatever a sender wrote shows as text.
#ifndef VANT_PAGES_HTML_OUT_H
#define VANT_PAGES_HTML_OUT_H

#include <cstdint>
#include <string>
#include <string_view>

/*
** bytes as characters a page may hold: every byte that does not begin a well-formed UTF-8
** character becomes U+FFFD, and so does every character HTML counts as an error in a page's
** text (control characters but tab, line feed and carriage return, C1 controls, noncharacters),
** and so does every bidirectional control (U+202A-U+202E, U+2066-U+2069, U+200E, U+200F,
** U+061C), which would reorder the text around it.
** Markup characters are kept as they are: this is text, not yet escaped.
*/
std::string shown_text(std::string_view bytes);

// Appends bytes as HTML text or attribute content: shown_text, then & < > " ' as references.
void html_text(std::string* out, std::string_view bytes);

// Appends bytes as one component of an address's query, percent-encoded but for A-Z a-z 0-9
// and - . _ ~ (so a query value never ends or splits the query).
void url_component(std::string* out, std::string_view bytes);

// Appends a whole number with its thousands grouped by commas: "1,405,413,227"; a value that is
// no finite number as "-".
void grouped_number(std::string* out, double value);

// Appends value rounded to three significant figures as people read it ("1.41 billion").
void rounded_number(std::string* out, double value);

// Appends a byte count as people read it ("48 KiB", "82.0 KiB").
void byte_size(std::string* out, int64_t bytes);

// Appends seconds since 1970 as a date and time in UTC, to the minute: "2026-12-14 09:05".
void utc_time(std::string* out, int64_t seconds);

// Appends seconds since 1970 as a date and minute in UTC: "2026-12-14 13:05 UTC".
void utc_minute(std::string* out, int64_t seconds);

// Appends a whole number of 0 or more as an ordinal, its thousands grouped: "1st", "12th",
// "22nd", "113th", "3,401st".
void ordinal_number(std::string* out, int64_t value);

#endif
