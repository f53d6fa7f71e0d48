// vant-archive's three commands, each given its options and the streams it writes.
#ifndef VANT_ARCHIVE_COMMANDS_H
#define VANT_ARCHIVE_COMMANDS_H

#include <cstdio>

#include "archive_options.h"

/*
** Opens the database, reads the tokens, listens and serves until SIGINT or SIGTERM; prints
** "vant-archive: listening on URL" on err once it takes connections, and one line per request.
** Returns the exit status: 0 after a signal, 1 when the database, a token or the address fails.
*/
int serve_command(const ArchiveOptions* options, FILE* err);

/*
** Adds each file as an upload would, without a server: one line per file on out (its run's id
** and withdraw token, or that it was stored before) or on err (why it was refused). Returns 0
** when every file is in the archive afterwards, else 1.
*/
int import_command(const ArchiveOptions* options, FILE* out, FILE* err);

// Writes a consistent copy of a SQLite archive to the destination; 0, else 1 with a line on err.
int backup_command(const ArchiveOptions* options, FILE* err);

#endif
