// The answers a results file holds about a person, kept apart from what the archive shows.
#ifndef VANT_PRIVATE_ANSWERS_H
#define VANT_PRIVATE_ANSWERS_H

#include <string>
#include <string_view>

#include "results_parse.h"

/*
** The country of an address line, when it can be told apart from the rest: the program joins
** street, city, state and country with ", ", so a line with exactly three separators has the
** country last; with more, an answer held a separator of its own and no split is safe, so the
** country is empty.
*/
std::string country_of(const std::string& address_line);

/*
** The file as stored for the public: bytes exactly, except that the values of the name, address
** and e-mail lines of the trailer are emptied; the address line keeps its separators and an
** unambiguous country (country_of). bytes must have parsed into data.
*/
std::string public_file(std::string_view bytes, const ResultsData* data);

#endif
