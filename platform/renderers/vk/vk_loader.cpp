// The loader opened at run time, and the drivers and layers pinned under the sanitizers.

#include "vk_loader.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "os/dynlib.h"
#include "tdc/log.h"

namespace tdc {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers by these macros, while Clang answers through __has_feature. That
// test is nested in its own #if because a compiler without __has_feature could not parse the call.
constexpr bool kPinDrivers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kPinDrivers = true;
#else
constexpr bool kPinDrivers = false;
#endif
#else
constexpr bool kPinDrivers = false;
#endif

#if defined(_WIN32)
constexpr const char* kDefaultLoader = "vulkan-1.dll";
#else
constexpr const char* kDefaultLoader = "libvulkan.so.1";
#endif

// The "library_path" of a loader manifest, resolved as the loader resolves it: a bare name goes
// through the system search, a relative path starts at the manifest's directory.
std::string manifest_library(const std::filesystem::path& manifest) {
    // A plain text search stands in for a JSON parser. A manifest that cannot be opened reads as
    // empty text and gives an empty result, as does one without the key.
    std::ifstream in(manifest);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const size_t key = s.find("\"library_path\"");
    if (key == std::string::npos) return {};
    const size_t open = s.find('"', s.find(':', key) + 1);
    const size_t close = open == std::string::npos ? open : s.find('"', open + 1);
    if (close == std::string::npos) return {};
    const std::string path = s.substr(open + 1, close - open - 1);
    // The first test also covers an empty path, so path[0] is read only when there is a character.
    // For example "../lib/libx.so" in /etc/vulkan/icd.d becomes /etc/vulkan/icd.d/../lib/libx.so,
    // while "libx.so" is returned as it is.
    if (path.find('/') == std::string::npos || path[0] == '/') return path;
    return (manifest.parent_path() / path).string();
}

// Under the sanitizers the loader's unloading of a driver at instance destruction would leave the
// driver's own globals reported as leaked from a module that no longer exists, which no
// suppression can name. Loading every driver and implicit layer, and the validation layer, once
// for good keeps them mapped.
void pin_drivers_and_layers() {
    namespace fs = std::filesystem;
    for (const char* root : {"/usr/share/vulkan", "/usr/local/share/vulkan", "/etc/vulkan"}) {
        for (const char* kind : {"icd.d", "implicit_layer.d", "explicit_layer.d"}) {
            std::error_code ec;
            // With the error code passed in, a directory that does not exist gives an empty range
            // instead of an exception.
            for (const auto& entry : fs::directory_iterator(fs::path(root) / kind, ec)) {
                const std::string name = entry.path().filename().string();
                if (entry.path().extension() != ".json") continue;
                // Explicit layers load only on request, so just the validation layer is taken from
                // that directory.
                if (std::string(kind) == "explicit_layer.d" &&
                    name.find("khronos_validation") == std::string::npos)
                    continue;
                const std::string library = manifest_library(entry.path());
                std::string error;
                // A library that cannot be pinned is traced and passed over; the renderer still
                // starts.
                if (library.empty() || os::pin_library(library, &error)) continue;
                LogMgr::get().tracef_debug("Vulkan renderer: %s of %s stays unpinned: %s", library.c_str(),
                                           entry.path().c_str(), error.c_str());
            }
        }
    }
}

// One opened library with its table. A failed open is kept too, with `error` set and the table
// possibly half filled, so `fn` may be used only when `error` is empty.
struct Loader {
    std::unique_ptr<os::DynLib> lib;
    VkGlobalFunctions fn;
    std::string error;  // empty when usable
};

// Allocated and never deleted, like the file name and the table map below, so that it still exists
// for calls made while static objects are being destroyed at exit.
std::mutex& loader_mutex() {
    static auto* m = new std::mutex;
    return *m;
}

std::string& loader_file() {
    static auto* f = new std::string(kDefaultLoader);
    return *f;
}

// Only vkGetInstanceProcAddr is looked up in the library itself. The other global functions are
// asked from it with a null instance, and the first one missing ends the load with its name in
// `error`.
std::unique_ptr<Loader> open_loader(const std::string& file) {
    auto l = std::make_unique<Loader>();
    l->lib = std::make_unique<os::DynLib>();
    if (!l->lib->open(file)) {
        l->error = "the Vulkan loader " + file + " cannot be loaded: " + l->lib->last_error();
        return l;
    }
    l->fn.vkGetInstanceProcAddr =
        reinterpret_cast<PFN_vkGetInstanceProcAddr>(l->lib->symbol("vkGetInstanceProcAddr"));
    if (!l->fn.vkGetInstanceProcAddr) {
        l->error = "the Vulkan loader " + file + " has no vkGetInstanceProcAddr";
        return l;
    }
#define TDC_VK_LOAD(name)                                                                          \
    l->fn.name = reinterpret_cast<PFN_##name>(l->fn.vkGetInstanceProcAddr(VK_NULL_HANDLE, #name)); \
    if (!l->fn.name) {                                                                             \
        l->error = "the Vulkan loader " + file + " has no " #name;                                 \
        return l;                                                                                  \
    }
    TDC_VK_GLOBAL_FUNCTIONS(TDC_VK_LOAD)
#undef TDC_VK_LOAD
    return l;
}

}  // namespace

