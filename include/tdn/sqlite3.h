#pragma once
// SQLite databases through the core library's wrapper (tdc/sqlite3db.h), which keeps the open
// databases and their statements and names them by ids.
//
// Database ids count from 1 and are never reused in a process. Two statement models: each database
// has one current statement, made by tdn_sqlite3_db_prepare, on which the functions without a suffix
// work; tdn_sqlite3_db_prepare_v2 hands out a statement index, which the _v2 forms take after the
// database id, so that several statements of one database are open at once. Indices count from 1
// per database. Column indices count from 0, parameter indices from 1.
//
// Results that are codes are SQLite's own (SQLITE_OK 0, SQLITE_ROW 100, SQLITE_DONE 101 ...). An
// unknown id or index answers SQLITE_MISUSE (21) where the result is a code and false where it is a
// bool; every failure is traced once. SQL cannot load extensions: every connection is opened with
// extension loading off. Every bind copies what it binds, the no-copy forms included: the caller's
// bytes may be released as soon as a bind returns, and finalising one statement never frees what
// another one of its database still holds.

#include "tdn/export.h"

// sqlite3_libversion() into the caller's 128 bytes: at most 127 characters and the terminator.
TDN_API int tdn_sqlite3_get_version(char* version);

// Opens (or creates) the database file; the id through `db`, 0 when the open fails. A null
// out-pointer answers SQLITE_MISUSE and opens nothing. The _v2 form takes SQLite's open flags.
TDN_API int tdn_sqlite3_db_open(const char* file_name, int* db);
TDN_API int tdn_sqlite3_db_open_v2(const char* file_name, int* db, int flags);
TDN_API int tdn_sqlite3_db_close(int db);
// Runs every statement of the SQL text.
TDN_API int tdn_sqlite3_db_exec(int db, const char* sql);
// The current statement (the previous one is finalised first).
TDN_API int tdn_sqlite3_db_prepare(int db, const char* sql);
// A new statement; its index through `stmt`, 0 when the text does not compile.
TDN_API int tdn_sqlite3_db_prepare_v2(int db, const char* sql, int* stmt);
// Finalises the statement, then releases the database's blob blocks (no statement still uses them).
TDN_API int tdn_sqlite3_db_finalize(int db);
TDN_API int tdn_sqlite3_db_finalize_v2(int db, int stmt);
// The statement's column count through `count`: SQLITE_OK; 1 for a null out-pointer.
TDN_API int tdn_sqlite3_db_get_column_count(int db, int* count);
TDN_API int tdn_sqlite3_db_get_column_count_v2(int db, int stmt, int* count);
TDN_API int tdn_sqlite3_db_enable_extended_result_codes(int db, int on);
TDN_API int tdn_sqlite3_db_get_errcode(int db);
TDN_API int tdn_sqlite3_db_get_extended_errcode(int db);
// SQLite's own texts, not copied: the message of the database's last failure (null for an unknown
// id; valid until the database's next call), and the text of a result code.
TDN_API const char* tdn_sqlite3_db_get_errmsg(int db);
TDN_API const char* tdn_sqlite3_db_get_errstr(int code);
TDN_API long long tdn_sqlite3_db_get_last_insert_rowid(int db);
// The column's name into the caller's 128 bytes: at most 127 characters and the terminator.
TDN_API bool tdn_sqlite3_db_get_column_name(int db, int column, char* name);
TDN_API bool tdn_sqlite3_db_get_column_name_v2(int db, int stmt, int column, char* name);
// SQLITE_INTEGER 1, SQLITE_FLOAT 2, SQLITE_TEXT 3, SQLITE_BLOB 4, SQLITE_NULL 5 of the current
// row's value; 0 without a current row or such a column.
TDN_API int tdn_sqlite3_db_get_column_type(int db, int column);
TDN_API int tdn_sqlite3_db_get_column_type_v2(int db, int stmt, int column);
// SQLITE_ROW while there is a row, SQLITE_DONE at the end, else SQLite's failure code. Binding
// after a step starts the statement again with its other parameters kept.
TDN_API int tdn_sqlite3_db_step(int db);
TDN_API int tdn_sqlite3_db_step_v2(int db, int stmt);

