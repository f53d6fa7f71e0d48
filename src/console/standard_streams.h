// Standard input, output and error kept open, so that no file the program opens takes their place.
#ifndef VANT_STANDARD_STREAMS_H
#define VANT_STANDARD_STREAMS_H

/*
** Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, as when the program was
** started with `>&-`: a file opened later takes the lowest free descriptor, and as standard
** output it would receive the console text. Call before anything opens a file. Returns false
** when /dev/null cannot be opened in a closed one's place.
*/
bool open_standard_streams();

#endif
