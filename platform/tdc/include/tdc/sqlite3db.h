#pragma once
// SQLite3 databases of the core library's utilities, named by ids. Each database has one current
// statement: prepare replaces it, step moves it to its next row, finalize ends it. Every function
// may be called from any thread; calls on one database are serialised.

#include "tdc/types.h"

namespace tdc::sqlite3db {

// Opens (or creates) the database file; its id (never 0), or 0 when it cannot be opened.
i32 open(const char* path);
// Finalizes the current statement and closes the database; false for an unknown id.
bool close(i32 db);
// Finalizes the current statement and prepares the text as the new one; false (no statement) when
// the id is unknown or the text does not compile.
bool prepare(i32 db, const char* sql);
// Runs the current statement to its next row: true when a row is current, false when the
// statement is done or failed.
bool step(i32 db);
bool finalize(i32 db);
// The bytes of a column of the current row, valid until the next step, prepare, finalize or
// close. False (outputs untouched) with no current row, a column out of range, or a NULL or
// empty value.
bool column_get_blob(i32 db, i32 column, const u8** bytes, u64* size);

}  // namespace tdc::sqlite3db
