/*
 * Turns the command line into Options and supplies the help text. parse_options walks the
 * arguments once, left to right, and hands numeric values to to_count, to_seconds and to_size,
 * which accept a text only as a whole and write their result only on success. Problems end the
 * walk at once with a message in the caller's error string. Rules that depend on several options,
 * such as the run's length, are settled after the walk, so the order of the options does not
 * affect them.
 */
#include "host_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

// The host shifts the MiB count left by 20 to get bytes, so this bound of 2^20 MiB becomes 2^40
// bytes, far inside 64 bits.
constexpr unsigned long long kMaxLuaMemoryMib = 1ull << 20;  // 1 TiB

// Parses a decimal count above 0. A leading '-' is refused up front because strtoull accepts one
// and wraps the value, which would turn "-1" into the largest count.
bool to_count(const char* text, unsigned long long* out) {
    if (!text || !*text || *text == '-') return false;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for one of this call.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // *end is the first character not used, so "12a" fails on the 'a'. Zero is refused because
    // Options uses 0 for "no limit" or "not set".
    if (errno || *end || v == 0) return false;
    *out = v;
    return true;
}

// Parses a length in seconds, fractions included, above 0 and up to 1e9. The upper bound is also
// the value that parse_options stores for an unlimited run.
bool to_seconds(const char* text, double* out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // Written as !(v > 0.0) so that a NaN, for which every ordered comparison is false, is refused
    // too. Infinity fails the upper bound.
    if (errno || *end || !(v > 0.0) || v > 1e9) return false;
    *out = v;
    return true;
}

// Splits at the first 'x': "800x600" gives "800" and "600". In "800x600x2" the second part is
// "600x2", which to_count refuses at its 'x'.
bool to_size(const char* text, int* width, int* height) {
    if (!text) return false;
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    const std::string w(text, x);
    unsigned long long a = 0;
    unsigned long long b = 0;
    // Both halves are checked before either output is written, and the bound of 16384 makes the
    // casts to int below lossless.
    if (!to_count(w.c_str(), &a) || !to_count(x + 1, &b) || a > 16384 || b > 16384) return false;
    *width = static_cast<int>(a);
    *height = static_cast<int>(b);
    return true;
}

}  // namespace

