// The memory prompt and the answers that the whole runs give to the questionnaire.
#ifndef VANT_TESTS_EXPECTED_TEXT_H
#define VANT_TESTS_EXPECTED_TEXT_H

#include <string>
#include <vector>

inline constexpr char MEMORY_PROMPT[] = "\nMemory limit(KB)? (Return for none)  ";

// Answers for every question, with blanks, commas and a tab that must reach the file unchanged.
inline const std::vector<std::string> SAMPLE_ANSWERS = {
    "Ada  Lovelace",
    "12 Engine Row, Flat 3",
    "London",
    "",
    "United Kingdom",
    "ada@example.org",
    "10 December 1994",
    "Model 7100/66",
    "System 7.5",
    "PowerPC 601",
    "66",
    "16 MB\tpaged",
    "32 KB",
    "256 KB",
};

// SAMPLE_ANSWERS from index from on, as typed: one line each.
inline std::string typed_answers(size_t from = 0) {
  std::string text;
  for (size_t i = from; i < SAMPLE_ANSWERS.size(); ++i) text += SAMPLE_ANSWERS[i] + "\n";
  return text;
}

#endif
