// Bringing a database's tables to the schema this program uses, step by step.
#ifndef VANT_STORE_MIGRATE_H
#define VANT_STORE_MIGRATE_H

#include <cstdint>
#include <string>

#include "db.h"

/*
** Brings session's database to SCHEMA_VERSION in place, one transaction per step, and sets found
** to the version it had (0 for a new one). False with error when a step fails (that step undone,
** those before it kept) or the database's version is newer than this program's. Processes that
** upgrade one database at once take turns (where the backend has the lock for it; a SQLite
** database is served by one process).
*/
bool migrate(const DbSession& session, int32_t* found, std::string* error);

#endif
