// The submission questionnaire that completes the results file with its trailer.
#ifndef VANT_QUESTIONNAIRE_H
#define VANT_QUESTIONNAIRE_H

#include <cstdio>

#include "results_file.h"

/*
** Asks whether to submit (two characters read from in, the first the answer). On "Y" or "y"
** asks the fourteen questions, writing each answer to the trailer at once, adds the fixed
** lines and net_zelts and, once the file has taken every write, tells where to send it. Any
** other answer writes nothing.
** A question met by the end of input is answered with an empty text.
*/
void run_questionnaire(FILE* in, FILE* out, char* answer_buffer, ResultsFile* results,
                       double net_zelts);

#endif
