/*
 * Keeps one process-wide record of run settings, benchmark results and named values, and serves it
 * through the tdn_app_* functions. A call checks the pointers it cannot do without, then hands a
 * lambda to with_data, set_item or read_item, which run it under the record's single lock. Data is
 * copied in and out inside that lambda, so no caller is left with a pointer into the record.
 * Setters and getters may come in any order, since the fields start with defaults; a named value
 * must be set before it can be read.
 */
#include "scripting/app.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/caller_text.h"
#include "engine/failure_trace.h"
#include "engine/library_teardown.h"
#include "tdc/thread.h"

namespace tdn {
namespace {

// The limits leave out the terminating zero. Getters pass the limit plus one as the buffer size,
// so callers must bring 32, 256 and 128 bytes.
constexpr size_t kParamsTextMax = 31;
constexpr size_t kLongTextMax = 255;
constexpr size_t kCodenameMax = 127;

// Each type has a slot of its own, and a setter writes only its slot and the kind. After an int 5
// is set under a new name, the float getter succeeds with 0.0, because getters do not compare
// kinds.
struct AppDataItem {
    std::string name;
    APP_DATA_KIND kind = APP_DATA_KIND_NONE;
    f32 value_float = 0.0f;
    i32 value_int = 0;
    f32 value_4f[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::string value_text;
};

struct AppData {
    tdc::ThreadLock lock;  // everything below
    i32 run_mode = 0;
    i32 benchmark_duration = 60000;
    i32 mem_test_size = 1024;
    i32 benchmark_params[2] = {600, 800};
    std::string benchmark_params_text = "Off";
    std::string descriptor;
    std::string benchmark_preset;
    f32 tessellation_levels[2] = {0.0f, 0.0f};
    // Set to true by storing a score, and also settable on its own.
    bool benchmark_completed = false;
    i32 benchmark_score[4] = {0, 0, 0, 0};
    bool benchmark_display_score = true;
    bool stop_demo = false;
    bool artifact_scanner = false;
    i32 artifact_counters[3] = {0, 0, 0};
    std::string data_dynlib_filename;
    bool data_dynlib_absolute = false;
    std::string gpu_monitoring_codename;
    std::string title_bar;
    // Kept in order of first use, with one item for each name, which holds as long as items are
    // added through find_or_add.
    std::vector<AppDataItem> items;

