// The program's fixed console texts and the trailer of the results file, as a user sees them.
#ifndef VANT_E2E_EXPECTED_TEXT_H
#define VANT_E2E_EXPECTED_TEXT_H

#include <array>
#include <string>

constexpr int QUESTION_COUNT = 14;
using Answers = std::array<std::string, QUESTION_COUNT>;

inline constexpr char MEMORY_PROMPT[] = "\nMemory limit(KB)? (Return for none)  ";

inline constexpr char SUBMIT_QUESTION[] = "\nWould you like to submit this run? (Y) or (N)";
inline constexpr char CLOSING_LINE[] = "\nChoose Quit from the File menu to exit VANT\n";

// The fourteen prompts of the questionnaire, in the order they are asked.
extern const std::array<const char*, QUESTION_COUNT> QUESTION_PROMPTS;

// Answers for every question, with blanks, commas and a tab that must reach the file unchanged.
extern const Answers SAMPLE_ANSWERS;

// Everything shown after the net figure when the user declines (false) or answers (true).
std::string questionnaire_console(bool accepted);

// The 18 trailer lines, CR LF ended, for these answers and the net figure as printed.
std::string trailer(const Answers& answers, const std::string& net_zelts);

#endif
