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

// Binds a value to the current statement's parameter (numbered from 1): statements that take
// texts from callers bind them rather than write them into the SQL. False for an unknown id, no
// statement or a parameter out of range. Texts and blobs are copied.
bool bind_int64(i32 db, i32 parameter, i64 value);
bool bind_text(i32 db, i32 parameter, const char* text, u64 size);
bool bind_blob(i32 db, i32 parameter, const void* bytes, u64 size);
// The integer of a column of the current row; false (output untouched) as column_get_blob.
bool column_get_int64(i32 db, i32 column, i64* value);
// Whether the current statement's last step failed (rather than ran to its end).
bool last_step_failed(i32 db);
// How long a statement waits for another connection's lock on the file before it fails.
bool set_busy_timeout(i32 db, i32 milliseconds);

}  // namespace tdc::sqlite3db
