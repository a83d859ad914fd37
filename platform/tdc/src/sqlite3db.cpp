/*
 * Offers SQLite through integer ids instead of pointers: one process-wide table maps an id to an
 * open connection and the prepared statements it owns. Two calling styles share the same helpers:
 * one keeps a single current statement per database, the other numbers as many as the caller
 * prepares. Calls on an open database take the table's lock, look up the database and the
 * statement, report a miss under the operation's name and run SQLite with the lock still held. The
 * usual order is open, prepare, bind, step, read columns, finalize, close.
 */
#include "tdc/sqlite3db.h"

#include <sqlite3.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "os/files.h"
#include "tdc/failure_report.h"
#include "tdc/text.h"
#include "tdc/zip.h"

namespace tdc::sqlite3db {

namespace {

// A plain handle with its state and no destructor, so it can be copied freely, but whoever drops
// the last copy must have finalized the handle first, or the statement leaks.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    bool row = false;      // the last step gave a row
    bool stepped = false;  // stepped since it was prepared or last reset

    // sqlite3_finalize does nothing with a null handle, so this may be called on a statement that
    // was never prepared or has already ended.
    void end() {
        sqlite3_finalize(handle);
        handle = nullptr;
        row = stepped = false;
    }
};

struct Database {
    sqlite3* handle = nullptr;
    Statement current;
    std::map<i32, Statement> statements;
    i32 last_statement = 0;
    // The blocks handed out by alloc_blob; they live until free_all_blobs or until the database
    // closes.
    std::vector<std::unique_ptr<u8[]>> blobs;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { close(); }
    // The statements go before the connection, because sqlite3_close_v2 keeps a connection alive
    // in the background while statements of it remain. A second call finds null handles and empty
    // containers and does nothing, which is what happens when the destructor follows an explicit
    // close.
    int close() {
        current.end();
        for (auto& s : statements) s.second.end();
        statements.clear();
        blobs.clear();
        const int rc = sqlite3_close_v2(handle);
        handle = nullptr;
        return rc;
    }
};

// The one lock covers the map and also the contents of the databases in it, so a long query on one
// database holds up calls on the others.
struct Table {
    std::mutex lock;
    std::map<i32, std::unique_ptr<Database>> databases;
    // Counts up and is not lowered by a close, so the id of a closed database is not handed to the
    // next one opened.
    i32 last_id = 0;
};

// Never destroyed: other threads may still call while the static objects go.
Table& table() {
    static auto* t = new Table;
    return *t;
}

// One trace under the operation's own name, so that each operation's repeats collapse apart.
void fail(const char* op, const char* format, ...) TDC_PRINTF(2, 3);
void fail(const char* op, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // A message longer than 511 characters is cut to fit; the result is terminated either way.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // The finished text goes in as an argument and not as the format, so a percent sign in a path
    // or an SQLite message is printed as it stands.
    report_failure(__FILE__, op, 0, "%s", text);
}

// The caller must hold the table's lock, and may use the pointer only while it does: a close on
// another thread erases the entry and destroys the database.
Database* find(Table& t, i32 db, const char* op) {
    auto it = t.databases.find(db);
    if (it != t.databases.end()) return it->second.get();
    fail(op, "no database %d", db);
    return nullptr;
}

// The statement of the first model (stmt 0) or the indexed one of the second.
Statement* find_statement(Database* d, i32 db, i32 stmt, bool v2, const char* op) {
    // The first model ignores the number. Its statement exists as long as the database does, but
    // the handle in it may be null, which is why with_statement has its `prepared` test.
    if (!v2) return &d->current;
    auto it = d->statements.find(stmt);
    if (it != d->statements.end()) return &it->second;
    fail(op, "database %d has no statement %d", db, stmt);
    return nullptr;
}

// A failure of SQLite itself, with its message.
int sqlite_failed(const char* op, sqlite3* handle, int rc, const char* what) {
    // sqlite3_errmsg speaks of the latest call on the connection, so this has to run before
    // anything else uses the handle. With no handle, as when an open runs out of memory, the
    // general text for the code is used.
    fail(op, "%s: %s (%d)", what, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc), rc);
    return rc;
}

