// The registry: a per-user store of the engine that outlives the run, one SQLite file. Keys are
// paths under one of five roots; each key holds double-word and text values by name. Names from
// scripts are always bound, never written into the SQL. Two engines may share the file: a
// statement waits up to two seconds for the other's lock.

#include <sqlite3.h>

#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

#include "api/utils/system/os_services_state.h"
#include "engine/failure_trace.h"
#include "os/files.h"
#include "tdc/sqlite3db.h"
#include "tdn/os_services.h"

namespace {

constexpr const char* kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                  "HKEY_USERS", "HKEY_CURRENT_CONFIG"};
// The value kinds, as the system registry numbers them.
constexpr long long kKindText = 1;
constexpr long long kKindDword = 4;
constexpr int kBusyTimeoutMs = 2000;

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS keys(root TEXT NOT NULL, path TEXT NOT NULL COLLATE NOCASE, "
    "PRIMARY KEY(root, path))",
    "CREATE TABLE IF NOT EXISTS vals(root TEXT NOT NULL, path TEXT NOT NULL COLLATE NOCASE, "
    "name TEXT NOT NULL COLLATE NOCASE, kind INTEGER NOT NULL, data, PRIMARY KEY(root, path, name))",
};

// The store's connection: opened at the first call, closed at the engine's stop. A file that is
// not a store is left alone and answers false until the path changes.
std::mutex store_mutex;
std::string store_override;
tdc::i32 store_db = 0;
bool store_unusable = false;

struct Bound {
    enum Kind { text, integer, blob } kind;
    std::string_view bytes;
    tdc::i64 number = 0;
};
Bound text_of(std::string_view s) { return {Bound::text, s}; }
Bound blob_of(std::string_view s) { return {Bound::blob, s}; }
Bound number_of(long long n) { return {Bound::integer, {}, n}; }

bool prepare(tdc::i32 db, const char* sql, std::initializer_list<Bound> values) {
    if (tdc::sqlite3db::prepare(db, sql) != SQLITE_OK) return false;
    tdc::i32 at = 1;
    for (const Bound& v : values) {
        // Numbers are double words (by their bits) and kinds: 32 bits hold them.
        const bool ok =
            v.kind == Bound::integer ? tdc::sqlite3db::bind_int(db, at, static_cast<tdc::i32>(v.number))
            : v.kind == Bound::text  ? tdc::sqlite3db::bind_text(db, at, std::string(v.bytes).c_str())
                                     : tdc::sqlite3db::bind_blob(db, at, v.bytes.data(), v.bytes.size());
        if (!ok) return tdc::sqlite3db::finalize(db), false;
        ++at;
    }
    return true;
}

// Runs a statement that answers no rows.
bool run(tdc::i32 db, const char* sql, std::initializer_list<Bound> values = {}) {
    if (!prepare(db, sql, values)) return false;
    const int code = tdc::sqlite3db::step(db);
    tdc::sqlite3db::finalize(db);
    return code == SQLITE_DONE || code == SQLITE_ROW;
}

// Whether a query answers a row; the statement stays current for the caller's reads.
bool query_row(tdc::i32 db, const char* sql, std::initializer_list<Bound> values) {
    if (!prepare(db, sql, values)) return false;
    if (tdc::sqlite3db::step(db) == SQLITE_ROW) return true;
    tdc::sqlite3db::finalize(db);
    return false;
}

std::string default_store_path() {
    const std::string config = os::user_config_directory();
    if (config.empty()) return {};
    const std::string dir = os::join_path(config, "tordane");
    if (!os::make_private_directories(dir)) return {};
    return os::join_path(dir, "registry.sqlite3");
}

// The open store, or 0 (traced) when there is none; under store_mutex.
tdc::i32 store(const tdn::CallSite& site) {
    if (store_db) return store_db;
    if (store_unusable) return tdn::fail_at(site, "the registry store cannot be used"), 0;
    const std::string path = store_override.empty() ? default_store_path() : store_override;
    if (path.empty()) return tdn::fail_at(site, "no configuration directory for the registry store"), 0;
    // Made by us, readable by its owner only; anything else already there stays as it is.
    if (!os::create_private_file(path)) {
        store_unusable = true;
        return tdn::fail_at(site, "the registry store %s is not a file", path.c_str()), 0;
    }
    tdc::i32 db = 0;
    bool ok = tdc::sqlite3db::open_v1(path.c_str(), &db) == SQLITE_OK && db &&
              tdc::sqlite3db::exec(db, ("PRAGMA busy_timeout = " + std::to_string(kBusyTimeoutMs)).c_str()) ==
                  SQLITE_OK;
    for (const char* sql : kSchema) ok = ok && run(db, sql);
    if (!ok) {
        if (db) tdc::sqlite3db::close(db);
        store_unusable = true;
        return tdn::fail_at(site, "the registry store %s is not a database", path.c_str()), 0;
    }
    store_db = db;
    return db;
}

