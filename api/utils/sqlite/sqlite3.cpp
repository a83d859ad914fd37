// The exported database functions over the core library's wrapper, with the blob operations
// that read a blob from a file or memory and write one out.

#include "tdn/sqlite3.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "engine/failure_trace.h"
#include "os/files.h"
#include "tdc/sqlite3db.h"

namespace db = tdc::sqlite3db;

namespace {

using ull = unsigned long long;

// One statement of either model: the current one (v2 false) or an index of the second model.
struct Target {
    // The exports fill this struct by position, as in {id, stmt, true}, so the order of the fields
    // must stay as it is.
    int db;
    // Read only when v2 is true; the first-model exports put 0 here as a filler.
    int stmt;
    bool v2;

    // The bytes are not copied: the address points into SQLite's memory, so it must be used before
    // the statement is stepped or finalised.
    bool blob(int column, const tdc::u8** bytes, tdc::u64* size) const {
        return v2 ? db::column_get_blob_v2(db, stmt, column, bytes, size)
                  : db::column_get_blob(db, column, bytes, size);
    }
    // Hands the address on as it is. Whether the bytes were copied first is decided by the helper
    // that calls this, bind_copy or bind_no_alloc.
    bool bind(int parameter, const void* bytes, tdc::u64 size) const {
        return v2 ? db::bind_blob_v2(db, stmt, parameter, bytes, size)
                  : db::bind_blob(db, parameter, bytes, size);
    }
};

// The column's blob; false, traced under the caller's name, for none.
bool column_blob(const Target& t, int column, const tdc::u8** bytes, tdc::u64* size,
                 const tdn::CallSite& site = tdn::CallSite::current()) {
    // The out-values are read only after the getter succeeded. A NULL column and a blob of zero
    // length both end as "no blob", so the helpers below can rely on a non-null address and at
    // least one byte.
    if (t.blob(column, bytes, size) && *bytes && *size > 0) return true;
    return tdn::fail_at(site, "database %d has no blob in column %d of a current row", t.db, column);
}

// The bytes copied into a blob block of the database, then bound.
bool bind_copy(const Target& t, int parameter, const void* bytes, tdc::u64 size,
               const tdn::CallSite& site = tdn::CallSite::current()) {
    // Checked before a block is requested, so an empty input takes no memory from the database. A
    // blob of zero length therefore cannot be bound by this path.
    if (!bytes || size == 0) return tdn::fail_at(site, "no bytes to bind");
    // The block belongs to the database, not to this function: nothing here frees it, even when
    // the bind below fails. It goes with db::free_all_blobs, which finalized() calls.
    tdc::u8* block = db::alloc_blob(t.db, size);
    if (!block) return false;  // traced by the wrapper
    std::memcpy(block, bytes, size);
    // Binds the block instead of the caller's address, so the caller may free or reuse its own
    // bytes as soon as this returns.
    return t.bind(parameter, block, size);
}

// Reads the whole file into memory and binds a copy of it. The copy is needed because the string
// holding the file's bytes dies when this function returns.
bool bind_file(const Target& t, int parameter, const char* file_name,
               const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!file_name || !*file_name) return tdn::fail_at(site, "no file name");
    std::string bytes;
    os::FileReadFailure failure;
    if (!os::read_file(file_name, &bytes, &failure))
        return tdn::fail_at(site, "cannot read %s: %s", file_name, failure.reason.c_str());
    // bind_copy would refuse an empty file too, but only this message names the file.
    if (bytes.empty()) return tdn::fail_at(site, "%s is empty", file_name);
    // The site is passed on so that a failure inside bind_copy is traced under the exported
    // function, not under this helper.
    return bind_copy(t, parameter, bytes.data(), bytes.size(), site);
}

// Takes no block from the database, unlike bind_copy: the caller's own address goes straight to
// the wrapper's bind.
bool bind_no_alloc(const Target& t, int parameter, const unsigned char* bytes, ull size,
                   const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!bytes || size == 0) return tdn::fail_at(site, "no bytes to bind");
    return t.bind(parameter, bytes, size);
}

// The blob is fetched before the file is touched, so a column without a blob leaves an existing
// file as it was.
bool blob_to_file(const Target& t, int column, const char* file_name,
                  const tdn::CallSite& site = tdn::CallSite::current()) {
    if (!file_name || !*file_name) return tdn::fail_at(site, "no file name");
    const tdc::u8* bytes = nullptr;
    tdc::u64 size = 0;
    if (!column_blob(t, column, &bytes, &size, site)) return false;
    std::string error;
    if (!os::write_file_replacing(file_name, bytes, static_cast<size_t>(size), &error))
        return tdn::fail_at(site, "cannot write %s: %s", file_name, error.c_str());
    return true;
}

