// Text from outside (an archive's reply, a file name) made safe to print on a terminal.
#ifndef VANT_SUBMIT_TERMINAL_TEXT_H
#define VANT_SUBMIT_TERMINAL_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

/*
** Returns text with every control byte (below 0x20, and 0x7F) and every byte from 0x80 up shown
** as \xHH (two lowercase hex digits), so it stays on one line and cannot drive the terminal.
** Only the first limit bytes of text are shown; "..." marks that more followed.
*/
std::string terminal_text(std::string_view text, size_t limit);

#endif