// A statement of one database under the table's lock: `fn(Database*, Statement*)` once both exist
// (and, with `prepared`, the statement holds a prepared handle); else `failed`.
template <class R, class Fn>
R with_statement(i32 db, i32 stmt, bool v2, bool prepared, R failed, const char* op, Fn&& fn) {
    Table& t = table();
    // Held until fn returns. The mutex is not recursive, so an fn that called one of the public
    // functions taking this lock would wait for itself.
    std::lock_guard guard(t.lock);
    Database* d = find(t, db, op);
    if (!d) return failed;
    Statement* s = find_statement(d, db, stmt, v2, op);
    if (!s) return failed;
    // Preparing and finalizing pass false here, since they have to work on a statement without a
    // handle.
    if (prepared && !s->handle) {
        fail(op, "database %d has no prepared statement", db);
        return failed;
    }
    return fn(d, s);
}

// A column of the current row: the statement has a row and the column is one of its columns.
bool column_ok(const Statement* s, i32 db, i32 column, const char* op, bool quiet = false) {
    // Tested first because SQLite leaves the result of reading a column undefined when the last
    // step gave no row.
    if (!s->row) {
        if (!quiet) fail(op, "database %d has no current row", db);
        return false;
    }
    // Columns count from 0: a row of three accepts 0, 1 and 2.
    if (column < 0 || column >= sqlite3_column_count(s->handle)) {
        if (!quiet) fail(op, "database %d has no column %d", db, column);
        return false;
    }
    return true;
}

// Adds the row and column tests to with_statement and hands fn the bare handle. R is deduced from
// `failed`, so that argument fixes the return type of the whole call.
template <class R, class Fn>
R with_column(i32 db, i32 stmt, bool v2, i32 column, R failed, const char* op, Fn&& fn) {
    return with_statement(db, stmt, v2, true, failed, op, [&](Database*, Statement* s) {
        return column_ok(s, db, column, op) ? fn(s->handle) : failed;
    });
}

// A bind of the statement's parameter: true when SQLite took it.
template <class Fn>
bool bind(i32 db, i32 stmt, bool v2, i32 parameter, const char* op, Fn&& fn) {
    return with_statement(db, stmt, v2, true, false, op, [&](Database* d, Statement* s) {
        // SQLite binds only before the first step: a statement that ran starts again, keeping its
        // other parameters, so that one statement can be bound and stepped row after row.
        if (s->stepped) {
            // The code returned here repeats the failure of the last step, which step_statement
            // has already reported, so it is dropped.
            sqlite3_reset(s->handle);
            // The reset discards the current row, so column reads are refused until the next step.
            s->row = s->stepped = false;
        }
        // The parameter number is left to SQLite, which counts from 1 and answers SQLITE_RANGE for
        // one the statement does not have.
        const int rc = fn(s->handle);
        if (rc == SQLITE_OK) return true;
        // The temporary string lives to the end of the full expression, so its c_str() stays valid
        // throughout the call.
        sqlite_failed(op, d->handle, rc, ("parameter " + std::to_string(parameter)).c_str());
        return false;
    });
}

