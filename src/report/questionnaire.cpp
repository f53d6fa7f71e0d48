// The submission questionnaire: the trailer of the results file, line by line as it is asked.
#include "questionnaire.h"

#include <cstdio>

#include "console.h"
#include "results_format.h"
#include "settings.h"

namespace {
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

/*
** Writes one trailer line: the answers to its questions, each prompted for, read and written at
** once (a question met by the end of input is answered with an empty text), or its fixed text,
** or net_zelts.
*/
void write_trailer_line(const TrailerLine& line, FILE* in, FILE* out, char* answer_buffer,
                        ResultsFile* results, double net_zelts) {
  switch (line.value) {
    case VALUE_ANSWERS:
      for (int32_t k = 0; k < line.prompt_count; ++k) {
        print_prompt(out, line.prompts[k]);
        if (!read_answer(in, answer_buffer)) answer_buffer[0] = '\0';  // never repeat an old one
        results_printf(results, "%s%s%s", k == 0 ? line.label : "", answer_buffer,
                       k + 1 < line.prompt_count ? ANSWER_SEPARATOR : LINE_END);
      }
      break;
    case VALUE_FIXED:
      results_printf(results, "%s%s%s", line.label, line.fixed, LINE_END);
      break;
    case VALUE_NET:
      results_printf(results, "%s", line.label);
      results_printf(results, NET_FIGURE_FORMAT, net_zelts);
      results_printf(results, "%s", LINE_END);
      break;
  }
}
}  // namespace

void run_questionnaire(FILE* in, FILE* out, char* answer_buffer, ResultsFile* results,
                       double net_zelts) {
  print_prompt(out, "\nWould you like to submit this run? (Y) or (N)");
  if (!wants_to_submit(in)) return;

  for (const TrailerLine& line : TRAILER_LINES) {
    write_trailer_line(line, in, out, answer_buffer, results, net_zelts);
  }
  if (flush_results_file(results) != 0) return;  // no thanks for a file that was not written
  std::fprintf(out, "\n\nThanks for the information. Now email the file \"VANT.results\" to:\n");
  std::fprintf(out, "\t\t%s\n", contact_address);
}
