#pragma once
// The command line of tordane.

#include <string>

namespace host {

struct Options {
    std::string demo;               // empty: the built-in default demo
    unsigned long long frames = 0;  // 0: no frame limit
    double seconds = 3.0;           // a headless run's default length
    bool seconds_given = false;
    int width = 800;
    int height = 600;
    bool size_given = false;
    std::string renderer = "gl";
    std::string screenshot;
    unsigned long long every = 0;
    std::string every_dir;
    std::string log_dir;
    std::string prefix;
    std::string app_name;
    bool quiet = false;
    bool verbose = false;
    bool strict = false;
    bool window = false;                    // a native window per 3D window instead of a headless run
    unsigned long long lua_memory_mib = 0;  // what each Lua state may hold; 0: the engine's default
    std::string python_home;                // the Python 3.11 home; empty: the interpreter's own
    std::string version_check_server;       // HOST[:PORT] of the engine's own version check; empty: none
    std::string gpudb_server;               // HOST[:PORT] of the GPU-database service; empty: none
    std::string gpudb_test_prefix;          // the path prefix of its test database; empty: none
    std::string gpudb_submit;               // the submit file name of a submission after the run; empty: none
};

enum class ParseResult { run, help, error };

// Reads the options; on error `error` says which argument was wrong and why.
ParseResult parse_options(int argc, char** argv, Options* options, std::string* error);
const char* usage_text();

}  // namespace host