// Opens and configures the database before taking the lock, so a slow open does not block other
// threads. The database gets an id as the last step, and on failure *db stays 0.
int open_as(const char* path, i32* db, int flags, const char* op) {
    if (!db) {
        fail(op, "no out-pointer for the id");
        return SQLITE_MISUSE;
    }
    *db = 0;
    if (!path) {
        fail(op, "no file name");
        return SQLITE_MISUSE;
    }
    auto d = std::make_unique<Database>();
    // ":memory:" is SQLite's own name for a database held in memory, so it must reach SQLite
    // unchanged instead of being turned into a file path.
    const std::string name = std::string_view(path) == ":memory:" ? std::string(path) : os::native_path(path);
    // SQLite usually gives a handle even when the open fails; it carries the error message and
    // still has to be closed, so it is stored in d straight away.
    int rc = sqlite3_open_v2(name.c_str(), &d->handle, flags, nullptr);
    if (rc == SQLITE_OK) {
        // Native code stays out of reach of SQL: load_extension() is refused.
        rc = sqlite3_db_config(d->handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        if (rc != SQLITE_OK) sqlite_failed(op, d->handle, rc, "extension loading cannot be turned off");
    } else {
        sqlite_failed(op, d->handle, rc, path);
    }
    if (rc != SQLITE_OK) return rc;  // the handle is closed with d
    Table& t = table();
    std::lock_guard guard(t.lock);
    // Raised before use, so the first id is 1 and 0 is left to mean no database.
    const i32 id = ++t.last_id;
    t.databases[id] = std::move(d);
    *db = id;
    return SQLITE_OK;
}

// SQLITE_ROW and SQLITE_DONE are the two normal answers and both go back to the caller unreported;
// any other code is traced first.
int step_statement(Database* d, Statement* s, i32 db, const char* op) {
    const int rc = sqlite3_step(s->handle);
    s->row = rc == SQLITE_ROW;
    // Set after a failed step too, so that the next bind resets the statement before it touches a
    // parameter.
    s->stepped = true;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        sqlite_failed(op, d->handle, rc, ("database " + std::to_string(db)).c_str());
    return rc;
}

// Needs a prepared statement but no row, since the number of result columns is known once the SQL
// is compiled; it is 0 for a statement that returns no data, such as a plain INSERT.
int column_count(i32 db, i32 stmt, bool v2, i32* count, const char* op) {
    // Cleared before the lookups, so that a failed call leaves 0 instead of an old count.
    if (count) *count = 0;
    if (!count) {
        fail(op, "no out-pointer for the count");
        return SQLITE_MISUSE;
    }
    return with_statement(db, stmt, v2, true, SQLITE_MISUSE, op, [&](Database*, Statement* s) {
        *count = sqlite3_column_count(s->handle);
        return SQLITE_OK;
    });
}

// Goes through with_statement and not with_column, because names can be read before the first
// step.
bool column_name(i32 db, i32 stmt, bool v2, i32 column, char* name, const char* op) {
    if (!name) {
        fail(op, "no area for the name");
        return false;
    }
    return with_statement(db, stmt, v2, true, false, op, [&](Database*, Statement* s) {
        // SQLite answers null for a column past the last one and a negative one never reaches it,
        // so the single test below covers both ends.
        const char* text = column >= 0 ? sqlite3_column_name(s->handle, column) : nullptr;
        if (!text) {
            fail(op, "database %d has no column %d", db, column);
            return false;
        }
        // The call has no size parameter: kNameBytes is taken as the size of the caller's area,
        // which must be at least that large.
        utils::copy_text_to_caller(name, kNameBytes, text);
        return true;
    });
}

// A failure gives 0, which cannot be mistaken for a type: SQLite's own run from 1 (SQLITE_INTEGER)
// to 5 (SQLITE_NULL).
int column_type(i32 db, i32 stmt, bool v2, i32 column, const char* op) {
    return with_column(db, stmt, v2, column, 0, op,
                       [&](sqlite3_stmt* h) { return sqlite3_column_type(h, column); });
}

bool column_text(i32 db, i32 stmt, bool v2, i32 column, char* text, u64 capacity, const char* op) {
    if (!text || capacity == 0) {
        fail(op, "no area for the text");
        return false;
    }
    return with_column(db, stmt, v2, column, false, op, [&](sqlite3_stmt* h) {
        // The text is fetched before its length because fetching may convert the value, a number
        // for instance, to UTF-8, and the length must be that of the converted text.
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(h, column));
        const auto n = static_cast<size_t>(sqlite3_column_bytes(h, column));
        // An SQL NULL arrives as a null pointer and is copied as empty text with success; a caller
        // who must tell it from an empty string has to ask for the column's type.
        utils::copy_text_to_caller(text, static_cast<size_t>(capacity),
                                   std::string_view(chars ? chars : "", chars ? n : 0));
        return true;
    });
}