// The figures in this text are written by hand: the default of 3 seconds, the limits for sizes and
// Lua memory, the watchdog's 1 and 5 seconds and the exit statuses. A change to the constants or
// defaults behind them has to be repeated here.
const char* usage_text() {
    return "usage: tordane [options] [DEMO]\n"
           "Runs DEMO (an XML scene file, a zip demo or a binary scene file) headless, or in windows with\n"
           "--window; without DEMO, the built-in default demo. A demo that cannot be loaded runs the\n"
           "built-in error demo and the exit status is 1.\n"
           "\n"
           "  --frames N              stop after N frames\n"
           "  --seconds S             stop after S seconds (default 3 when --frames is not given)\n"
           "  --size WxH              window size in pixels (default: what the scene declares)\n"
           "  --renderer gl|vk|null   the OpenGL renderer (default), the Vulkan renderer (offscreen, on\n"
           "                          the machine's Vulkan device) or the recording renderer\n"
           "  --screenshot FILE.png   write the last presented frame of the main window\n"
           "  --screenshot-every N DIR  write every Nth frame to DIR/frame_NNNNNN.png\n"
           "  --log-dir DIR           write tordane.log, tordane_scripting.log and tordane_messages.log\n"
           "  --prefix TEXT           the script-library prefix (default: the engine's; tdn_ for the\n"
           "                          built-in demo of an --app-name beginning with tordane)\n"
           "  --app-name TEXT         the application name (default: the engine's)\n"
           "  --quiet                 only errors on the terminal, no status line and no summary\n"
           "  --verbose               every trace, debug traces included, on the terminal\n"
           "  --lua-memory-limit MIB  the most memory each Lua state may hold, in MiB (1 to 1048576;\n"
           "                          default 1024); past it an allocation fails as the script error\n"
           "                          \"not enough memory\" and the run goes on\n"
           "  --version-check-server HOST[:PORT]  the server that the engine's own version check asks\n"
           "                          (port 80 by default); without it no server is asked\n"
           "  --gpudb-server HOST[:PORT]  the GPU-database service that GPU-data submissions post to\n"
           "                          (port 80 by default); without it no submission is sent\n"
           "  --gpudb-test-prefix PATH  the path prefix of that service's test database; without it\n"
           "                          test submissions are not sent\n"
           "  --gpudb-submit FILE     after the run, submit its result (the frames drawn as the score,\n"
           "                          the frames per second and the run's milliseconds) with the GPU\n"
           "                          data report to the service's submit file FILE, and open the page\n"
           "                          of the service's answer\n"
           "  --python-home DIR       the home of the Python 3.11 interpreter that Python scripts run on\n"
           "                          (default: the interpreter's own)\n"
           "  --strict                exit with status 1 when any script or GPU program error was reported\n"
           "  --window                show every window on the X display (DISPLAY) and forward its input;\n"
           "                          the run lasts until a window is closed unless --frames or --seconds\n"
           "  --help                  this text\n"
           "\n"
           "SIGINT or SIGTERM ends the run after the frame under way and interrupts the scripts running\n"
           "then. A script that holds a frame or the engine's stop a second after the time is up (or\n"
           "after the signal) is interrupted, and the run ends as usual. A script that asks to stop the\n"
           "demo ends the run after that frame. A frame, loading or stop still going on 5 seconds after\n"
           "the time is up (or after the signal), in native code that no interrupt reaches, ends the\n"
           "process with the summary so far and exit status 3.\n"
           "\n"
           "Exit status: 0 on success, 1 when the demo failed to load, a screenshot failed, a GPU-database\n"
           "submission was refused or (with --strict) errors were reported, 2 for a wrong command line or\n"
           "--window without a display, 3 when a frame, loading or stop did not end in time.\n";
}

