// Databases: a query loop over 100,000 rows through td_sqlite3 beside the same loop on bare
// sqlite3_* calls, and 100,000 rows inserted in one transaction through the exported functions
// beside the same inserts on bare calls. Both sides of each pair work on one in-memory database
// (a shared-cache memory database that two connections open). scripts/bench.sh turns each pair
// into a ratio.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "scripting/lua_libs.h"
#include "tdn/sqlite3.h"

namespace {

// Sets the wrapper's cost against that of SQLite itself, for reading and for writing. The first
// call of database opens both connections and fills table q, which the two query benchmarks read.
// The insert benchmarks fill table w and empty it again with the timer paused, so each iteration
// starts on an empty table. Queries reach the wrapper from a Lua script, inserts through its C
// functions. A failed setup is remembered in the Database, and each benchmark checks for it before
// it starts timing.
constexpr int kRows = 100000;
// Without cache=shared each connection would get a private, empty memory database. The shared one
// lasts as long as at least one connection to it is open.
constexpr const char* kUri = "file:tdn_sqlite_bench?mode=memory&cache=shared";
// SQLITE_OPEN_URI has the name parsed as a URI, so that its mode and cache parameters take effect.
constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;

// The database once for the whole run: the wrapper's id and a bare connection to the same memory.
struct Database {
    int id = 0;
    sqlite3* bare = nullptr;
    bool ok = false;
    Database() {
        // The steps depend on their order, and ok is true only if all of them succeed. The
        // recursive query starts at 1 and adds a row while x < 100000, so q holds 'row 1' to 'row
        // 100000'. That limit is written out in the SQL and does not follow kRows.
        ok = tdn_sqlite3_db_open_v2(kUri, &id, kFlags) == SQLITE_OK &&
             sqlite3_open_v2(kUri, &bare, kFlags, nullptr) == SQLITE_OK &&
             tdn_sqlite3_db_exec(
                 id,
                 "CREATE TABLE q (k INTEGER, v TEXT); CREATE TABLE w (k INTEGER, v TEXT); "
                 "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) "
                 "INSERT INTO q SELECT x, 'row ' || x FROM c;") == SQLITE_OK;
    }
};

Database& database() {
    static Database d;
    return d;
}

// The 100 compared with the step result is SQLITE_ROW. Preparing and finalizing belong to the
// script, so they are timed, as they are in query_bare.
constexpr const char* kQueryLoop = R"(
local db = ...
local rc, st = td_sqlite3.db_prepare_v2(db, 'SELECT k, v FROM q')
local n = 0
while td_sqlite3.db_step_v2(db, st) == 100 do
  local k = td_sqlite3.db_column_get_int_v2(db, st, 0)
  local v = td_sqlite3.db_column_get_text1024_v2(db, st, 1)
  n = n + k + #v
end
td_sqlite3.db_finalize_v2(db, st)
return n
)";

void query_td_sqlite3(benchmark::State& state) {
    Database& d = database();
    lua_State* L = luaL_newstate();
    if (!d.ok || !lua_host_register_libraries(nullptr, L, false) ||
        !lua_host_register_td_libraries(L, "td_") || luaL_loadstring(L, kQueryLoop) != LUA_OK) {
        state.SkipWithError("the database or the script did not open");
        lua_close(L);
        return;
    }
    // Takes the compiled chunk off the stack and keeps it in the Lua registry, so compilation
    // stays outside the timed loop.
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, 0);
    for (auto _ : state) {
        // lua_pcall consumes the function and its argument, so both are pushed again for each run.
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua_pushinteger(L, d.id);
        // A sum of 0 means that no row was read, which counts as a failure although the script
        // raised no error.
        if (lua_pcall(L, 1, 1, 0) != LUA_OK || lua_tointeger(L, -1) == 0) {
            state.SkipWithError("the query loop failed");
            break;
        }
        lua_pop(L, 1);
    }
    lua_close(L);
}
BENCHMARK(query_td_sqlite3)->Name("Sqlite/query_td_sqlite3")->Unit(benchmark::kMillisecond);

void query_bare(benchmark::State& state) {
    Database& d = database();
    if (!d.ok) {
        state.SkipWithError("the database did not open");
        return;
    }
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(d.bare, "SELECT k, v FROM q", -1, &st, nullptr);
        // The sum of the keys and text lengths is 5,000,938,895, more than 32 bits can hold.
        long long n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int k = sqlite3_column_int(st, 0);
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            // sqlite3_column_text can return null, which strlen must not be given.
            n += k + static_cast<long long>(std::strlen(v ? v : ""));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(query_bare)->Name("Sqlite/query_bare")->Unit(benchmark::kMillisecond);

void insert_exports(benchmark::State& state) {
    Database& d = database();
    if (!d.ok) {
        state.SkipWithError("the database did not open");
        return;
    }
    char text[32];
    for (auto _ : state) {
        int st = 0;
        // A single transaction spares each of the inserts a commit of its own.
        tdn_sqlite3_db_exec(d.id, "BEGIN");
        tdn_sqlite3_db_prepare_v2(d.id, "INSERT INTO w VALUES (?, ?)", &st);
        for (int k = 0; k < kRows; ++k) {
            std::snprintf(text, sizeof text, "row %d", k);
            tdn_sqlite3_db_bind_int_v2(d.id, st, 1, k);
            tdn_sqlite3_db_bind_text_v2(d.id, st, 2, text);
            if (tdn_sqlite3_db_step_v2(d.id, st) != SQLITE_DONE) state.SkipWithError("an insert failed");
        }
        tdn_sqlite3_db_finalize_v2(d.id, st);
        tdn_sqlite3_db_exec(d.id, "COMMIT");
        state.PauseTiming();
        tdn_sqlite3_db_exec(d.id, "DELETE FROM w");
        state.ResumeTiming();
    }
}
BENCHMARK(insert_exports)->Name("Sqlite/insert_exports")->Unit(benchmark::kMillisecond);

void insert_bare(benchmark::State& state) {
    Database& d = database();
    if (!d.ok) {
        state.SkipWithError("the database did not open");
        return;
    }
    char text[32];
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_exec(d.bare, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(d.bare, "INSERT INTO w VALUES (?, ?)", -1, &st, nullptr);
        for (int k = 0; k < kRows; ++k) {
            std::snprintf(text, sizeof text, "row %d", k);
            // SQLite refuses new bindings on a statement that has been stepped and not reset. On
            // the first row the reset has no effect.
            sqlite3_reset(st);
            sqlite3_bind_int(st, 1, k);
            // SQLITE_TRANSIENT makes SQLite copy the text, because the next snprintf overwrites
            // the buffer while this binding is still in place.
            sqlite3_bind_text(st, 2, text, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("an insert failed");
        }
        sqlite3_finalize(st);
        sqlite3_exec(d.bare, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_exec(d.bare, "DELETE FROM w", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(insert_bare)->Name("Sqlite/insert_bare")->Unit(benchmark::kMillisecond);

}  // namespace