// SQLite converts a value of another type: the text '12abc' reads as 12 and NULL as 0, both with
// success. On failure *value is left as it was.
bool column_int(i32 db, i32 stmt, bool v2, i32 column, i32* value, const char* op) {
    if (!value) {
        fail(op, "no out-pointer for the value");
        return false;
    }
    return with_column(db, stmt, v2, column, false, op, [&](sqlite3_stmt* h) {
        *value = sqlite3_column_int(h, column);
        return true;
    });
}

// Follows the same rules as column_int: conversion is SQLite's, and *value is untouched on
// failure.
bool column_double(i32 db, i32 stmt, bool v2, i32 column, f64* value, const char* op) {
    if (!value) {
        fail(op, "no out-pointer for the value");
        return false;
    }
    return with_column(db, stmt, v2, column, false, op, [&](sqlite3_stmt* h) {
        *value = sqlite3_column_double(h, column);
        return true;
    });
}

// Silent, as the header says: the lookups trace nothing here.
bool column_blob(i32 db, i32 stmt, bool v2, i32 column, const u8** bytes, u64* size) {
    // The lookups are written out because find() and find_statement() would report a miss.
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.databases.find(db);
    if (it == t.databases.end()) return false;
    Database* d = it->second.get();
    const Statement* s = &d->current;
    if (v2) {
        auto st = d->statements.find(stmt);
        if (st == d->statements.end()) return false;
        s = &st->second;
    }
    if (!s->handle || !column_ok(s, db, column, "", true)) return false;
    // The bytes belong to SQLite and are not copied. They last until the statement is stepped,
    // reset or finalized, or the column is read as another type, so the caller has to copy what it
    // keeps before the next step or bind.
    const void* blob = sqlite3_column_blob(s->handle, column);
    const int n = sqlite3_column_bytes(s->handle, column);
    // NULL and a blob of no bytes both answer false, with the out-pointers untouched.
    if (!blob || n <= 0) return false;
    // Either out-pointer may be null, so a caller can ask for the size alone.
    if (bytes) *bytes = static_cast<const u8*>(blob);
    if (size) *size = static_cast<u64>(n);
    return true;
}

// A null pointer of size 0 binds SQL NULL, while a real pointer of size 0 binds an empty blob; a
// null pointer with a size above 0 is refused.
bool bind_bytes(i32 db, i32 stmt, bool v2, i32 parameter, const void* bytes, u64 size, const char* op) {
    if (!bytes && size > 0) {
        fail(op, "no bytes for a blob of %llu bytes", static_cast<unsigned long long>(size));
        return false;
    }
    return bind(db, stmt, v2, parameter, op, [&](sqlite3_stmt* h) {
        // SQLITE_TRANSIENT has SQLite take its own copy during the call, so the caller may free or
        // reuse the bytes at once.
        return bytes ? sqlite3_bind_blob64(h, parameter, bytes, size, SQLITE_TRANSIENT)
                     : sqlite3_bind_null(h, parameter);
    });
}

}  // namespace

int get_version(char* text) {
    if (!text) {
        fail("tdc::sqlite3db::get_version", "no area for the text");
        return SQLITE_MISUSE;
    }
    utils::copy_text_to_caller(text, kNameBytes, sqlite3_libversion());
    return SQLITE_OK;
}

// Opens for reading and writing and creates the file when it is missing; open_v2 leaves that
// choice to the caller's flags.
int open_v1(const char* path, i32* db) {
    return open_as(path, db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "tdc::sqlite3db::open_v1");
}

int open_v2(const char* path, i32* db, int flags) {
    return open_as(path, db, flags, "tdc::sqlite3db::open_v2");
}

int close(i32 db) {
    std::unique_ptr<Database> d;
    {
        Table& t = table();
        std::lock_guard guard(t.lock);
        // This first lookup is for its report of an unknown id; the one after it gets the iterator
        // that erase needs.
        if (!find(t, db, "tdc::sqlite3db::close")) return SQLITE_MISUSE;
        auto it = t.databases.find(db);
        // Taken out of the table before the close, so the id is gone whatever code SQLite returns.
        d = std::move(it->second);
        t.databases.erase(it);
        // Closed under the lock: a reader of errmsg must not see the handle go.
        return d->close();
    }
}

