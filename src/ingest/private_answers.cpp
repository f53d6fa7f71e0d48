// The public file: the sender's bytes with the person's answers emptied.
#include "private_answers.h"

#include <cstring>
#include <vector>

#include "trailer_value.h"

std::string country_of(const std::string& address_line) {
  std::vector<size_t> separators;
  for (size_t at = address_line.find(ANSWER_SEPARATOR); at != std::string::npos;
       at = address_line.find(ANSWER_SEPARATOR, at + std::strlen(ANSWER_SEPARATOR))) {
    separators.push_back(at);
  }
  // Four answers joined give three separators: "1 Elm St, Springfield, Ohio, USA" yields USA, but
  // a street holding ", " makes four and yields nothing.
  if (separators.size() != 3) return {};
  return address_line.substr(separators[2] + std::strlen(ANSWER_SEPARATOR));
}

// ingest_file hashes this output to recognise a run, so changing even one byte of it would stop
// files already stored from matching as duplicates or deleted runs.
std::string public_file(std::string_view bytes, const ResultsData* data) {
  if (!data->trailer.present) return std::string(bytes);
  // Where each line begins; the trailer is the file's last TRAILER_LINE_COUNT lines.
  std::vector<size_t> starts = {0};
  // Stopping a byte early keeps a final newline from opening an empty line, which would shift the
  // trailer's start by one.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\n') starts.push_back(i + 1);
  }
  const size_t trailer_start = starts.size() - TRAILER_LINE_COUNT;
  std::string out(bytes.substr(0, starts[trailer_start]));
  for (int32_t index = 0; index < TRAILER_LINE_COUNT; ++index) {
    const size_t start = starts[trailer_start + index];
    const size_t end = trailer_start + index + 1 < starts.size() ? starts[trailer_start + index + 1]
                                                                 : bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    const size_t ending = line.size() - (line.ends_with("\r\n") ? 2 : line.ends_with('\n') ? 1 : 0);
    const TrailerLine& layout = TRAILER_LINES[index];
    bool is_private = false;
    for (const char* key : PERSONAL_KEYS)
      is_private = is_private || std::strcmp(layout.key, key) == 0;
    if (!is_private) {
      out += line;
      continue;
    }
    out += layout.label;
    if (std::strcmp(layout.key, "address") == 0) {
      // One separator fewer than the questions: with four, USA becomes ", , , USA", which
      // country_of still splits.
      for (int32_t s = 1; s < layout.prompt_count; ++s) out += ANSWER_SEPARATOR;
      out += country_of(data->trailer.values[index]);
    }
    // Keeps the line's own ending, empty if the file stops without one.
    out += line.substr(ending);
  }
  return out;
}