// Expects `o` to hold its defaults, since options that are not given leave their fields alone. On
// an error, fields set by earlier arguments stay set, so the caller should use the options only
// after ParseResult::run.
ParseResult parse_options(int argc, char** argv, Options* o, std::string* error) {
    bool demo_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null for the last argument. Otherwise it is simply the next one, whatever it looks like;
        // options that take a value skip it with ++i.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Has to succeed before `value` is dereferenced or passed to bad(), as both need it
        // non-null.
        auto need = [&](const char* what) {
            if (value) return true;
            *error = arg + " needs " + what;
            return false;
        };
        // Names the option and the offending text, and returns the error result so that a branch
        // can report and leave in one statement: "--frames 0" gives "--frames: '0' is not a frame
        // count above 0".
        auto bad = [&](const char* what) {
            *error = arg + ": '" + value + "' is not " + what;
            return ParseResult::error;
        };
        // Help wins over whatever follows it, as later arguments are not looked at; an error in an
        // earlier argument has already returned.
        if (arg == "--help" || arg == "-h") return ParseResult::help;
        if (arg == "--frames") {
            if (!need("a count")) return ParseResult::error;
            if (!to_count(value, &o->frames)) return bad("a frame count above 0");
            ++i;
        } else if (arg == "--seconds") {
            if (!need("a number of seconds")) return ParseResult::error;
            if (!to_seconds(value, &o->seconds)) return bad("a number of seconds above 0");
            // Records that the length was asked for, because a value of 3.0 alone could equally be
            // the default.
            o->seconds_given = true;
            ++i;
        } else if (arg == "--size") {
            if (!need("WxH")) return ParseResult::error;
            if (!to_size(value, &o->width, &o->height)) return bad("a size WxH (1 to 16384 each)");
            o->size_given = true;
            ++i;
        } else if (arg == "--renderer") {
            if (!need("gl, vk or null")) return ParseResult::error;
            if (std::strcmp(value, "gl") != 0 && std::strcmp(value, "vk") != 0 &&
                std::strcmp(value, "null") != 0)
                return bad("gl, vk or null");
            o->renderer = value;
            ++i;
        } else if (arg == "--screenshot") {
            if (!need("a file name")) return ParseResult::error;
            o->screenshot = value;
            ++i;
        } else if (arg == "--screenshot-every") {
            if (!need("a count and a directory")) return ParseResult::error;
            // The only option with two values: the count at i + 1 and the directory at i + 2.
            // need() has covered the first, so the second gets its own bounds check.
            if (!to_count(value, &o->every)) return bad("a frame count above 0");
            if (i + 2 >= argc) {
                *error = arg + " needs a directory after the count";
                return ParseResult::error;
            }
            o->every_dir = argv[i + 2];
            // Skips both values; with one step the directory would be read as the demo.
            i += 2;
        } else if (arg == "--python-home") {
            if (!need("a directory")) return ParseResult::error;
            o->python_home = value;
            ++i;
        } else if (arg == "--log-dir" || arg == "--prefix" || arg == "--app-name") {
            // One branch serves three plain strings, and the conditional below picks the field to
            // assign. An empty value is accepted and equals leaving the option out.
            if (!need("a value")) return ParseResult::error;
            (arg == "--log-dir" ? o->log_dir : arg == "--prefix" ? o->prefix : o->app_name) = value;
            ++i;
        } else if (arg == "--lua-memory-limit") {
            if (!need("a number of MiB")) return ParseResult::error;
            // to_count already refuses 0, which Options keeps for the engine's default, so only
            // the upper bound is tested here.
            if (!to_count(value, &o->lua_memory_mib) || o->lua_memory_mib > kMaxLuaMemoryMib)
                return bad("a number of MiB from 1 to 1048576");
            ++i;
        } else if (arg == "--version-check-server") {
            if (!need("HOST[:PORT]")) return ParseResult::error;
            // An empty string in this field means that no server was given, so an explicit empty
            // value is an error rather than a silent "none".
            if (!*value) return bad("a host");
            o->version_check_server = value;
            ++i;
        } else if (arg == "--gpudb-server" || arg == "--gpudb-test-prefix" || arg == "--gpudb-submit") {
            // The three options differ only in wording and target field; the empty value is
            // refused for the same reason as above.
            const bool server = arg == "--gpudb-server";
            if (!need(server ? "HOST[:PORT]" : "a path")) return ParseResult::error;
            if (!*value) return bad(server ? "a host" : "a path");
            (server                    ? o->gpudb_server
             : arg == "--gpudb-submit" ? o->gpudb_submit
                                       : o->gpudb_test_prefix) = value;
            ++i;
        } else if (arg == "--quiet") {
            o->quiet = true;
        } else if (arg == "--verbose") {
            o->verbose = true;
        } else if (arg == "--strict") {
            o->strict = true;
        } else if (arg == "--window") {
            o->window = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option " + arg;
            return ParseResult::error;
        } else if (demo_given) {
            *error = "only one demo can be run, got " + o->demo + " and " + arg;
            return ParseResult::error;
        } else {
            // Reached by arguments without a leading '-', and by a lone "-", which the length test
            // above lets through as a demo name. The flag, not the string, marks the demo as
            // given, so an empty argument counts as one.
            o->demo = arg;
            demo_given = true;
        }
    }
    // Tested after the walk, so the pair is caught in either order.
    if (o->quiet && o->verbose) {
        *error = "--quiet and --verbose exclude each other";
        return ParseResult::error;
    }
    // A frame count alone runs all its frames.
    if (o->frames > 0 && !o->seconds_given) o->seconds = 1e9;
    // A window stays until it is closed.
    if (o->window && !o->frames && !o->seconds_given) o->seconds = 1e9;
    // The resulting lengths: no option gives 3 seconds, "--frames 100" gives 1e9 so that the count
    // decides, and "--frames 100 --seconds 2" keeps 2, so whichever limit comes first ends the
    // run.
    return ParseResult::run;
}

}  // namespace host