// Columns of the current row. A NULL value reads as the empty text, 0 or 0.0 with true.
// The text: at most capacity - 1 characters and the terminator (`capacity` is the buffer's size).
TDN_API bool tdn_sqlite3_db_column_get_text(int db, int column, char* text, unsigned long long capacity);
TDN_API bool tdn_sqlite3_db_column_get_text_v2(int db, int stmt, int column, char* text,
                                               unsigned long long capacity);
TDN_API bool tdn_sqlite3_db_column_get_int(int db, int column, int* value);
TDN_API bool tdn_sqlite3_db_column_get_int_v2(int db, int stmt, int column, int* value);
TDN_API bool tdn_sqlite3_db_column_get_double(int db, int column, double* value);
TDN_API bool tdn_sqlite3_db_column_get_double_v2(int db, int stmt, int column, double* value);
// The blob's address (SQLite's memory, valid until the statement's next step or finalisation) and
// size; false for a NULL or empty value.
TDN_API bool tdn_sqlite3_db_column_get_blob(int db, int column, unsigned char** blob,
                                            unsigned long long* size);
TDN_API bool tdn_sqlite3_db_column_get_blob_v2(int db, int stmt, int column, unsigned char** blob,
                                               unsigned long long* size);
// The blob written to the file as its whole content (a failed write leaves the file as it was).
TDN_API bool tdn_sqlite3_db_column_blob_to_file(int db, int column, const char* file_name);
TDN_API bool tdn_sqlite3_db_column_blob_to_file_v2(int db, int stmt, int column, const char* file_name);
// The blob's size through `size` (when not null) and its bytes into `area`, which holds at least
// that many; a null area asks for the size alone.
TDN_API bool tdn_sqlite3_db_column_blob_to_buffer(int db, int column, unsigned char* area,
                                                  unsigned long long* size);
TDN_API bool tdn_sqlite3_db_column_blob_to_buffer_v2(int db, int stmt, int column, unsigned char* area,
                                                     unsigned long long* size);

// Binds of the statement's parameters; every one copies what it binds. A null text binds NULL.
TDN_API bool tdn_sqlite3_db_bind_text(int db, int parameter, const char* text);
TDN_API bool tdn_sqlite3_db_bind_text_v2(int db, int stmt, int parameter, const char* text);
TDN_API bool tdn_sqlite3_db_bind_int(int db, int parameter, int value);
TDN_API bool tdn_sqlite3_db_bind_int_v2(int db, int stmt, int parameter, int value);
TDN_API bool tdn_sqlite3_db_bind_double(int db, int parameter, double value);
TDN_API bool tdn_sqlite3_db_bind_double_v2(int db, int stmt, int parameter, double value);
TDN_API bool tdn_sqlite3_db_bind_blob(int db, int parameter, unsigned char* bytes, unsigned long long size);
TDN_API bool tdn_sqlite3_db_bind_blob_v2(int db, int stmt, int parameter, unsigned char* bytes,
                                         unsigned long long size);
// The whole file, read through the engine's file layer (a directory, or a file past the data-size
// limit of 256 MiB unless the host raised it, is refused with its reason). An empty file fails.
TDN_API bool tdn_sqlite3_db_bind_blob_from_file(int db, int parameter, const char* file_name);
TDN_API bool tdn_sqlite3_db_bind_blob_from_file_v2(int db, int stmt, int parameter, const char* file_name);
// The bytes copied into a blob block of the database; null bytes and a size of 0 fail.
TDN_API bool tdn_sqlite3_db_bind_blob_from_buffer(int db, int parameter, unsigned char* bytes,
                                                  unsigned long long size);
TDN_API bool tdn_sqlite3_db_bind_blob_from_buffer_v2(int db, int stmt, int parameter, unsigned char* bytes,
                                                     unsigned long long size);
// The bytes bound without a block of the database; SQLite still keeps a copy of its own, so the
// bytes too may go at once. Null bytes and a size of 0 fail.
TDN_API bool tdn_sqlite3_db_bind_blob_from_buffer_no_alloc(int db, int parameter, unsigned char* bytes,
                                                           unsigned long long size);
TDN_API bool tdn_sqlite3_db_bind_blob_from_buffer_no_alloc_v2(int db, int stmt, int parameter,
                                                              unsigned char* bytes, unsigned long long size);
