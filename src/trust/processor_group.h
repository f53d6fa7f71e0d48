// The processor group a run is ranked in, built from a processor's text.
#ifndef VANT_TRUST_PROCESSOR_GROUP_H
#define VANT_TRUST_PROCESSOR_GROUP_H

#include <string>

#include "results_parse.h"

/*
** text (UTF-8; a bad byte reads as U+FFFD) as one processor's name reads whatever characters
** spell it: the signs (R) and (TM) taken out as spaces (NFKC would spell them as letters), then
** Unicode NFKC (fullwidth and other compatibility forms become the plain ones), format and
** control characters dropped (a zero-width space, a direction mark), every blank made a space,
** and the Cyrillic and Greek letters and the dashes drawn like Latin letters and a hyphen
** folded to them. Where ICU cannot normalise (no memory), the text without those steps but the
** last three.
*/
std::string normalised_text(const std::string& text);

/*
** The processor's name as people read it, with what does not tell one processor from another
** taken out, so that texts naming the same processor read the same: the text normalised
** (normalised_text), then the marks (R), (TM), (C), the words "CPU" and "Processor" (any case),
** and a clock tail from the first '@' on ("CPU @ 2.20GHz"), each replaced by a space; then runs
** of spaces made one and the ends trimmed. "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz" reads
** "Intel Xeon E5-2680 v4". The text is processor_group_text's.
*/
std::string processor_group_name(const std::string& processor_text);

// The group's key: processor_group_name case-folded (Unicode's full folding). Empty for a text
// that names nothing.
std::string processor_group_key(const std::string& processor_text);

/*
** The text a run's group is built from, and its name shown: model, the model name vant-submit
** read on the measured machine (empty: none sent), when it names a processor (its group key is
** not empty), else processor, the file's "Processor" answer. The machine spells its model the
** same way on every run of it, where people type it each their own way, so it groups better.
*/
const std::string& processor_group_text(const std::string& processor, const std::string& model);

// The kinds of run a processor group is split by: a run is compared, and ranked in its group,
// with runs of its own kind only, since copies and clusters multiply the figures.
enum RunKind { KIND_ONE_COPY = 0, KIND_COPIES = 1, KIND_CLUSTER = 2 };

// The kind of data's run: a cluster where it has a cluster header, several copies where its
// copies header names more than one, else one copy.
RunKind run_kind(const ResultsData& data);

/*
** The key of the group a run of kind whose group text is text is judged in: processor_group_key
** for one copy, as it always was; for the others that key followed by " @copies" or " @cluster"
** ("@copies" alone for a text that names nothing). No key holds an '@' (the clock tail is cut
** from it), so no processor text can name another kind's group.
*/
std::string run_group_key(const std::string& text, RunKind kind);

// The kind whose group key is key (run_group_key's).
RunKind group_kind(const std::string& key);

/*
** Whether the file's "Processor" answer and the model vant-submit read name different
** processors: both name one (their keys are not empty) and neither key's words stand together
** in the other's ("EPYC 7B13" is within "AMD EPYC 7B13 64-Core"; "Zeta 1" is not within
** "AMD EPYC").
*/
bool processors_differ(const std::string& processor, const std::string& model);

#endif
