// Text from outside (a command-line argument, a file name, a server's reply) made safe to print
// on a terminal.
#ifndef VANT_TERMINAL_TEXT_H
#define VANT_TERMINAL_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

// The most of a command-line argument that a message echoes: enough to recognise it, and a
// message still fits a line whatever was given.
constexpr size_t SHOWN_ARGUMENT_BYTES = 64;

// The most of a file name that a message shows: a file name is the user's own, worth showing
// whole as far as any real one goes.
constexpr size_t SHOWN_PATH_BYTES = 1000;

// What terminal_text appends to text it cut.
constexpr char CUT_MARK[] = "...";

/*
** Returns text with every control byte (below 0x20, and 0x7F) and every byte from 0x80 up (0x9B
** alone starts a terminal's control sequence) shown as \xHH (two lowercase hex digits), so it
** stays on one line and cannot drive the terminal. Only the first limit bytes of text are shown;
** CUT_MARK marks that more followed.
*/
std::string terminal_text(std::string_view text, size_t limit);

// Returns text as terminal_text shows it, between single quotes: how a message quotes what it
// was given.
std::string quoted_terminal_text(std::string_view text, size_t limit);

#endif
