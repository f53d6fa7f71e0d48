// Reading a program's command line word by word: options, their values, help and version.
#ifndef VANT_CLI_COMMAND_LINE_H
#define VANT_CLI_COMMAND_LINE_H

// A command line being read, past the program's own name.
struct CommandLine {
  int argc;
  char* const* argv;
  int next;            // the index of the word read next
  bool options_ended;  // "--" was read: every later word is an operand
};

// The command line argv[1..argc-1], none of it read yet.
CommandLine command_line(int argc, char* const* argv);

// What a word is to a program that takes operands.
enum WordKind { WORD_OPERAND, WORD_OPTION, WORD_END_OF_OPTIONS };

/*
** Reads the next word into *word and says what it is: "--" ends the options (it is read, and
** every word after it is an operand), a dash followed by more is an option, any other word ("-"
** too, which names standard input) an operand. kind may be null for a reader that tells its
** words apart itself. Returns false, leaving *word alone, when every word has been read.
*/
bool next_word(CommandLine* line, const char** word, WordKind* kind);

// Whether word looks like an option: a dash followed by more.
bool is_option(const char* word);

// What -h/--help or -V/--version asks for; the forms are exact: no "-hV", no "--help=yes".
enum HelpOrVersion { ASKS_NEITHER, ASKS_HELP, ASKS_VERSION };
HelpOrVersion help_or_version(const char* word);

// An option that takes a value, by its names: short_name ("-o") may be null.
struct ValueOption {
  const char* short_name;
  const char* long_name;
};

enum ValueMatch { VALUE_NOT_NAMED, VALUE_TAKEN, VALUE_MISSING };

/*
** Matches word, the word just read from line, against option. "--name=VALUE" carries its value
** (which may be empty); "--name" or the short name takes the next word as it is, even one that
** looks like an option, and moves line past it. Sets *value on VALUE_TAKEN, null on
** VALUE_MISSING (the name was the last word); leaves it alone on VALUE_NOT_NAMED, as for
** "--names" or "--nam".
*/
ValueMatch take_value(CommandLine* line, const char* word, const ValueOption& option,
                      const char** value);

#endif