// Runs all the statements in the text, one after another, until one fails. There is no row
// callback, so the rows of a SELECT are discarded.
int exec(i32 db, const char* sql) {
    constexpr const char* op = "tdc::sqlite3db::exec";
    if (!sql) {
        fail(op, "no SQL text");
        return SQLITE_MISUSE;
    }
    Table& t = table();
    std::lock_guard guard(t.lock);
    Database* d = find(t, db, op);
    if (!d) return SQLITE_MISUSE;
    char* message = nullptr;
    const int rc = sqlite3_exec(d->handle, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) fail(op, "%s (%d)", message ? message : sqlite3_errstr(rc), rc);
    // SQLite allocated the message, so it is released with SQLite's function, after the report has
    // used it; null is accepted.
    sqlite3_free(message);
    return rc;
}

int prepare(i32 db, const char* sql) {
    constexpr const char* op = "tdc::sqlite3db::prepare";
    return with_statement(db, 0, false, false, SQLITE_MISUSE, op, [&](Database* d, Statement* s) {
        // The old statement goes first, so after a failed call, even one with no SQL text, the
        // database has no current statement rather than the previous one.
        s->end();
        if (!sql) {
            fail(op, "no SQL text");
            return SQLITE_MISUSE;
        }
        // The length -1 means up to the terminator, and the null last argument drops the rest of
        // the text: of "a; b" just the first statement is compiled. Text with nothing but blanks
        // or comments gives SQLITE_OK and a null handle, and a later step then reports that no
        // statement is prepared.
        const int rc = sqlite3_prepare_v2(d->handle, sql, -1, &s->handle, nullptr);
        if (rc != SQLITE_OK) {
            sqlite_failed(op, d->handle, rc, "the statement does not compile");
            s->end();
        }
        return rc;
    });
}

int prepare_v2(i32 db, const char* sql, i32* stmt) {
    constexpr const char* op = "tdc::sqlite3db::prepare_v2";
    if (stmt) *stmt = 0;
    if (!sql || !stmt) {
        fail(op, sql ? "no out-pointer for the statement" : "no SQL text");
        return SQLITE_MISUSE;
    }
    Table& t = table();
    std::lock_guard guard(t.lock);
    Database* d = find(t, db, op);
    if (!d) return SQLITE_MISUSE;
    // Compiled into a local first, so a failure adds no entry and uses up no number.
    Statement s;
    const int rc = sqlite3_prepare_v2(d->handle, sql, -1, &s.handle, nullptr);
    if (rc != SQLITE_OK) {
        s.end();
        return sqlite_failed(op, d->handle, rc, "the statement does not compile");
    }
    // Numbers start at 1 in each database, so the same number in two databases names two different
    // statements.
    const i32 index = ++d->last_statement;
    // The map's copy takes over the handle; the local has no destructor and simply goes away.
    d->statements[index] = s;
    *stmt = index;
    return SQLITE_OK;
}

int step(i32 db) {
    constexpr const char* op = "tdc::sqlite3db::step";
    // SQLITE_MISUSE also stands for an unknown database or a missing statement, both reported
    // before SQLite is called.
    return with_statement(db, 0, false, true, SQLITE_MISUSE, op,
                          [&](Database* d, Statement* s) { return step_statement(d, s, db, op); });
}

int step_v2(i32 db, i32 stmt) {
    constexpr const char* op = "tdc::sqlite3db::step_v2";
    return with_statement(db, stmt, true, true, SQLITE_MISUSE, op,
                          [&](Database* d, Statement* s) { return step_statement(d, s, db, op); });
}

// Succeeds with nothing prepared, because finalizing a null handle gives SQLITE_OK.
int finalize(i32 db) {
    return with_statement(db, 0, false, false, SQLITE_MISUSE, "tdc::sqlite3db::finalize",
                          [&](Database*, Statement* s) {
                              // Called directly instead of through end(), whose result is void:
                              // the code, which repeats the failure of the last step if there was
                              // one, goes back to the caller.
                              const int rc = sqlite3_finalize(s->handle);
                              s->handle = nullptr;
                              s->row = s->stepped = false;
                              return rc;
                          });
}

