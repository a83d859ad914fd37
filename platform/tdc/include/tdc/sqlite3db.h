#pragma once
// SQLite3 databases of the core library's utilities, named by ids, on the system's SQLite.
//
// Ids count from 1 and are never reused in a process. Each database offers two statement models:
// one current statement (prepare replaces it; the functions without a suffix work on it), and
// statements named by an index (prepare_v2 hands one out; the _v2 functions take it), which count
// from 1 per database and are never reused while it is open.
//
// Results that are codes are SQLite's own (SQLITE_OK, SQLITE_ROW, SQLITE_DONE ...). An unknown id
// or statement index answers SQLITE_MISUSE where the result is a code and false where it is a bool,
// with one trace; so do a column outside the statement's columns and a column read without a
// current row. Failures of SQLite itself are traced with its message. Every connection is opened
// with extension loading off, so that SQL cannot load native code. Every blob and text is bound
// with a copy of its own (SQLITE_TRANSIENT): the caller's bytes may go as soon as a bind returns.
// Every function may be called from any thread; calls are serialised.

#include "tdc/types.h"

namespace tdc::sqlite3db {

// The bytes that get_version and get_column_name write: at most 127 characters and a terminator.
inline constexpr u64 kNameBytes = 128;

// sqlite3_libversion() into `text` (kNameBytes bytes); SQLITE_MISUSE for a null area.
int get_version(char* text);

// Opens (or creates) the database file, its '\\' read as '/' as for every file the engine opens;
// ":memory:" is a database in memory. The new id goes through `db`, 0 when the open fails.
// SQLITE_MISUSE, without opening, for a null name or out-pointer.
int open_v1(const char* path, i32* db);
// The same with SQLite's open flags (SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE, ...), handed on.
int open_v2(const char* path, i32* db, int flags);
// Finalizes every statement of the database and closes it.
int close(i32 db);
// Runs the SQL text, every statement of it, outside both statement models.
int exec(i32 db, const char* sql);

// The first model: finalizes the current statement and prepares the text as the new one (none
// when it fails).
int prepare(i32 db, const char* sql);
int step(i32 db);
int finalize(i32 db);
// The second model: a new statement, its index through `stmt` (0 when the text does not compile).
int prepare_v2(i32 db, const char* sql, i32* stmt);
int step_v2(i32 db, i32 stmt);
int finalize_v2(i32 db, i32 stmt);

// The number of result columns of a prepared statement through `count` (0 on failure).
int get_column_count(i32 db, i32* count);
int get_column_count_v2(i32 db, i32 stmt, i32* count);
// The column's name (kNameBytes bytes, cut to 127 characters).
bool get_column_name(i32 db, i32 column, char* name);
bool get_column_name_v2(i32 db, i32 stmt, i32 column, char* name);
// SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL of the current row's
// value; 0 (no type) when there is no such column or row.
int get_column_type(i32 db, i32 column);
int get_column_type_v2(i32 db, i32 stmt, i32 column);

int enable_extended_result_codes(i32 db, int on);
int get_errcode(i32 db);
int get_extended_errcode(i32 db);
// SQLite's text of the database's last failure, valid until its next call; null for an unknown id.
const char* get_errmsg(i32 db);
// SQLite's text of a result code.
const char* get_errstr(int code);
// 0 for an unknown id.
i64 get_last_insert_rowid(i32 db);

// Values of the current row's columns; a NULL value reads as the empty text, 0 or 0.0 with true.
// The text: at most capacity - 1 bytes and a terminator (false for a null area or a capacity of 0).
bool column_get_text(i32 db, i32 column, char* text, u64 capacity);
bool column_get_text_v2(i32 db, i32 stmt, i32 column, char* text, u64 capacity);
bool column_get_int(i32 db, i32 column, i32* value);
bool column_get_int_v2(i32 db, i32 stmt, i32 column, i32* value);
bool column_get_double(i32 db, i32 column, f64* value);
bool column_get_double_v2(i32 db, i32 stmt, i32 column, f64* value);
// The bytes of a column of the current row (a text's bytes for a text), valid until the next step,
// prepare, finalize or close of its statement. False, outputs untouched, with no current row, a
// column out of range, or a NULL or empty value. It traces nothing: its callers say what they
// needed the blob for.
bool column_get_blob(i32 db, i32 column, const u8** bytes, u64* size);
bool column_get_blob_v2(i32 db, i32 stmt, i32 column, const u8** bytes, u64* size);

// Parameters count from 1. A null text binds NULL; so do null bytes with a size of 0.
bool bind_text(i32 db, i32 parameter, const char* text);
bool bind_text_v2(i32 db, i32 stmt, i32 parameter, const char* text);
bool bind_int(i32 db, i32 parameter, i32 value);
bool bind_int_v2(i32 db, i32 stmt, i32 parameter, i32 value);
bool bind_double(i32 db, i32 parameter, f64 value);
bool bind_double_v2(i32 db, i32 stmt, i32 parameter, f64 value);
bool bind_blob(i32 db, i32 parameter, const void* bytes, u64 size);
bool bind_blob_v2(i32 db, i32 stmt, i32 parameter, const void* bytes, u64 size);

// A block of `size` bytes owned by the database until free_all_blobs or its close; null for an
// unknown id, a size of 0, one past the data-size limit or one that cannot be allocated.
u8* alloc_blob(i32 db, u64 size);
// Releases every block of the database. Since binds copy, no statement still uses one.
void free_all_blobs(i32 db);

}  // namespace tdc::sqlite3db
