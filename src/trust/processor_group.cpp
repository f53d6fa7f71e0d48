// The processor group's name and key: marks, words and a clock tail taken out of the text.
#include "processor_group.h"

#include <cctype>
#include <cstring>

namespace {
// Lower-case ASCII letters of text, every other byte as it is.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether c may continue a word (so "CPU" inside "CPUs" is not taken out).
bool word_byte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

// Replaces with a space each occurrence of token in text (lowered: its lower-case copy), a whole
// word only when whole_word.
void blank_out(std::string* text, std::string* lowered, const char* token, bool whole_word) {
  const size_t length = std::strlen(token);
  for (size_t at = lowered->find(token); at != std::string::npos;
       at = lowered->find(token, at + 1)) {
    const bool starts = at == 0 || !word_byte((*lowered)[at - 1]);
    const bool ends = at + length == lowered->size() || !word_byte((*lowered)[at + length]);
    if (whole_word && !(starts && ends)) continue;
    text->replace(at, length, std::string(length, ' '));
    lowered->replace(at, length, std::string(length, ' '));
  }
}
}  // namespace

std::string processor_group_name(const std::string& processor_text) {
  std::string text = processor_text.substr(0, processor_text.find('@'));
  std::string lowered = lower(text);
  for (const char* mark : {"(r)", "(tm)", "(c)", "\xC2\xAE", "\xE2\x84\xA2"}) {
    blank_out(&text, &lowered, mark, false);
  }
  for (const char* word : {"cpu", "processor"}) blank_out(&text, &lowered, word, true);
  std::string name;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (name.empty() || name.back() == ' ')) continue;
    name += blank ? ' ' : c;
  }
  if (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string processor_group_key(const std::string& processor_text) {
  return lower(processor_group_name(processor_text));
}

const std::string& processor_group_text(const std::string& processor, const std::string& model) {
  return processor_group_key(model).empty() ? processor : model;
}
