// The submission questionnaire: fourteen answers, the fixed build lines and the net figure.
#include "questionnaire.h"

#include <cstdio>

#include "console.h"
#include "settings.h"

namespace {
struct Question {
  const char* prompt;
  const char* line;  // how the answer is written to the trailer
};

constexpr Question QUESTIONS[] = {
    {"\nEnter your name: ", "#Name: %s\r\n"},
    {"\nEnter your address: ", "#Address: %s, "},
    {"\nEnter your City: ", "%s, "},
    {"\nEnter your State: ", "%s, "},
    {"\nEnter your Country: ", "%s\r\n"},
    {"\nEnter your email Address: ", "#Email: %s\r\n"},
    {"\nEnter the Date: ", "#Date Taken: %s\r\n"},
    {nullptr, "#Vendor: Apple\r\n"},  // written without a question
    {"\nEnter the machine model name and number: ", "#Model name/number: %s\r\n"},
    {"\nEnter the Operating System Version: ", "#Operating System: %s\r\n"},
    {"\nEnter the processor type and name: ", "#Processor: %s\r\n"},
    {"\nEnter your clock rate in MHz: ", "#Clock Rate: %s\r\n"},
    {"\nEnter the amount of RAM: ", "#Memory Size: %s\r\n"},
    {"\nEnter the primary/on-chip cache size: ", "#Primary Cache: %s\r\n"},
    {"\nEnter the secondary cache size: ", "#Secondary Cache: %s\r\n"},
};

/*
** The yes-or-no answer: two characters, the first of them the answer. A CR LF line end counts as
** one character, as it does for every line answer, so that the next answer starts on its own line.
*/
bool wants_to_submit(FILE* in) {
  const int answer = std::fgetc(in);
  if (answer == EOF) return false;
  if (std::fgetc(in) == '\r') {  // normally the newline that ends the answer
    const int next = std::fgetc(in);
    if (next != '\n' && next != EOF) std::ungetc(next, in);
  }
  return answer == 'Y' || answer == 'y';
}
}  // namespace

void run_questionnaire(FILE* in, FILE* out, char* answer_buffer, ResultsFile* results,
                       double net_zelts) {
  print_prompt(out, "\nWould you like to submit this run? (Y) or (N)");
  if (!wants_to_submit(in)) return;

  for (const Question& question : QUESTIONS) {
    if (question.prompt == nullptr) {
      results_printf(results, "%s", question.line);
      continue;
    }
    print_prompt(out, question.prompt);
    if (!read_answer(in, answer_buffer)) answer_buffer[0] = '\0';  // never repeat an old answer
    results_printf(results, question.line, answer_buffer);
  }
  results_printf(results, "#Vant version:\t1.0\r\n");
  results_printf(results, "#Language Used:   C\r\n");
  results_printf(results, "#Compiler:        Metrowerks Code Warrior 9.0\r\n");
  results_printf(results, "#Vant Data Type for Computation: %s\r\n", computation_type_name);
  results_printf(results, "#Vant Data Type for Indexing:    %s\r\n", index_type_name);
  results_printf(results, "#Net ZELTS:  %lf\r\n", net_zelts);
  if (flush_results_file(results) != 0) return;  // no thanks for a file that was not written
  std::fprintf(out, "\n\nThanks for the information. Now email the file \"VANT.results\" to:\n");
  std::fprintf(out, "\t\t%s\n", contact_address);
}