// Drivers are pinned before the mutex is taken, and call_once makes concurrent callers wait until
// that is done. Results are kept by file name, failures included: a later call for the same file
// traces the stored error again without retrying. Entries are not removed, so a returned table
// stays valid after vk_set_loader_file picks another file.
const VkGlobalFunctions* vk_open_loader() {
    static std::once_flag pinned;
    if (kPinDrivers) std::call_once(pinned, pin_drivers_and_layers);
    static auto* loaders = new std::map<std::string, std::unique_ptr<Loader>>;
    std::lock_guard lock(loader_mutex());
    auto& l = (*loaders)[loader_file()];
    if (!l) l = open_loader(loader_file());
    if (!l->error.empty()) {
        LogMgr::get().tracef_error("Vulkan renderer: %s", l->error.c_str());
        return nullptr;
    }
    return &l->fn;
}

// Takes effect at the next vk_open_loader call; tables already handed out are unaffected. An empty
// name counts as null.
void vk_set_loader_file(const char* file) {
    std::lock_guard lock(loader_mutex());
    loader_file() = file && *file ? file : kDefaultLoader;
}

// Returns a string literal, so the caller has nothing to free. Codes not listed here share the
// default text.
const char* vk_result_name(VkResult result) {
    switch (result) {
#define TDC_VK_RESULT(name) \
    case name:              \
        return #name;
        TDC_VK_RESULT(VK_SUCCESS)
        TDC_VK_RESULT(VK_NOT_READY)
        TDC_VK_RESULT(VK_TIMEOUT)
        TDC_VK_RESULT(VK_INCOMPLETE)
        TDC_VK_RESULT(VK_ERROR_OUT_OF_HOST_MEMORY)
        TDC_VK_RESULT(VK_ERROR_OUT_OF_DEVICE_MEMORY)
        TDC_VK_RESULT(VK_ERROR_INITIALIZATION_FAILED)
        TDC_VK_RESULT(VK_ERROR_DEVICE_LOST)
        TDC_VK_RESULT(VK_ERROR_MEMORY_MAP_FAILED)
        TDC_VK_RESULT(VK_ERROR_LAYER_NOT_PRESENT)
        TDC_VK_RESULT(VK_ERROR_EXTENSION_NOT_PRESENT)
        TDC_VK_RESULT(VK_ERROR_FEATURE_NOT_PRESENT)
        TDC_VK_RESULT(VK_ERROR_INCOMPATIBLE_DRIVER)
        TDC_VK_RESULT(VK_ERROR_TOO_MANY_OBJECTS)
        TDC_VK_RESULT(VK_ERROR_FORMAT_NOT_SUPPORTED)
        TDC_VK_RESULT(VK_ERROR_UNKNOWN)
#undef TDC_VK_RESULT
        default:
            return "an unknown Vulkan result";
    }
}

}  // namespace tdc
