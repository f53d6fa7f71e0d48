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
** E5-2680 v4". The text is processor_group_text's.
*/
std::string processor_group_name(const std::string& processor_text);

// The group's key: processor_group_name with its ASCII letters in lower case. Empty for a text
// that names nothing.
std::string processor_group_key(const std::string& processor_text);

/*
** The text a run's group is built from, and its name shown: model, the model name vant-submit
** read on the measured machine (empty: none sent), when it names a processor (its group key is
** not empty), else processor, the file's "Processor" answer. The machine spells its model the
** same way on every run of it, where people type it each their own way, so it groups better.
*/
const std::string& processor_group_text(const std::string& processor, const std::string& model);

#endif
