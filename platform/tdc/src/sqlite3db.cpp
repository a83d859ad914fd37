#include "tdc/sqlite3db.h"

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "tdc/log.h"

namespace tdc::sqlite3db {

namespace {

struct Database {
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    bool row = false;
    bool failed = false;

    ~Database() {
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    void end_statement() {
        sqlite3_finalize(statement);
        statement = nullptr;
        row = false;
        failed = false;
    }
};

std::mutex& table_mutex() {
    static std::mutex m;
    return m;
}

std::map<i32, std::unique_ptr<Database>>& table() {
    static auto* t = new std::map<i32, std::unique_ptr<Database>>;
    return *t;
}

Database* find(i32 db) {
    auto it = table().find(db);
    return it == table().end() ? nullptr : it->second.get();
}

}  // namespace

i32 open(const char* path) {
    if (!path || !*path) return 0;
    auto d = std::make_unique<Database>();
    if (sqlite3_open(path, &d->db) != SQLITE_OK) {
        LogMgr::get().tracef_error("tdc::sqlite3db: cannot open %s: %s", path,
                                   d->db ? sqlite3_errmsg(d->db) : "out of memory");
        return 0;
    }
    std::lock_guard lock(table_mutex());
    static i32 next = 0;
    const i32 id = ++next;
    table()[id] = std::move(d);
    return id;
}

bool close(i32 db) {
    std::lock_guard lock(table_mutex());
    return table().erase(db) > 0;
}

bool prepare(i32 db, const char* sql) {
    std::lock_guard lock(table_mutex());
    Database* d = find(db);
    if (!d || !sql) return false;
    d->end_statement();
    if (sqlite3_prepare_v2(d->db, sql, -1, &d->statement, nullptr) != SQLITE_OK) {
        LogMgr::get().tracef_error("tdc::sqlite3db: cannot prepare a statement: %s", sqlite3_errmsg(d->db));
        d->end_statement();
        return false;
    }
    return true;
}

bool step(i32 db) {
    std::lock_guard lock(table_mutex());
    Database* d = find(db);
    if (!d || !d->statement) return false;
    const int rc = sqlite3_step(d->statement);
    d->row = rc == SQLITE_ROW;
    d->failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        LogMgr::get().tracef_error("tdc::sqlite3db: a statement failed: %s", sqlite3_errmsg(d->db));
    return d->row;
}

bool finalize(i32 db) {
    std::lock_guard lock(table_mutex());
    Database* d = find(db);
    if (!d) return false;
    d->end_statement();
    return true;
}

bool column_get_blob(i32 db, i32 column, const u8** bytes, u64* size) {
    std::lock_guard lock(table_mutex());
    Database* d = find(db);
    if (!d || !d->row || column < 0 || column >= sqlite3_column_count(d->statement)) return false;
    const void* blob = sqlite3_column_blob(d->statement, column);
    const int n = sqlite3_column_bytes(d->statement, column);
    if (!blob || n <= 0) return false;
    if (bytes) *bytes = static_cast<const u8*>(blob);
    if (size) *size = static_cast<u64>(n);
    return true;
}

namespace {

sqlite3_stmt* statement_of(i32 db) {
    Database* d = find(db);
    return d ? d->statement : nullptr;
}

}  // namespace

bool bind_int64(i32 db, i32 parameter, i64 value) {
    std::lock_guard lock(table_mutex());
    sqlite3_stmt* s = statement_of(db);
    return s && sqlite3_bind_int64(s, parameter, value) == SQLITE_OK;
}

bool bind_text(i32 db, i32 parameter, const char* text, u64 size) {
    std::lock_guard lock(table_mutex());
    sqlite3_stmt* s = statement_of(db);
    if (!s || !text || size > static_cast<u64>(INT32_MAX)) return false;
    return sqlite3_bind_text(s, parameter, text, static_cast<int>(size), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool bind_blob(i32 db, i32 parameter, const void* bytes, u64 size) {
    std::lock_guard lock(table_mutex());
    sqlite3_stmt* s = statement_of(db);
    if (!s || (!bytes && size) || size > static_cast<u64>(INT32_MAX)) return false;
    return sqlite3_bind_blob(s, parameter, bytes ? bytes : "", static_cast<int>(size), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

bool column_get_int64(i32 db, i32 column, i64* value) {
    std::lock_guard lock(table_mutex());
    Database* d = find(db);
    if (!d || !d->row || column < 0 || column >= sqlite3_column_count(d->statement)) return false;
    if (sqlite3_column_type(d->statement, column) == SQLITE_NULL) return false;
    if (value) *value = sqlite3_column_int64(d->statement, column);
    return true;
}

bool last_step_failed(i32 db) {
    std::lock_guard lock(table_mutex());
    Database* d = find(db);
    return !d || d->failed;
}

bool set_busy_timeout(i32 db, i32 milliseconds) {
    std::lock_guard lock(table_mutex());
    Database* d = find(db);
    return d && sqlite3_busy_timeout(d->db, milliseconds) == SQLITE_OK;
}

}  // namespace tdc::sqlite3db