// The area must have room for the whole blob, because size is only written, never read as a
// capacity. A null area makes this a size query: for a 10-byte blob the first call sets size to 10
// and copies nothing, and a second call with a 10-byte area copies the bytes.
bool blob_to_buffer(const Target& t, int column, unsigned char* area, ull* size,
                    const tdn::CallSite& site = tdn::CallSite::current()) {
    const tdc::u8* bytes = nullptr;
    tdc::u64 n = 0;
    if (!column_blob(t, column, &bytes, &n, site)) return false;
    if (size) *size = n;
    if (area) std::memcpy(area, bytes, n);
    return true;
}

// Gives out the borrowed address without a copy. On failure neither out-value is written, so
// callers that read them regardless must set them beforehand.
bool get_blob(const Target& t, int column, unsigned char** blob, ull* size,
              const tdn::CallSite& site = tdn::CallSite::current()) {
    const tdc::u8* bytes = nullptr;
    tdc::u64 n = 0;
    if (!column_blob(t, column, &bytes, &n, site)) return false;
    // The cast only fits the exported signature; the memory is still SQLite's and must be neither
    // written nor freed by the caller.
    if (blob) *blob = const_cast<unsigned char*>(bytes);
    if (size) *size = n;
    return true;
}

// The finalise result; the blob blocks go only when the database was found.
int finalized(int database, int rc) {
    // Any other code still releases the blocks, since SQLite's finalise can repeat the error of
    // the last step although the statement is gone. A failed insert that yields SQLITE_CONSTRAINT
    // (19) frees them, while SQLITE_MISUSE (21) does not. The call takes only the database id, so
    // it is not limited to the blocks of one statement.
    if (rc != SQLITE_MISUSE) db::free_all_blobs(database);
    return rc;
}

}  // namespace

// The buffer comes without a length; the script library sizes its own by db::kNameBytes, here and
// for column names.
int tdn_sqlite3_get_version(char* version) { return db::get_version(version); }

int tdn_sqlite3_db_open(const char* file_name, int* id) { return db::open_v1(file_name, id); }
int tdn_sqlite3_db_open_v2(const char* file_name, int* id, int flags) {
    return db::open_v2(file_name, id, flags);
}
int tdn_sqlite3_db_close(int id) { return db::close(id); }
int tdn_sqlite3_db_exec(int id, const char* sql) { return db::exec(id, sql); }
int tdn_sqlite3_db_prepare(int id, const char* sql) { return db::prepare(id, sql); }
int tdn_sqlite3_db_prepare_v2(int id, const char* sql, int* stmt) { return db::prepare_v2(id, sql, stmt); }
// The inner finalise is an argument, so it has completed before finalized() releases the blocks
// that the statement may still have been bound to.
int tdn_sqlite3_db_finalize(int id) { return finalized(id, db::finalize(id)); }
int tdn_sqlite3_db_finalize_v2(int id, int stmt) { return finalized(id, db::finalize_v2(id, stmt)); }

int tdn_sqlite3_db_get_column_count(int id, int* count) {
    // The failure is returned as an explicit 1, the value of SQLITE_ERROR. Returning the macro's
    // false would give 0, which callers read as SQLITE_OK.
    if (!count) {
        TDN_FAIL("no out-pointer for the count");
        return 1;
    }
    return db::get_column_count(id, count);
}
int tdn_sqlite3_db_get_column_count_v2(int id, int stmt, int* count) {
    if (!count) {
        TDN_FAIL("no out-pointer for the count");
        return 1;
    }
    return db::get_column_count_v2(id, stmt, count);
}

int tdn_sqlite3_db_enable_extended_result_codes(int id, int on) {
    return db::enable_extended_result_codes(id, on);
}
int tdn_sqlite3_db_get_errcode(int id) { return db::get_errcode(id); }
int tdn_sqlite3_db_get_extended_errcode(int id) { return db::get_extended_errcode(id); }
// May be null when there is no text; the script library turns that into nil.
const char* tdn_sqlite3_db_get_errmsg(int id) { return db::get_errmsg(id); }
// Takes a result code, unlike its neighbours, which take a database id.
const char* tdn_sqlite3_db_get_errstr(int code) { return db::get_errstr(code); }
long long tdn_sqlite3_db_get_last_insert_rowid(int id) { return db::get_last_insert_rowid(id); }

bool tdn_sqlite3_db_get_column_name(int id, int column, char* name) {
    return db::get_column_name(id, column, name);
}
bool tdn_sqlite3_db_get_column_name_v2(int id, int stmt, int column, char* name) {
    return db::get_column_name_v2(id, stmt, column, name);
}
int tdn_sqlite3_db_get_column_type(int id, int column) { return db::get_column_type(id, column); }
int tdn_sqlite3_db_get_column_type_v2(int id, int stmt, int column) {
    return db::get_column_type_v2(id, stmt, column);
}
int tdn_sqlite3_db_step(int id) { return db::step(id); }
int tdn_sqlite3_db_step_v2(int id, int stmt) { return db::step_v2(id, stmt); }

