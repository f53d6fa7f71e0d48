// The SQLite database file a store holds open: how it is created, who serves it, and whether the
// path still names it.
#ifndef VANT_STORE_DATABASE_FILE_H
#define VANT_STORE_DATABASE_FILE_H

#include <string>

// A SQLite database file held open for as long as the store is.
struct DatabaseFile {
  std::string path;
  int descriptor = -1;  // -1: none held
};

/*
** Opens the database file at path into file. may_create: a missing file is created, readable
** and writable by its owner alone (an existing file keeps the mode its administrator set);
** otherwise a missing file is refused. one_server: the file is locked for this process, which
** the system releases when the process ends however it ends; a file another server holds is
** refused. False with error on refusal or failure.
*/
bool database_file_open(const std::string& path, bool may_create, bool one_server,
                        DatabaseFile* file, std::string* error);

/*
** False, with a reason in error, when the file's path no longer names the file held open (it was
** deleted, or another put in its place): what would be written there would be lost. True for no
** file held (a PostgreSQL database).
*/
bool database_file_in_place(const DatabaseFile& file, std::string* error);

/*
** Empty when only the file's owner may read it; else a warning for its administrator naming its
** mode (an archive made before its files were created private keeps the mode it was given).
*/
std::string database_file_exposure(const DatabaseFile& file);

// Releases the file and its lock. Closing it drops every lock this process holds on the file,
// SQLite's own among them: the database's connections are closed before.
void database_file_close(DatabaseFile* file);

/*
** Creates path, readable and writable by its owner alone, for a copy to be written into; an
** existing file is left as it is (the copy's writer refuses one that is not empty). Sets created
** to whether it made the file. False with error when it cannot be created.
*/
bool create_private_file(const std::string& path, bool* created, std::string* error);

#endif