int finalize_v2(i32 db, i32 stmt) {
    return with_statement(db, stmt, true, false, SQLITE_MISUSE, "tdc::sqlite3db::finalize_v2",
                          [&](Database* d, Statement* s) {
                              const int rc = sqlite3_finalize(s->handle);
                              // Destroys the Statement that s points to, so s must not be used
                              // after this. The number is then unknown, and finalizing it again
                              // gives SQLITE_MISUSE, where the first model would give SQLITE_OK.
                              d->statements.erase(stmt);
                              return rc;
                          });
}

int get_column_count(i32 db, i32* count) {
    return column_count(db, 0, false, count, "tdc::sqlite3db::get_column_count");
}
int get_column_count_v2(i32 db, i32 stmt, i32* count) {
    return column_count(db, stmt, true, count, "tdc::sqlite3db::get_column_count_v2");
}

bool get_column_name(i32 db, i32 column, char* name) {
    return column_name(db, 0, false, column, name, "tdc::sqlite3db::get_column_name");
}
bool get_column_name_v2(i32 db, i32 stmt, i32 column, char* name) {
    return column_name(db, stmt, true, column, name, "tdc::sqlite3db::get_column_name_v2");
}

int get_column_type(i32 db, i32 column) {
    return column_type(db, 0, false, column, "tdc::sqlite3db::get_column_type");
}
int get_column_type_v2(i32 db, i32 stmt, i32 column) {
    return column_type(db, stmt, true, column, "tdc::sqlite3db::get_column_type_v2");
}

int enable_extended_result_codes(i32 db, int on) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    Database* d = find(t, db, "tdc::sqlite3db::enable_extended_result_codes");
    return d ? sqlite3_extended_result_codes(d->handle, on != 0) : SQLITE_MISUSE;
}

// Tells of the latest SQLite call on this connection, whichever thread made it. SQLITE_MISUSE can
// also mean that the id is unknown.
int get_errcode(i32 db) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    Database* d = find(t, db, "tdc::sqlite3db::get_errcode");
    return d ? sqlite3_errcode(d->handle) : SQLITE_MISUSE;
}

int get_extended_errcode(i32 db) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    Database* d = find(t, db, "tdc::sqlite3db::get_extended_errcode");
    return d ? sqlite3_extended_errcode(d->handle) : SQLITE_MISUSE;
}

// The text belongs to SQLite and may be overwritten by the next call on the same database, so it
// is to be read or copied before that; null means an unknown id.
const char* get_errmsg(i32 db) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    Database* d = find(t, db, "tdc::sqlite3db::get_errmsg");
    return d ? sqlite3_errmsg(d->handle) : nullptr;
}

// Needs neither a database nor the lock, since the text depends on the code alone.
const char* get_errstr(int code) { return sqlite3_errstr(code); }

// 0 stands for an unknown id as well as for a connection that has inserted nothing yet.
i64 get_last_insert_rowid(i32 db) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    Database* d = find(t, db, "tdc::sqlite3db::get_last_insert_rowid");
    return d ? static_cast<i64>(sqlite3_last_insert_rowid(d->handle)) : 0;
}

bool column_get_text(i32 db, i32 column, char* text, u64 capacity) {
    return column_text(db, 0, false, column, text, capacity, "tdc::sqlite3db::column_get_text");
}
bool column_get_text_v2(i32 db, i32 stmt, i32 column, char* text, u64 capacity) {
    return column_text(db, stmt, true, column, text, capacity, "tdc::sqlite3db::column_get_text_v2");
}
bool column_get_int(i32 db, i32 column, i32* value) {
    return column_int(db, 0, false, column, value, "tdc::sqlite3db::column_get_int");
}
bool column_get_int_v2(i32 db, i32 stmt, i32 column, i32* value) {
    return column_int(db, stmt, true, column, value, "tdc::sqlite3db::column_get_int_v2");
}
bool column_get_double(i32 db, i32 column, f64* value) {
    return column_double(db, 0, false, column, value, "tdc::sqlite3db::column_get_double");
}
bool column_get_double_v2(i32 db, i32 stmt, i32 column, f64* value) {
    return column_double(db, stmt, true, column, value, "tdc::sqlite3db::column_get_double_v2");
}
bool column_get_blob(i32 db, i32 column, const u8** bytes, u64* size) {
    return column_blob(db, 0, false, column, bytes, size);
}
bool column_get_blob_v2(i32 db, i32 stmt, i32 column, const u8** bytes, u64* size) {
    return column_blob(db, stmt, true, column, bytes, size);
}

