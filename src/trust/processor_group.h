// The processor group a run is ranked in, built from a processor's text.
#ifndef VANT_TRUST_PROCESSOR_GROUP_H
#define VANT_TRUST_PROCESSOR_GROUP_H

#include <string>

/*
** The processor's name as people read it, with what does not tell one processor from another
** taken out, so that texts naming the same processor read the same: the marks (R), (TM), (C),
** the signs ® and ™, the words "CPU" and "Processor" (any case), and a clock tail from the first
** '@' on ("CPU @ 2.20GHz"), each replaced by a space; then runs of blanks (spaces, tabs) made one
** space and the ends trimmed. "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz" reads "Intel Xeon
** E5-2680 v4". The text is the sender's (the results file's "Processor" line); where the
** machine itself reported its model name, that name is what should be passed instead.
*/
std::string processor_group_name(const std::string& processor_text);

// The group's key: processor_group_name with its ASCII letters in lower case. Empty for a text
// that names nothing.
std::string processor_group_key(const std::string& processor_text);

#endif