    // A linear search with an exact, case-sensitive comparison. The pointer is good only while the
    // lock is held and no item is added, since growth of the vector moves the items.
    AppDataItem* find(std::string_view name) {
        for (AppDataItem& item : items)
            if (item.name == name) return &item;
        return nullptr;
    }
    // A new item has kind NONE until set_item writes it, under the same lock, so other threads do
    // not see it half made. The reference has the same short life as the pointer from find.
    AppDataItem& find_or_add(std::string_view name) {
        if (AppDataItem* item = find(name)) return *item;
        items.push_back(AppDataItem{});
        items.back().name = name;
        return items.back();
    }
};

// Never destroyed: host threads may still call in while the library's static objects go; the unload
// empties it instead.
AppData& app_data() {
    // The initializer runs once even if several threads arrive together, so the teardown is
    // registered once, along with the creation.
    static AppData* data = [] {
        auto* d = new AppData;
        library_teardown_add(&app_data_library_teardown);
        return d;
    }();
    return *data;
}

// The record exists from the library's load on.
[[maybe_unused]] AppData& created_at_load = app_data();

// Looks at no more than max_chars characters, so longer text is cut: 40 characters under a limit
// of 31 give the first 31. The cut counts bytes and may split a multibyte character. The result
// points into the caller's text and must be copied before the call ends.
std::string_view limited(const char* text, size_t max_chars) {
    return std::string_view(text, strnlen(text, max_chars));
}

// Runs the body with the record locked. The result is true whatever the body does, so a setter can
// return it directly, and a return inside the lambda leaves only the lambda.
template <class Body>
bool with_data(Body&& body) {
    AppData& a = app_data();
    tdc::ThreadLockGuard guard(a.lock);
    body(a);
    return true;
}

// Creates the item if the name is new, otherwise overwrites its slot. The default site argument is
// evaluated where set_item is called, so a failure is reported for the tdn_app_* function and not
// for this helper.
template <class Body>
bool set_item(const char* name, APP_DATA_KIND kind, Body&& body, const CallSite& site = CallSite::current()) {
    if (!name) return fail_at(site, "no item name");
    return with_data([&](AppData& a) {
        AppDataItem& item = a.find_or_add(name);
        // Value and kind change in one hold of the lock, so a reader does not meet a new value
        // with an old kind.
        body(item);
        item.kind = kind;
    });
}

// Returns false without reporting anything for a null or unknown name, which suits queries where
// absence is a normal answer. The body runs only if the item exists.
template <class Body>
bool read_item(const char* name, Body&& body) {
    if (!name) return false;
    AppData& a = app_data();
    tdc::ThreadLockGuard guard(a.lock);
    const AppDataItem* item = a.find(name);
    if (!item) return false;
    body(*item);
    return true;
}

// read_item for a getter: a null name or a missing item is the caller's failure.
template <class Body>
bool read_item_or_fail(const char* name, Body&& body, const CallSite& site = CallSite::current()) {
    if (!name) return fail_at(site, "no item name");
    // read_item has already released the lock when fail_at runs, so the failure is reported
    // outside it.
    return read_item(name, body) || fail_at(site, "there is no item named %s", name);
}

}  // namespace

void app_data_library_teardown() {
    AppData& a = app_data();
    tdc::ThreadLockGuard guard(a.lock);
    // Swapping with an empty temporary gives the memory back at the end of the statement, whereas
    // clear would keep the capacity. Later calls find an empty list and may fill it again.
    std::vector<AppDataItem>().swap(a.items);
    std::string().swap(a.title_bar);
    std::string().swap(a.data_dynlib_filename);
    std::string().swap(a.gpu_monitoring_codename);
}

APP_DATA_KIND app_data_get_kind(const char* name) {
    // Stays NONE if the name is null or unknown, as the lambda then does not run.
    APP_DATA_KIND kind = APP_DATA_KIND_NONE;
    read_item(name, [&](const AppDataItem& item) { kind = item.kind; });
    return kind;
}

}  // namespace tdn

using tdn::AppData;
using tdn::AppDataItem;
using tdn::with_data;

// The title is stored uncut. An empty one is accepted and makes the getter return null.
bool tdn_app_set_title_bar(const char* text) {
    if (!text) return TDN_FAIL("no title");
    return with_data([&](AppData& a) { a.title_bar = text; });
}

const char* tdn_app_get_title_bar() {
    // The returned pointer leads to this thread's own copy, so a setter in another thread cannot
    // change it. It holds until the same thread calls again and finds a title that is not empty.
    thread_local std::string copy;
    bool empty = true;
    with_data([&](AppData& a) {
        empty = a.title_bar.empty();
        if (!empty) copy = a.title_bar;
    });
    return empty ? nullptr : copy.c_str();
}

bool tdn_app_get_run_mode(int* mode) {
    if (!mode) return TDN_FAIL("no place for the run mode");
    return with_data([&](AppData& a) { *mode = a.run_mode; });
}

bool tdn_app_set_run_mode(int mode) {
    return with_data([&](AppData& a) { a.run_mode = mode; });
}

bool tdn_app_get_benchmark_duration(int* duration) {
    if (!duration) return TDN_FAIL("no place for the duration");
    return with_data([&](AppData& a) { *duration = a.benchmark_duration; });
}

bool tdn_app_set_benchmark_duration(int duration) {
    return with_data([&](AppData& a) { a.benchmark_duration = duration; });
}

bool tdn_app_get_mem_test_size(int* size) {
    if (!size) return TDN_FAIL("no place for the size");
    return with_data([&](AppData& a) { *size = a.mem_test_size; });
}

bool tdn_app_set_mem_test_size(int size) {
    return with_data([&](AppData& a) { a.mem_test_size = size; });
}

bool tdn_app_get_benchmark_params(int* a_out, int* b_out, char* text) {
    return with_data([&](AppData& a) {
        // Either number may be left out by passing null.
        if (a_out) *a_out = a.benchmark_params[0];
        if (b_out) *b_out = a.benchmark_params[1];
        tdn::copy_text_to_caller(text, tdn::kParamsTextMax + 1, a.benchmark_params_text);
    });
}

bool tdn_app_set_benchmark_params(int a_in, int b_in, const char* text) {
    return with_data([&](AppData& a) {
        a.benchmark_params[0] = a_in;
        a.benchmark_params[1] = b_in;
        // A null text keeps the previous text, while both numbers are replaced in any case.
        if (text) a.benchmark_params_text = tdn::limited(text, tdn::kParamsTextMax);
    });
}

bool tdn_app_get_descriptor(char* text) {
    return with_data(
        [&](AppData& a) { tdn::copy_text_to_caller(text, tdn::kLongTextMax + 1, a.descriptor); });
}

bool tdn_app_set_descriptor(const char* text) {
    return with_data([&](AppData& a) {
        // Null leaves the descriptor as it was; an empty text is the way to clear it.
        if (text) a.descriptor = tdn::limited(text, tdn::kLongTextMax);
    });
}

bool tdn_app_set_benchmark_preset(const char* text) {
    return with_data([&](AppData& a) {
        // Here null clears the text, unlike in the descriptor setter.
        if (text)
            a.benchmark_preset = tdn::limited(text, tdn::kLongTextMax);
        else
            a.benchmark_preset.clear();
    });
}

bool tdn_app_get_benchmark_preset_str(char* text) {
    return with_data(
        [&](AppData& a) { tdn::copy_text_to_caller(text, tdn::kLongTextMax + 1, a.benchmark_preset); });
}

// Turns the preset text into a code by searching it for a known resolution. A text containing
// 2560x1440 gives 3, whatever surrounds it, and a text with none of the four gives 0. The first
// match in table order wins, so the order of the table fixes the codes.
bool tdn_app_get_benchmark_preset_int(int* code) {
    static constexpr const char* kResolutions[] = {"1280x720", "1920x1080", "2560x1440", "3840x2160"};
    return with_data([&](AppData& a) {
        // A null place is not a failure here: nothing is written and the call still returns true.
        if (!code) return;
        *code = 0;
        for (int i = 0; i < 4; ++i)
            if (a.benchmark_preset.find(kResolutions[i]) != std::string::npos) {
                *code = i + 1;
                return;
            }
    });
}

bool tdn_app_set_tessellation_levels(float a_in, float b_in) {
    return with_data([&](AppData& a) {
        a.tessellation_levels[0] = a_in;
        a.tessellation_levels[1] = b_in;
    });
}

bool tdn_app_get_tessellation_levels(float* a_out, float* b_out) {
    return with_data([&](AppData& a) {
        if (a_out) *a_out = a.tessellation_levels[0];
        if (b_out) *b_out = a.tessellation_levels[1];
    });
}

bool tdn_app_set_benchmark_score(int s0, int s1, int s2, int s3) {
    return with_data([&](AppData& a) {
        a.benchmark_score[0] = s0;
        a.benchmark_score[1] = s1;
        a.benchmark_score[2] = s2;
        a.benchmark_score[3] = s3;
        // Storing a score also marks the benchmark as completed, under the same lock, so whoever
        // sees the flag set by this call can read the matching scores.
        a.benchmark_completed = true;
    });
}

bool tdn_app_get_benchmark_score(int* s0, int* s1, int* s2, int* s3) {
    return with_data([&](AppData& a) {
        // Gathering the pointers lets one loop skip those that are null.
        int* outs[4] = {s0, s1, s2, s3};
        for (int i = 0; i < 4; ++i)
            if (outs[i]) *outs[i] = a.benchmark_score[i];
    });
}

bool tdn_app_set_benchmark_completed_state(bool state) {
    // Changes only the flag; the scores stay as they were.
    return with_data([&](AppData& a) { a.benchmark_completed = state; });
}

bool tdn_app_is_benchmark_completed() {
    bool state = false;
    with_data([&](AppData& a) { state = a.benchmark_completed; });
    return state;
}

bool tdn_app_set_stop_demo_state(bool state) {
    return with_data([&](AppData& a) { a.stop_demo = state; });
}

bool tdn_app_get_stop_demo_state() {
    bool state = false;
    with_data([&](AppData& a) { state = a.stop_demo; });
    return state;
}

bool tdn_app_set_benchmark_display_score_state(bool state) {
    return with_data([&](AppData& a) { a.benchmark_display_score = state; });
}

bool tdn_app_get_benchmark_display_score_state() {
    bool state = false;
    with_data([&](AppData& a) { state = a.benchmark_display_score; });
    return state;
}

bool tdn_app_set_data_dynlib_filename(const char* name, bool absolute) {
    if (!name) return TDN_FAIL("no file name");
    return with_data([&](AppData& a) {
        // Name and flag are replaced together. Their getters take the lock separately, one call
        // each.
        a.data_dynlib_filename = name;
        a.data_dynlib_absolute = absolute;
    });
}

const char* tdn_app_get_data_dynlib_filename() {
    // Unlike the title getter, this one returns an empty string when no name is set. Each call
    // replaces the calling thread's copy, so an earlier pointer must not be used after the next
    // call.
    thread_local std::string copy;
    with_data([&](AppData& a) { copy = a.data_dynlib_filename; });
    return copy.c_str();
}

bool tdn_app_is_data_dynlib_filename_absolute_path() {
    bool state = false;
    with_data([&](AppData& a) { state = a.data_dynlib_absolute; });
    return state;
}

bool tdn_app_set_artifact_counters(int current, int b, int c) {
    return with_data([&](AppData& a) {
        a.artifact_counters[0] = current;
        a.artifact_counters[1] = b;
        a.artifact_counters[2] = c;
    });
}

bool tdn_app_set_current_artifact_counter(int current) {
    // Replaces the first counter and keeps the other two.
    return with_data([&](AppData& a) { a.artifact_counters[0] = current; });
}

bool tdn_app_get_artifact_counters(int* current, int* b, int* c) {
    return with_data([&](AppData& a) {
        int* outs[3] = {current, b, c};
        for (int i = 0; i < 3; ++i)
            if (outs[i]) *outs[i] = a.artifact_counters[i];
    });
}

void tdn_app_set_artifact_scanner_state(int state) {
    // Any value other than 0 switches it on, and the getter reports that as 1: setting 5 reads
    // back as 1.
    with_data([&](AppData& a) { a.artifact_scanner = state != 0; });
}

int tdn_app_get_artifact_scanner_state() {
    bool state = false;
    with_data([&](AppData& a) { state = a.artifact_scanner; });
    return state ? 1 : 0;
}

bool tdn_app_set_gpu_monitoring_app_codename(const char* name) {
    if (!name) return TDN_FAIL("no codename");
    // Stored at full length; the limit of 127 characters comes in only when the name is read.
    return with_data([&](AppData& a) { a.gpu_monitoring_codename = name; });
}

bool tdn_app_get_gpu_monitoring_app_codename(char* name) {
    if (!name) return TDN_FAIL("no place for the codename");
    return with_data([&](AppData& a) {
        tdn::copy_text_to_caller(name, tdn::kCodenameMax + 1, a.gpu_monitoring_codename);
    });
}

bool tdn_app_get_data_list_size(size_t* count) {
    if (!count) return TDN_FAIL("no place for the count");
    return with_data([&](AppData& a) { *count = a.items.size(); });
}

bool tdn_app_clear_data_list() {
    // Removes the names along with their values, so typed getters fail for them until they are set
    // again.
    return with_data([&](AppData& a) { a.items.clear(); });
}

bool tdn_app_set_data_float(const char* name, float value) {
    return tdn::set_item(name, tdn::APP_DATA_KIND_FLOAT,
                         [&](AppDataItem& item) { item.value_float = value; });
}

bool tdn_app_set_data_int(const char* name, int value) {
    return tdn::set_item(name, tdn::APP_DATA_KIND_INT, [&](AppDataItem& item) { item.value_int = value; });
}

bool tdn_app_set_data_4f(const char* name, float x, float y, float z, float w) {
    return tdn::set_item(name, tdn::APP_DATA_KIND_4F, [&](AppDataItem& item) {
        item.value_4f[0] = x;
        item.value_4f[1] = y;
        item.value_4f[2] = z;
        item.value_4f[3] = w;
    });
}

bool tdn_app_set_data_str(const char* name, const char* value) {
    // A null value is stored as an empty string, so the item exists and counts as available.
    return tdn::set_item(name, tdn::APP_DATA_KIND_STRING,
                         [&](AppDataItem& item) { item.value_text = value ? value : ""; });
}

bool tdn_app_is_data_available(const char* name) {
    // The empty body is enough, as only the result of the lookup matters. An unknown name is no
    // failure here and is not reported.
    return tdn::read_item(name, [](const AppDataItem&) {});
}

bool tdn_app_get_data_float(const char* name, float* value) {
    if (!value) return TDN_FAIL("no place for the value");
    return tdn::read_item_or_fail(name, [&](const AppDataItem& item) { *value = item.value_float; });
}

bool tdn_app_get_data_int(const char* name, int* value) {
    if (!value) return TDN_FAIL("no place for the value");
    return tdn::read_item_or_fail(name, [&](const AppDataItem& item) { *value = item.value_int; });
}

bool tdn_app_get_data_4f(const char* name, float* four) {
    if (!four) return TDN_FAIL("no place for the values");
    // Copies all four floats, 16 bytes, so the caller's array must have room for four.
    return tdn::read_item_or_fail(
        name, [&](const AppDataItem& item) { std::memcpy(four, item.value_4f, sizeof(item.value_4f)); });
}

bool tdn_app_get_data_str(const char* name, char* buffer, size_t length) {
    if (!buffer) return TDN_FAIL("no place for the text");
    // Refused before the lookup, since not even the terminating zero would fit. The name may still
    // be null at this point and is replaced in the message, as a null pointer must not be passed
    // for %s.
    if (length == 0)
        return TDN_FAIL("a buffer of 0 bytes cannot hold the text of %s", name ? name : "(null)");
    return tdn::read_item_or_fail(name, [&](const AppDataItem& item) {
        tdn::copy_text_to_caller(buffer, length, item.value_text, true);
    });
}
