// A whole command line of options and operands read as a program's table of options says.
#ifndef VANT_CLI_OPTION_READER_H
#define VANT_CLI_OPTION_READER_H

#include <cstddef>
#include <string>
#include <vector>

#include "command_line.h"

// What a program's flag (an option without a value) did with a word.
enum FlagOutcome { FLAG_UNKNOWN, FLAG_TAKEN, FLAG_REFUSED };

/*
** The options of a program that takes operands. record is the program's own record of what the
** command line asks for, handed to both functions as it is.
*/
struct OptionTable {
  const ValueOption* const* value_options;
  size_t value_option_count;
  // Applies the value of one of value_options to record; false with *message if it is refused.
  bool (*apply_value)(void* record, const ValueOption* option, const char* value,
                      std::string* message);
  // Applies word if it is one of the program's flags (*message set when FLAG_REFUSED); null
  // for a program without flags.
  FlagOutcome (*apply_flag)(void* record, const char* word, std::string* message);
};

/*
** Reads argv[1..argc-1] as next_word sees it, operands appended to *operands in their order.
** -h/--help or -V/--version, once met, ends the reading whatever follows, and *asked says which
** (ASKS_NEITHER when neither was met). An option is tried as a flag, then as each of table's
** value options (take_value). Returns false with one line in *message for a missing value
** (value_missing naming the option as typed), a refused value or flag, or an option the table
** does not know (unknown_word).
*/
bool read_options(int argc, char* const* argv, const OptionTable& table, void* record,
                  std::vector<const char*>* operands, HelpOrVersion* asked, std::string* message);

#endif