// Null text binds SQL NULL. Other text is read up to its terminator and copied by SQLite, so the
// caller's buffer is free after the call.
bool bind_text(i32 db, i32 parameter, const char* text) {
    return bind(db, 0, false, parameter, "tdc::sqlite3db::bind_text",
                [&](sqlite3_stmt* h) { return sqlite3_bind_text(h, parameter, text, -1, SQLITE_TRANSIENT); });
}
bool bind_text_v2(i32 db, i32 stmt, i32 parameter, const char* text) {
    return bind(db, stmt, true, parameter, "tdc::sqlite3db::bind_text_v2",
                [&](sqlite3_stmt* h) { return sqlite3_bind_text(h, parameter, text, -1, SQLITE_TRANSIENT); });
}
bool bind_int(i32 db, i32 parameter, i32 value) {
    return bind(db, 0, false, parameter, "tdc::sqlite3db::bind_int",
                [&](sqlite3_stmt* h) { return sqlite3_bind_int(h, parameter, value); });
}
bool bind_int_v2(i32 db, i32 stmt, i32 parameter, i32 value) {
    return bind(db, stmt, true, parameter, "tdc::sqlite3db::bind_int_v2",
                [&](sqlite3_stmt* h) { return sqlite3_bind_int(h, parameter, value); });
}
bool bind_double(i32 db, i32 parameter, f64 value) {
    return bind(db, 0, false, parameter, "tdc::sqlite3db::bind_double",
                [&](sqlite3_stmt* h) { return sqlite3_bind_double(h, parameter, value); });
}
bool bind_double_v2(i32 db, i32 stmt, i32 parameter, f64 value) {
    return bind(db, stmt, true, parameter, "tdc::sqlite3db::bind_double_v2",
                [&](sqlite3_stmt* h) { return sqlite3_bind_double(h, parameter, value); });
}
bool bind_blob(i32 db, i32 parameter, const void* bytes, u64 size) {
    return bind_bytes(db, 0, false, parameter, bytes, size, "tdc::sqlite3db::bind_blob");
}
bool bind_blob_v2(i32 db, i32 stmt, i32 parameter, const void* bytes, u64 size) {
    return bind_bytes(db, stmt, true, parameter, bytes, size, "tdc::sqlite3db::bind_blob_v2");
}

u8* alloc_blob(i32 db, u64 size) {
    constexpr const char* op = "tdc::sqlite3db::alloc_blob";
    // A size of 0 or above the limit is turned away before the lock is taken.
    if (size == 0 || size > utils::get_data_size_limit()) {
        fail(op, "a blob of %llu bytes is not allocated (limit %llu)", static_cast<unsigned long long>(size),
             static_cast<unsigned long long>(utils::get_data_size_limit()));
        return nullptr;
    }
    Table& t = table();
    std::lock_guard guard(t.lock);
    Database* d = find(t, db, op);
    if (!d) return nullptr;
    // The nothrow form turns lack of memory into a reported null instead of an exception. The
    // bytes are not cleared, so the caller must fill them before reading.
    std::unique_ptr<u8[]> block(new (std::nothrow) u8[size]);
    if (!block) {
        fail(op, "a blob of %llu bytes cannot be allocated", static_cast<unsigned long long>(size));
        return nullptr;
    }
    // Moving the owner does not move the block, so pointers given out earlier stay valid when the
    // vector grows.
    d->blobs.push_back(std::move(block));
    return d->blobs.back().get();
}

// Ends the life of the pointers alloc_blob gave out for this database. Values already bound from
// them are unaffected, as bind_bytes had SQLite copy them.
void free_all_blobs(i32 db) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    if (Database* d = find(t, db, "tdc::sqlite3db::free_all_blobs")) d->blobs.clear();
}

}  // namespace tdc::sqlite3db
