// The values the host declared, and what the system says of itself.

#include "tdn/system_info.h"

#include "engine/caller_text.h"
#include "engine/engine_state.h"
#include "engine/facade_values.h"
#include "engine/failure_trace.h"
#include "engine/kernel.h"
#include "os/desktop.h"
#include "tdc/system_info.h"

namespace {

// Sizes of the fixed fields callers hand over, terminator included.
constexpr size_t kNameField = 128;
constexpr size_t kDateField = 128;
constexpr size_t kTempDirField = 256;
constexpr size_t kMacField = 32;

// A text into a caller's field; false for a null buffer.
bool copy_to(char* buffer, size_t size, std::string_view text) {
    // No length arrives with the pointer, so each function that uses this helper relies on the
    // caller's field having at least `size` characters.
    if (!buffer) return false;
    tdn::copy_text_to_caller(buffer, size, text);
    return true;
}

// Gives the address of the engine's own string, not a copy. The pointer holds only until that
// string is assigned again or destroyed, the caller must not free it, and a write through it
// changes the engine's value. An empty string gives a pointer to its terminator, not null.
bool hand_out(char** out, std::string& value) {
    if (!out) return false;
    *out = value.data();
    return true;
}

}  // namespace

unsigned long long tdn_utils_get_vertex_size() { return 64; }

// A void function: the false that copy_to gives for a null buffer is dropped, so a null `text`
// does nothing.
void tdn_utils_get_date_str(char* text) { copy_to(text, kDateField, tdc::utils::date_to_str_v1()); }

void tdn_utils_get_date_str_v2(char* text, int format) {
    copy_to(text, kDateField, tdc::utils::date_to_str_v2(format));
}

const char* tdn_utils_vendor_name_from_vendor_id(int vendor_id) {
    return tdc::utils::get_vendor_name(vendor_id);
}

// Each output may be null by itself, which lets a host ask for the major number alone. The result
// is 1 even when all four are null.
int tdn_utils_get_app_version(int* major, int* minor, int* patch, int* build) {
    const tdc::i32* v = tdn::facade_values().version;
    if (major) *major = v[0];
    if (minor) *minor = v[1];
    if (patch) *patch = v[2];
    if (build) *build = v[3];
    return 1;
}

// Sized by kNameField, not kDateField. Both are 128 today, so a change to either constant must
// take this function into account.
bool tdn_utils_get_app_build_date(char* text) {
    return copy_to(text, kNameField, tdn::facade_values().build_date);
}

bool tdn_utils_get_app_name(char* text) {
    return copy_to(text, kNameField, tdn::engine_state_get()->naming->app_name);
}

bool tdn_utils_get_hw_platform(char* text) {
    return copy_to(text, kNameField, tdn::facade_values().hw_platform);
}

int tdn_utils_get_platform() { return tdc::utils::get_platform_type(); }
int tdn_utils_get_platform_id() { return tdc::utils::get_platform_id(); }

// The const is cast away only to fit the char** output. The caller must treat the text as
// read-only.
bool tdn_utils_get_platform_name(char** name) {
    if (!name) return false;
    *name = const_cast<char*>(tdc::utils::get_platform_name());
    return true;
}

// Each output is filled independently and null ones are skipped. The result is true in every case,
// so it does not say whether the system gave a name or a version.
bool tdn_utils_get_os_info(char* name, char* codename, int* major, int* minor, int* build) {
    if (name) copy_to(name, kNameField, tdc::utils::get_os_name());
    if (codename) copy_to(codename, kNameField, tdc::utils::get_os_codename());
    if (major) *major = tdc::utils::get_os_version_major();
    if (minor) *minor = tdc::utils::get_os_version_minor();
    if (build) *build = tdc::utils::get_os_version_build();
    return true;
}

bool tdn_utils_get_host_app_dir(char** dir) { return hand_out(dir, tdn::facade_values().app_directory); }
bool tdn_utils_get_scripting_libs_dir(char** dir) {
    return hand_out(dir, tdn::facade_values().scripting_libs_directory);
}
bool tdn_utils_get_command_line(char** text) { return hand_out(text, tdn::facade_values().command_line); }

// This directory belongs to the kernel's app data, not to the facade values, so the call fails
// until both the kernel and its app data exist. The pointer handed out lives no longer than that
// app data.
bool TDN_C_Utils_GetScenegraphDirectory(char** dir) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k || !k->app_data) return false;
    return hand_out(dir, k->app_data->demo_dir);
}

// An empty file name counts as a failure, so true comes only with a real name. On false the buffer
// is left as it was, without even a terminator written.
bool tdn_utils_get_demo_zip_filename(char* name, unsigned long long size) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k || !name || size == 0 || k->main_zip_file.empty()) return false;
    tdn::copy_text_to_caller(name, static_cast<size_t>(size), k->main_zip_file);
    return true;
}

// All three inputs are checked before anything is written. A size of 0 is refused because it
// leaves no room even for the terminator.
bool tdn_utils_extract_file_name(const char* path, char* name, unsigned long long size) {
    if (!path || !name || size == 0) return TDN_FAIL("a null path or buffer, or a size of 0");
    tdn::copy_text_to_caller(name, static_cast<size_t>(size), tdc::utils::extract_file_name(path));
    return true;
}

bool tdn_utils_extract_file_name_w(const wchar_t* path, wchar_t* name, unsigned long long size) {
    if (!path || !name || size == 0) return TDN_FAIL("a null path or buffer, or a size of 0");
    tdn::copy_text_to_caller(name, static_cast<size_t>(size), tdc::utils::extract_file_name_w(path));
    return true;
}

bool tdn_utils_extract_dir_from_filename(const char* path, char* dir, unsigned long long size) {
    if (!path || !dir || size == 0) return TDN_FAIL("a null path or buffer, or a size of 0");
    tdn::copy_text_to_caller(dir, static_cast<size_t>(size), tdc::utils::extract_dir_from_filename(path));
    return true;
}

bool tdn_utils_extract_dir_from_filename_w(const wchar_t* path, wchar_t* dir, unsigned long long size) {
    if (!path || !dir || size == 0) return TDN_FAIL("a null path or buffer, or a size of 0");
    tdn::copy_text_to_caller(dir, static_cast<size_t>(size), tdc::utils::extract_dir_from_filename_w(path));
    return true;
}

// Nothing is returned, so an empty text is how the caller learns that the directory does not fit:
// 255 characters still fit beside the terminator, 256 give the empty text.
void tdn_utils_temp_directory_path(char* path) {
    if (!path) return;
    // Kept in a local because the string_view below points into it and must not outlive it.
    const std::string dir = tdc::utils::temp_directory_path();
    // A directory cut short would name another one.
    copy_to(path, kTempDirField, dir.size() < kTempDirField ? std::string_view(dir) : std::string_view());
}

bool tdn_utils_get_mac_address(char* text) { return copy_to(text, kMacField, tdc::utils::get_mac_address()); }
bool tdn_utils_get_cpu_name(char* text) { return copy_to(text, kNameField, tdc::utils::get_cpu_name()); }

bool tdn_utils_get_desktop_resolution(int* width, int* height) {
    if (!width || !height) return false;
    // The desktop fills locals first, so a failed query leaves the caller's two values untouched.
    tdc::u32 w = 0, h = 0;
    if (!os::desktop().get_display_size(&w, &h)) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// Only records the number for the getter below to give back; no window is resized or redrawn here.
void tdn_utils_set_dpi_scale(float scale) { tdn::facade_values().dpi_scale = scale; }
float tdn_utils_get_dpi_scale() { return tdn::facade_values().dpi_scale; }