// The capacity includes the terminating zero: the script library passes 1024 to get at most 1023
// characters.
bool tdn_sqlite3_db_column_get_text(int id, int column, char* text, ull capacity) {
    return db::column_get_text(id, column, text, capacity);
}
bool tdn_sqlite3_db_column_get_text_v2(int id, int stmt, int column, char* text, ull capacity) {
    return db::column_get_text_v2(id, stmt, column, text, capacity);
}
bool tdn_sqlite3_db_column_get_int(int id, int column, int* value) {
    return db::column_get_int(id, column, value);
}
bool tdn_sqlite3_db_column_get_int_v2(int id, int stmt, int column, int* value) {
    return db::column_get_int_v2(id, stmt, column, value);
}
bool tdn_sqlite3_db_column_get_double(int id, int column, double* value) {
    return db::column_get_double(id, column, value);
}
bool tdn_sqlite3_db_column_get_double_v2(int id, int stmt, int column, double* value) {
    return db::column_get_double_v2(id, stmt, column, value);
}
// Shares get_blob with the second model; the false in the target selects the current statement and
// makes the 0 irrelevant.
bool tdn_sqlite3_db_column_get_blob(int id, int column, unsigned char** blob, ull* size) {
    return get_blob({id, 0, false}, column, blob, size);
}
bool tdn_sqlite3_db_column_get_blob_v2(int id, int stmt, int column, unsigned char** blob, ull* size) {
    return get_blob({id, stmt, true}, column, blob, size);
}
bool tdn_sqlite3_db_column_blob_to_file(int id, int column, const char* file_name) {
    return blob_to_file({id, 0, false}, column, file_name);
}
bool tdn_sqlite3_db_column_blob_to_file_v2(int id, int stmt, int column, const char* file_name) {
    return blob_to_file({id, stmt, true}, column, file_name);
}
// Call it with a null area first to learn the size, then again with an area that large.
bool tdn_sqlite3_db_column_blob_to_buffer(int id, int column, unsigned char* area, ull* size) {
    return blob_to_buffer({id, 0, false}, column, area, size);
}
bool tdn_sqlite3_db_column_blob_to_buffer_v2(int id, int stmt, int column, unsigned char* area, ull* size) {
    return blob_to_buffer({id, stmt, true}, column, area, size);
}

bool tdn_sqlite3_db_bind_text(int id, int parameter, const char* text) {
    return db::bind_text(id, parameter, text);
}
bool tdn_sqlite3_db_bind_text_v2(int id, int stmt, int parameter, const char* text) {
    return db::bind_text_v2(id, stmt, parameter, text);
}
bool tdn_sqlite3_db_bind_int(int id, int parameter, int value) { return db::bind_int(id, parameter, value); }
bool tdn_sqlite3_db_bind_int_v2(int id, int stmt, int parameter, int value) {
    return db::bind_int_v2(id, stmt, parameter, value);
}
bool tdn_sqlite3_db_bind_double(int id, int parameter, double value) {
    return db::bind_double(id, parameter, value);
}
bool tdn_sqlite3_db_bind_double_v2(int id, int stmt, int parameter, double value) {
    return db::bind_double_v2(id, stmt, parameter, value);
}
// Goes directly to the wrapper, without the null and zero-size check that the from_buffer exports
// make first.
bool tdn_sqlite3_db_bind_blob(int id, int parameter, unsigned char* bytes, ull size) {
    return db::bind_blob(id, parameter, bytes, size);
}
bool tdn_sqlite3_db_bind_blob_v2(int id, int stmt, int parameter, unsigned char* bytes, ull size) {
    return db::bind_blob_v2(id, stmt, parameter, bytes, size);
}
bool tdn_sqlite3_db_bind_blob_from_file(int id, int parameter, const char* file_name) {
    return bind_file({id, 0, false}, parameter, file_name);
}
bool tdn_sqlite3_db_bind_blob_from_file_v2(int id, int stmt, int parameter, const char* file_name) {
    return bind_file({id, stmt, true}, parameter, file_name);
}
// The bytes are copied into a database block before binding, so they need to live only for the
// duration of this call.
bool tdn_sqlite3_db_bind_blob_from_buffer(int id, int parameter, unsigned char* bytes, ull size) {
    return bind_copy({id, 0, false}, parameter, bytes, size);
}
bool tdn_sqlite3_db_bind_blob_from_buffer_v2(int id, int stmt, int parameter, unsigned char* bytes,
                                             ull size) {
    return bind_copy({id, stmt, true}, parameter, bytes, size);
}
// Differs from the export above in making no block: the wrapper receives the caller's own address.
// Null or empty input is still refused and traced.
bool tdn_sqlite3_db_bind_blob_from_buffer_no_alloc(int id, int parameter, unsigned char* bytes, ull size) {
    return bind_no_alloc({id, 0, false}, parameter, bytes, size);
}
bool tdn_sqlite3_db_bind_blob_from_buffer_no_alloc_v2(int id, int stmt, int parameter, unsigned char* bytes,
                                                      ull size) {
    return bind_no_alloc({id, stmt, true}, parameter, bytes, size);
}
