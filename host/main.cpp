// tordane: runs a demo (an XML scene file, a zip demo or a binary scene file; without one the
// built-in default demo) headless, through the engine's facade and its exported API only.
//
// Headless windows render on the thread that created them, whatever the scene asks for: without a
// native window there is no message loop to keep apart from rendering, and one thread keeps the
// frame loop simple and deterministic. With --window the windows are native ones, and render on a
// render thread when the scene asks for one (host/desktop.h).

#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "desktop.h"
#include "host_files.h"
#include "host_options.h"
#include "host_watchdog.h"
#include "tdn/app.h"
#include "tdn/app_engine.h"
#include "tdn/gml.h"
#include "tdn/gpudb.h"
#include "tdn/screenshot.h"
#include "tdn/utils.h"
#include "window_labels.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTraceFile = "tordane.log";
constexpr const char* kScriptingTraceFile = "tordane_scripting.log";
constexpr const char* kMessagesFile = "tordane_messages.log";

std::string in_dir(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The engine's built-in demo comes in the variant of the application name: one that begins with
// "tordane" (in any case) gets the variant whose scripts call the libraries under "tdn_".
constexpr const char* kTdnVariantPrefix = "tdn_";

bool names_tdn_variant(const std::string& app_name) {
    return strncasecmp(app_name.c_str(), "tordane", 7) == 0;
}

struct Run {
    tdn::AppEngine engine;
    host::Options options;
    std::vector<unsigned char> zip_bytes;  // a zip demo's scene text, kept while it loads
    std::vector<u32> windows;
    bool load_failed = false;
    std::unique_ptr<host::Desktop> desktop;  // --window
};

// Every error trace counts as one reported error: script failures of any pass, GPU program
// links, files that would not load.
std::atomic<u32> g_error_traces{0};

void count_trace(const char* line, void*) {
    if (line && std::strstr(line, " ERROR ")) g_error_traces.fetch_add(1, std::memory_order_relaxed);
}

// The engine's message lists. Script errors in them were traced as errors by their plugins
// already; what the GPU driver refused is traced at the normal level only, so those entries count
// on their own.
struct MessageList {
    const char* title;
    u32 (tdn::AppEngine::*count)();
    const char* (tdn::AppEngine::*get)(u32);
    bool traced_as_error;
};
constexpr MessageList kMessageLists[] = {
    {"GPU programs", &tdn::AppEngine::log_messages_gpu_program_get_num,
     &tdn::AppEngine::log_messages_gpu_program_get, false},
    {"Lua scripts", &tdn::AppEngine::log_messages_script_lua_get_num,
     &tdn::AppEngine::log_messages_script_lua_get, true},
    {"Wren scripts", &tdn::AppEngine::log_messages_script_wren_get_num,
     &tdn::AppEngine::log_messages_script_wren_get, true},
    {"Python scripts", &tdn::AppEngine::log_messages_script_python_get_num,
     &tdn::AppEngine::log_messages_script_python_get, true},
};

// The entries of the lists whose errors were not traced as errors.
u32 listed_error_count(tdn::AppEngine& e) {
    u32 errors = 0;
    for (const MessageList& list : kMessageLists)
        if (!list.traced_as_error) errors += (e.*list.count)();
    return errors;
}

u32 error_count(tdn::AppEngine& e) {
    return g_error_traces.load(std::memory_order_relaxed) + listed_error_count(e);
}

// What the summary reports, kept where the watchdog can read it while a frame is stuck: the lists
// belong to the engine's thread, so their count is taken after each frame.
struct Progress {
    std::atomic<u64> frames{0};
    std::atomic<i64> start_ns{0};
    std::atomic<u32> listed_errors{0};
    std::atomic<bool> summarised{false};
};
Progress g_progress;

i64 steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void note_frame(tdn::AppEngine& e, u64 frames) {
    g_progress.listed_errors.store(listed_error_count(e));
    g_progress.frames.store(frames);
}

// The run's result to the GPU-database service: the frames drawn as the score, with the GPU data
// report of the GPU monitor (loaded here) and the OpenCL plugin when a script loaded it.
bool submit_to_gpudb(const host::Options& o, u64 frames, double seconds) {
    u64 gpus = 0;
    tdn_gml_get_num_gpus(&gpus);
    tdn_utils_gpudb_set_vantorel_submit_file_name(o.gpudb_submit.c_str());
    tdn_utils_gpudb_set_http_user_agent("Tordane-host");
    const std::string demo = o.demo.empty() ? "default demo" : o.demo.substr(o.demo.find_last_of('/') + 1);
    tdn_utils_gpudb_set_app_vendor("Tordane", "tordane", demo.c_str());
    const double fps = seconds > 0 ? static_cast<double>(frames) / seconds : 0.0;
    const auto held = [](double v) { return v > 2147483647.0 ? 2147483647 : static_cast<int>(v); };
    tdn_utils_gpudb_set_score_data(held(static_cast<double>(frames)), held(fps), 0, 0, false, 0,
                                   held(seconds * 1000.0));
    char result[256] = {};
    const bool started = tdn_utils_gpudb_submit(result);
    std::printf("tordane: GPU-database submission %s%s%s\n", started ? "made" : "refused",
                result[0] ? ": " : "", result);
    return started;
}

// "tordane: N frames in S s, R fps average, E errors", once: by the run, or by the watchdog when it
// ends a stuck run.
void print_summary(u64 frames, double seconds, u32 errors) {
    if (g_progress.summarised.exchange(true)) return;
    const double rate = seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0;
    std::printf("tordane: %llu frames in %.2f s, %.1f fps average, %u errors\n",
                static_cast<unsigned long long>(frames), seconds, rate, errors);
}

// The watchdog's report of a run it ends: the frames that ended and the errors counted so far.
void report_stuck_run(const host::Options& o, host::Watchdog::Phase phase) {
    if (o.quiet || phase == host::Watchdog::Phase::stop) return;
    const i64 start = g_progress.start_ns.load();
    const double seconds = start ? static_cast<double>(steady_ns() - start) / 1e9 : 0.0;
    print_summary(g_progress.frames.load(), seconds,
                  g_error_traces.load(std::memory_order_relaxed) + g_progress.listed_errors.load());
}

u32 message_count(tdn::AppEngine& e) {
    u32 n = 0;
    for (const MessageList& list : kMessageLists) n += (e.*list.count)();
    return n;
}

// Loads the demo the options name; false when it could not be loaded (the caller then loads the
// error demo).
bool load_demo(Run& run) {
    tdn::AppEngine& e = run.engine;
    const host::Options& o = run.options;
    if (o.demo.empty()) return e.core3d_load_xml_scene_graph(nullptr, o.width, o.height);
    if (const char* problem = host::demo_file_problem(o.demo)) {
        std::fprintf(stderr, "tordane: %s: %s\n", o.demo.c_str(), problem);
        return false;
    }
    if (host::has_extension(o.demo, ".zip")) {
        std::string entry;
        std::string error;
        if (!host::zip_find_scene(e, o.demo, &entry, &run.zip_bytes, &error)) {
            std::fprintf(stderr, "tordane: %s: %s\n", o.demo.c_str(), error.c_str());
            return false;
        }
        e.set_demo_dir(host::directory_of(o.demo).c_str());
        e.core3d_set_main_scene_zip_filename(o.demo.c_str());
        return e.core3d_load_xml_scene_graph_from_memory(reinterpret_cast<const char*>(run.zip_bytes.data()),
                                                         run.zip_bytes.size(), o.width, o.height);
    }
    if (e.core3d_is_binary_scene_file(o.demo.c_str()))
        return e.core3d_import_binary_scene_file(o.demo.c_str(), nullptr, 0, nullptr, 0);
    return e.core3d_load_xml_scene_graph(o.demo.c_str(), o.width, o.height);
}

// Creates and connects a window for every window the scene declares (one when it declares none).
bool create_windows(Run& run) {
    tdn::AppEngine& e = run.engine;
    const host::Options& o = run.options;
    const std::string renderer = o.renderer == "null" ? host::null_renderer_file()
                                 : o.renderer == "vk" ? host::vk_renderer_file()
                                                      : std::string();
    const u32 declared = e.core3d_get_num_window3d();
    const u32 count = declared ? declared : 1;
    for (u32 i = 0; i < count; ++i) {
        int width = o.size_given || !declared ? o.width : e.core3d_get_window3d_width_by_index(i);
        int height = o.size_given || !declared ? o.height : e.core3d_get_window3d_height_by_index(i);
        if (width <= 0) width = o.width;
        if (height <= 0) height = o.height;
        host::NativeWindow native;
        if (run.desktop && !run.desktop->open_scene_window(e, i, width, height, &native)) return false;
        const u32 id =
            e.core3d_create_window3d_v5(renderer.empty() ? nullptr : renderer.c_str(), native.handle,
                                        native.window, false, -1, width, height, 32, 24, nullptr, false, 0, 0,
                                        false, false, false, false, false, false, false, false, 0, nullptr);
        if (!id) {
            std::fprintf(stderr, "tordane: the %s renderer could not open a %d x %d window\n",
                         o.renderer.c_str(), width, height);
            return false;
        }
        run.windows.push_back(id);
        if (run.desktop) run.desktop->attach(i, id);
        if (declared && !e.core3d_connect_window3d_with_scene3d(static_cast<int>(id), static_cast<int>(i))) {
            std::fprintf(stderr, "tordane: %s could not be connected to its scene\n",
                         host::window_label(e, i, id).c_str());
            return false;
        }
    }
    return true;
}

// Through the engine's own screenshot road, between frames: the last presented image, at once.
bool write_screenshot(Run& run, const std::string& path) {
    tdn::AppEngine& e = run.engine;
    const int main_window = static_cast<int>(run.windows.front());
    u32 width = 0;
    u32 height = 0;
    if (!e.core3d_get_window3d_presented_image(main_window, nullptr, 0, &width, &height) || !width ||
        !height) {
        std::fprintf(stderr, "tordane: no presented image for the screenshot %s\n", path.c_str());
        return false;
    }
    if (!tdn_do_screenshot_v4(main_window, path.c_str(), 0, 0, 0, 0, false, "png", "")) {
        std::fprintf(stderr, "tordane: cannot write %s (the log says why)\n", path.c_str());
        return false;
    }
    return true;
}

void print_messages(tdn::AppEngine& e) {
    for (const MessageList& list : kMessageLists) {
        const u32 n = (e.*list.count)();
        if (!n) continue;
        std::printf("%s:\n", list.title);
        for (u32 i = 0; i < n; ++i) {
            const char* text = (e.*list.get)(i);
            if (!text) continue;
            // Driver logs end in a line break of their own.
            size_t length = std::strlen(text);
            while (length && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
            std::printf("  %.*s\n", static_cast<int>(length), text);
        }
    }
}

// The frame loop; answers the number of frames rendered. It ends after the frame count, the
// run's time, a frame whose script asked to stop the demo, or a stop signal.
u64 run_frames(Run& run, host::Watchdog& watchdog, double* seconds, bool* screenshots_ok) {
    tdn::AppEngine& e = run.engine;
    const host::Options& o = run.options;
    const bool status = !o.quiet && isatty(STDERR_FILENO);
    watchdog.frames_begin();
    const Clock::time_point start = Clock::now();
    g_progress.start_ns.store(steady_ns());
    Clock::time_point last = start;
    Clock::time_point last_status = start;
    u64 frames = 0;
    u64 frames_at_status = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (o.frames > 0 && frames >= o.frames) break;
        if (elapsed >= o.seconds || watchdog.signalled()) break;
        if (run.desktop && !run.desktop->before_frame(e)) break;
        const float dt = frames == 0 ? 0.0f : std::chrono::duration<float>(now - last).count();
        last = now;
        watchdog.frame_begins();
        for (u32 id : run.windows) e.core3d_render_frame(static_cast<int>(id), dt);
        // The Vulkan renderer presents to no screen: its frames reach the native windows here.
        if (run.desktop && o.renderer == "vk") run.desktop->show_presented_images(e);
        ++frames;
        note_frame(e, frames);
        if (o.every > 0 && frames % o.every == 0) {
            char name[32];
            std::snprintf(name, sizeof(name), "frame_%06llu.png", static_cast<unsigned long long>(frames));
            if (!write_screenshot(run, in_dir(o.every_dir, name))) *screenshots_ok = false;
        }
        // A script asked the host to end the demo (td_app.stop_demo): this frame was the last.
        if (tdn_app_get_stop_demo_state()) break;
        const double since_status = std::chrono::duration<double>(Clock::now() - last_status).count();
        if (status && since_status >= 1.0) {
            std::fprintf(stderr, "\rframe %llu  %.1f fps  errors %u   ",
                         static_cast<unsigned long long>(frames),
                         static_cast<double>(frames - frames_at_status) / since_status, error_count(e));
            std::fflush(stderr);
            last_status = Clock::now();
            frames_at_status = frames;
        }
    }
    if (status && last_status != start) std::fputc('\n', stderr);
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return frames;
}

int run_engine(Run& run) {
    tdn::AppEngine& e = run.engine;
    const host::Options& o = run.options;
    if (o.window) {
        std::string error;
        run.desktop = host::Desktop::open(e, &error);
        if (!run.desktop) {
            std::fprintf(stderr, "tordane: %s\n", error.c_str());
            return 2;
        }
    }
    for (const std::string* dir : {&o.log_dir, &o.every_dir}) {
        std::string error;
        if (!dir->empty() && !host::make_directories(*dir, &error)) {
            std::fprintf(stderr, "tordane: cannot make the directory %s: %s\n", dir->c_str(), error.c_str());
            return 1;
        }
    }
    const std::string trace_file = o.log_dir.empty() ? std::string() : in_dir(o.log_dir, kTraceFile);
    const u32 level = o.quiet ? 1 : o.verbose ? 4 : 2;
    e.init_traces(trace_file.empty() ? nullptr : trace_file.c_str(), level, false);
    e.traces_set_header_type(1);
    e.send_traces_to_terminal(!o.quiet);
    // Replaces the in-memory capture, which would grow for the whole run.
    e.trace_install_callback(&count_trace, nullptr);
    // The engine reads it at its version check; it parses and traces what it is given.
    if (!o.version_check_server.empty())
        ::setenv("TDN_VERSION_CHECK_SERVER", o.version_check_server.c_str(), 1);
    // And at a GPU-data submission.
    if (!o.gpudb_server.empty()) ::setenv("TDN_GPUDB_SERVER", o.gpudb_server.c_str(), 1);
    if (!o.gpudb_test_prefix.empty()) ::setenv("TDN_GPUDB_TEST_PREFIX", o.gpudb_test_prefix.c_str(), 1);
    if (!e.init()) {
        std::fprintf(stderr, "tordane: the engine did not start\n");
        return 1;
    }
    // Until the engine is cleaned up: a script that holds its stop is interrupted too.
    host::Watchdog watchdog(e, o.seconds, [&o](host::Watchdog::Phase phase) { report_stuck_run(o, phase); });
    if (!o.log_dir.empty()) {
        e.init_scripting_traces(in_dir(o.log_dir, kScriptingTraceFile).c_str(), false);
        e.log_messages_init(in_dir(o.log_dir, kMessagesFile).c_str(), false);
    }
    if (!o.prefix.empty())
        e.set_scripting_module_lib_prefix(o.prefix.c_str());
    else if (o.demo.empty() && names_tdn_variant(o.app_name))
        e.set_scripting_module_lib_prefix(kTdnVariantPrefix);
    if (!o.app_name.empty()) e.set_app_name(o.app_name.c_str());
    if (o.lua_memory_mib) e.set_lua_memory_limit(o.lua_memory_mib << 20);
    const std::string app_dir = host::executable_directory();
    if (!app_dir.empty()) e.set_app_directory(app_dir.c_str());
    // The plugin files shipped beside the program; kinds without one are left unregistered.
    for (const auto& [kind, path] : host::shipped_plugin_files())
        e.register_plugin_filename(kind.c_str(), path.c_str());
    const std::string python_plugin = host::shipped_python_plugin_file();
    if (!python_plugin.empty()) e.core3d_set_python_plugin_filename(python_plugin.c_str(), 3, 11);
    if (!o.python_home.empty()) e.python_set_home_dir(o.python_home.c_str(), 3, 11);
    e.core3d_start();

    int status = 0;
    if (!load_demo(run)) {
        run.load_failed = true;
        status = 1;
        std::fprintf(stderr, "tordane: loading the demo failed; running the error demo\n");
        if (!e.core3d_load_error_xml_scene_graph())
            std::fprintf(stderr, "tordane: the error demo did not load\n");
    }

    u64 frames = 0;
    double seconds = 0.0;
    bool screenshots_ok = true;
    auto render = [&] {
        if (!create_windows(run)) {
            status = 1;
            return;
        }
        for (u32 i = 0; i < run.windows.size(); ++i) {
            const u32 id = run.windows[i];
            if (!e.core3d_compile_scene_window(static_cast<int>(id)))
                std::fprintf(stderr, "tordane: the scene of %s did not compile whole\n",
                             host::window_label(e, i, id).c_str());
            e.lua_scripts_init_master_state(id);
        }
        frames = run_frames(run, watchdog, &seconds, &screenshots_ok);
        if (!o.screenshot.empty() && !write_screenshot(run, o.screenshot)) screenshots_ok = false;
    };
    if (run.desktop)
        run.desktop->run(e, render);
    else
        render();
    if (!screenshots_ok) status = 1;

    const u32 errors = error_count(e);
    if (!o.quiet) print_summary(frames, seconds, errors);
    const u32 messages = message_count(e);
    if (errors || messages) print_messages(e);
    if (o.strict && (errors || messages)) status = 1;
    if (!o.gpudb_submit.empty() && !submit_to_gpudb(o, frames, seconds)) status = 1;
    if (!o.log_dir.empty()) e.log_messages_write_to_file();

    watchdog.stop_begins();
    e.core3d_stop();
    e.plugins_unload_all();
    e.cleanup();
    run.desktop.reset();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Run run;
    std::string error;
    switch (host::parse_options(argc, argv, &run.options, &error)) {
        case host::ParseResult::help: {
            std::fputs(host::usage_text(), stdout);
            const auto plugins = host::shipped_plugin_files();
            std::printf("\nPlugin files registered at start-up (tordane_<kind>.so beside the program):%s\n",
                        plugins.empty() ? " none" : "");
            for (const auto& [kind, path] : plugins) std::printf("  %-22s  %s\n", kind.c_str(), path.c_str());
            return 0;
        }
        case host::ParseResult::error:
            std::fprintf(stderr, "tordane: %s\n(tordane --help lists the options)\n", error.c_str());
            return 2;
        case host::ParseResult::run:
            break;
    }
    return run_engine(run);
}