const char* root_of(const char* text) {
    if (!text) return nullptr;
    for (const char* root : kRoots)
        if (std::strcmp(text, root) == 0) return root;
    return nullptr;
}

// A key path: empty (the root itself) or components separated by single backslashes.
bool valid_key_path(std::string_view path) {
    if (path.empty()) return true;
    if (path.front() == '\\' || path.back() == '\\') return false;
    return path.find("\\\\") == std::string_view::npos;
}

// The checks every operation starts with; the root's own name through `root`.
bool check_arguments(const char* root_text, const char* key, const char** root, const tdn::CallSite& site) {
    *root = root_of(root_text);
    if (!*root) return tdn::fail_at(site, "no registry root named \"%s\"", root_text ? root_text : "(null)");
    if (!valid_key_path(key ? key : ""))
        return tdn::fail_at(site, "the key path \"%s\" has an empty component", key);
    return true;
}

// Checks the arguments, then runs `work(db, root, path)` on the open store under its lock.
template <class Work>
bool with_store(const char* root_text, const char* key, const tdn::CallSite& site, Work&& work) {
    const char* root = nullptr;
    if (!check_arguments(root_text, key, &root, site)) return false;
    std::lock_guard lock(store_mutex);
    const tdc::i32 db = store(site);
    return db && work(db, root, std::string_view(key ? key : ""));
}

// Ends the transaction that BEGIN IMMEDIATE opened: committed when every step went well, else
// rolled back.
bool end_transaction(tdc::i32 db, bool ok, const tdn::CallSite& site) {
    if (ok && run(db, "COMMIT")) return true;
    run(db, "ROLLBACK");
    return tdn::fail_at(site, "the registry store could not be written");
}

bool key_exists(tdc::i32 db, const char* root, std::string_view path) {
    if (path.empty()) return true;
    const bool found =
        query_row(db, "SELECT 1 FROM keys WHERE root = ?1 AND path = ?2", {text_of(root), text_of(path)});
    if (found) tdc::sqlite3db::finalize(db);
    return found;
}

bool write_value(const char* root_text, const char* key, const char* name, Bound data, long long kind,
                 const tdn::CallSite& site) {
    return with_store(root_text, key, site, [&](tdc::i32 db, const char* root, std::string_view path) {
        if (!key_exists(db, root, path)) return tdn::fail_at(site, "no registry key %s\\%s", root, key);
        if (!run(db, "INSERT OR REPLACE INTO vals(root, path, name, kind, data) VALUES(?1, ?2, ?3, ?4, ?5)",
                 {text_of(root), text_of(path), text_of(name ? name : ""), number_of(kind), data}))
            return tdn::fail_at(site, "the registry store could not be written");
        return true;
    });
}

// Reads a value of the kind; the statement stays current with the data in column 0.
bool find_value(tdc::i32 db, const char* root, std::string_view path, const char* name, long long kind,
                const tdn::CallSite& site) {
    if (!query_row(db, "SELECT data, kind FROM vals WHERE root = ?1 AND path = ?2 AND name = ?3",
                   {text_of(root), text_of(path), text_of(name ? name : "")}))
        return tdn::fail_at(site, "no registry value \"%s\" in %s\\%.*s", name ? name : "", root,
                            static_cast<int>(path.size()), path.data());
    tdc::i32 found_kind = 0;
    tdc::sqlite3db::column_get_int(db, 1, &found_kind);
    if (found_kind != kind) {
        tdc::sqlite3db::finalize(db);
        return tdn::fail_at(site, "the registry value \"%s\" is of another type", name ? name : "");
    }
    return true;
}

}  // namespace

namespace tdn {

void registry_store_set_path(const std::string& path) {
    std::lock_guard lock(store_mutex);
    if (store_db) tdc::sqlite3db::close(store_db);
    store_db = 0;
    store_unusable = false;
    store_override = path;
}

void registry_teardown() {
    std::lock_guard lock(store_mutex);
    if (store_db) tdc::sqlite3db::close(store_db);
    store_db = 0;
    store_unusable = false;
}

}  // namespace tdn

