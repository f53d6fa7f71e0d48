// The processor group's name and key: the text normalised, marks, words and a clock tail out.
#include "processor_group.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstring>

namespace {
/*
** Letters of other scripts that read as Latin ones, folded to them so that a text spelt with
** them names the group of the text it imitates: the Cyrillic and Greek capitals and small
** letters drawn like Latin ones, and the dashes and minus drawn like a hyphen. NFKC already
** folds the fullwidth and other compatibility forms; this is the rest of what a sender would
** use, not every confusable Unicode lists.
*/
const struct {
  UChar32 lookalike;
  char latin;
} LOOKALIKES[] = {
    {0x0405, 'S'}, {0x0406, 'I'}, {0x0408, 'J'}, {0x0410, 'A'}, {0x0412, 'B'}, {0x0415, 'E'},
    {0x041A, 'K'}, {0x041C, 'M'}, {0x041D, 'H'}, {0x041E, 'O'}, {0x0420, 'P'}, {0x0421, 'C'},
    {0x0422, 'T'}, {0x0425, 'X'}, {0x04AE, 'Y'}, {0x0430, 'a'}, {0x0435, 'e'}, {0x043E, 'o'},
    {0x0440, 'p'}, {0x0441, 'c'}, {0x0443, 'y'}, {0x0445, 'x'}, {0x0455, 's'}, {0x0456, 'i'},
    {0x0458, 'j'}, {0x04BB, 'h'}, {0x0501, 'd'}, {0x0391, 'A'}, {0x0392, 'B'}, {0x0395, 'E'},
    {0x0396, 'Z'}, {0x0397, 'H'}, {0x0399, 'I'}, {0x039A, 'K'}, {0x039C, 'M'}, {0x039D, 'N'},
    {0x039F, 'O'}, {0x03A1, 'P'}, {0x03A4, 'T'}, {0x03A5, 'Y'}, {0x03A7, 'X'}, {0x03BF, 'o'},
    {0x03BD, 'v'}, {0x2010, '-'}, {0x2011, '-'}, {0x2012, '-'}, {0x2013, '-'}, {0x2014, '-'},
    {0x2015, '-'}, {0x2212, '-'},
};

// The ending of a group key of each kind but one copy's, by RunKind.
const char* const KIND_ENDINGS[] = {"", "@copies", "@cluster"};

// The signs that NFKC would spell out as letters ("TM"), taken out before it runs.
const char* const SIGNS[] = {"\xC2\xAE", "\xE2\x84\xA2"};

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

// c, or the Latin letter or hyphen it imitates (LOOKALIKES).
UChar32 unmasked(UChar32 c) {
  for (const auto& pair : LOOKALIKES) {
    if (pair.lookalike == c) return static_cast<UChar32>(pair.latin);
  }
  return c;
}
}  // namespace

std::string normalised_text(const std::string& text) {
  std::string signless = text;
  std::string copy = text;
  for (const char* sign : SIGNS) blank_out(&signless, &copy, sign, false);
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(signless);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  icu::UnicodeString composed;
  if (U_SUCCESS(status)) composed = nfkc->normalize(source, status);
  if (U_FAILURE(status)) composed = source;
  icu::UnicodeString cleaned;
  for (int32_t at = 0; at < composed.length(); at = composed.moveIndex32(at, 1)) {
    const UChar32 c = composed.char32At(at);
    if (u_isUWhiteSpace(c)) {
      cleaned.append(static_cast<UChar32>(' '));
    } else if (u_charType(c) != U_FORMAT_CHAR && u_charType(c) != U_CONTROL_CHAR) {
      cleaned.append(unmasked(c));
    }
  }
  std::string out;
  return cleaned.toUTF8String(out);
}

std::string processor_group_name(const std::string& processor_text) {
  const std::string normalised = normalised_text(processor_text);
  std::string text = normalised.substr(0, normalised.find('@'));
  std::string lowered = lower(text);
  for (const char* mark : {"(r)", "(tm)", "(c)"}) blank_out(&text, &lowered, mark, false);
  for (const char* word : {"cpu", "processor"}) blank_out(&text, &lowered, word, true);
  std::string name;
  for (char c : text) {
    const bool blank = c == ' ';
    if (blank && (name.empty() || name.back() == ' ')) continue;
    name += c;
  }
  if (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string processor_group_key(const std::string& processor_text) {
  std::string key;
  return icu::UnicodeString::fromUTF8(processor_group_name(processor_text))
      .foldCase()
      .toUTF8String(key);
}

const std::string& processor_group_text(const std::string& processor, const std::string& model) {
  return processor_group_key(model).empty() ? processor : model;
}

bool processors_differ(const std::string& processor, const std::string& model) {
  const std::string file_key = processor_group_key(processor);
  const std::string model_key = processor_group_key(model);
  if (file_key.empty() || model_key.empty()) return false;
  const std::string file_words = " " + file_key + " ", model_words = " " + model_key + " ";
  return file_words.find(model_words) == std::string::npos &&
         model_words.find(file_words) == std::string::npos;
}

RunKind run_kind(const ResultsData& data) {
  if (data.cluster.present) return KIND_CLUSTER;
  return data.header.present && data.header.copies > 1 ? KIND_COPIES : KIND_ONE_COPY;
}

std::string run_group_key(const std::string& text, RunKind kind) {
  std::string key = processor_group_key(text);
  if (kind == KIND_ONE_COPY) return key;
  return key.empty() ? KIND_ENDINGS[kind] : key + " " + KIND_ENDINGS[kind];
}

RunKind group_kind(const std::string& key) {
  for (RunKind kind : {KIND_COPIES, KIND_CLUSTER}) {
    const std::string ending = KIND_ENDINGS[kind];
    if (key.size() >= ending.size() &&
        key.compare(key.size() - ending.size(), ending.size(), ending) == 0) {
      return kind;
    }
  }
  return KIND_ONE_COPY;
}