bool tdn_utils_win_registry_read_value_dword(const char* root, const char* key, const char* name,
                                             unsigned int* value) {
    const tdn::CallSite site = tdn::CallSite::current();
    if (!value) return TDN_FAIL("a null value pointer");
    return with_store(root, key, site, [&](tdc::i32 db, const char* r, std::string_view path) {
        if (!find_value(db, r, path, name, kKindDword, site)) return false;
        tdc::i32 number = 0;
        tdc::sqlite3db::column_get_int(db, 0, &number);
        tdc::sqlite3db::finalize(db);
        *value = static_cast<unsigned int>(number);
        return true;
    });
}

bool tdn_utils_win_registry_read_value_string(const char* root, const char* key, const char* name, char* text,
                                              unsigned long long size) {
    const tdn::CallSite site = tdn::CallSite::current();
    if (!text || size == 0) return TDN_FAIL("no room for the text (size %llu)", size);
    return with_store(root, key, site, [&](tdc::i32 db, const char* r, std::string_view path) {
        if (!find_value(db, r, path, name, kKindText, site)) return false;
        const tdc::u8* bytes = nullptr;
        tdc::u64 count = 0;
        tdc::sqlite3db::column_get_blob(db, 0, &bytes, &count);  // an empty text has no bytes
        // The text ends at its first terminator.
        const size_t length = bytes ? strnlen(reinterpret_cast<const char*>(bytes), count) : 0;
        if (length > size - 1) {
            tdc::sqlite3db::finalize(db);
            return tdn::fail_at(site, "the registry text \"%s\" holds %zu bytes, more than %llu",
                                name ? name : "", length, size - 1);
        }
        if (length) std::memcpy(text, bytes, length);
        text[length] = '\0';
        tdc::sqlite3db::finalize(db);
        return true;
    });
}

bool tdn_utils_win_registry_write_value_dword(const char* root, const char* key, const char* name,
                                              unsigned int value) {
    return write_value(root, key, name, number_of(value), kKindDword, tdn::CallSite::current());
}

bool tdn_utils_win_registry_write_value_string(const char* root, const char* key, const char* name,
                                               const char* text, unsigned long long size) {
    if (!text) return TDN_FAIL("a null text");
    // The text up to its terminator, the terminator kept when it lies within `size` bytes.
    const size_t length = strnlen(text, size);
    const size_t stored = length < size ? length + 1 : length;
    return write_value(root, key, name, blob_of({text, stored}), kKindText, tdn::CallSite::current());
}

bool tdn_utils_win_registry_create_key(const char* root, const char* key, const char*) {
    const tdn::CallSite site = tdn::CallSite::current();
    return with_store(root, key, site, [&](tdc::i32 db, const char* r, std::string_view path) {
        bool ok = run(db, "BEGIN IMMEDIATE");
        // Each key of the path, the parents first.
        for (size_t at = path.find('\\'); ok; at = path.find('\\', at + 1)) {
            const std::string_view part = path.substr(0, at);
            if (!part.empty())
                ok = run(db, "INSERT OR IGNORE INTO keys(root, path) VALUES(?1, ?2)",
                         {text_of(r), text_of(part)});
            if (at == std::string_view::npos) break;
        }
        return end_transaction(db, ok, site);
    });
}

bool tdn_utils_win_registry_delete_key(const char* root, const char* key) {
    const tdn::CallSite site = tdn::CallSite::current();
    if (root_of(root) && (!key || !*key)) return TDN_FAIL("a root cannot be deleted");
    return with_store(root, key, site, [&](tdc::i32 db, const char* r, std::string_view path) {
        if (!key_exists(db, r, path)) return tdn::fail_at(site, "no registry key %s\\%s", r, key);
        const std::string below = std::string(path) + "\\";
        if (query_row(
                db, "SELECT 1 FROM keys WHERE root = ?1 AND substr(path, 1, length(?2)) = ?2 COLLATE NOCASE",
                {text_of(r), text_of(below)})) {
            tdc::sqlite3db::finalize(db);
            return tdn::fail_at(site, "the registry key %s\\%s has subkeys", r, key);
        }
        const bool ok =
            run(db, "BEGIN IMMEDIATE") &&
            run(db, "DELETE FROM vals WHERE root = ?1 AND path = ?2", {text_of(r), text_of(path)}) &&
            run(db, "DELETE FROM keys WHERE root = ?1 AND path = ?2", {text_of(r), text_of(path)});
        return end_transaction(db, ok, site);
    });
}
