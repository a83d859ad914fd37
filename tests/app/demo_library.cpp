// A user demo library for the tests: every entry point reports what it received through its
// result and the message text. Built without the frame entry when DEMO_LIBRARY_NO_FRAME is set.

#include <cstdio>
#include <cstring>

namespace {

char message[512] = "none";

struct StartContext {
    void* native_handle;
    void* native_window;
    void* native_context;
};

// -1 when the engine passed something where the entry points expect nothing.
int nothing_expected(const void* extra) { return extra ? -1 : 0; }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int tdn_dylib_start(StartContext* context, int width, int height,
                                                           const char* text, void* extra) {
    std::snprintf(message, sizeof(message), "start %s %p %p %p", text ? text : "(null)",
                  context->native_handle, context->native_window, context->native_context);
    return nothing_expected(extra) ? -1 : width * 1000 + height;
}

__attribute__((visibility("default"))) int tdn_dylib_stop(const char* text, void* extra) {
    std::snprintf(message, sizeof(message), "stop %s", text ? text : "(null)");
    return nothing_expected(extra) ? -1 : 7;
}

#ifndef DEMO_LIBRARY_NO_FRAME
__attribute__((visibility("default"))) int tdn_dylib_frame(float elapsed, const char* text, void* extra) {
    std::snprintf(message, sizeof(message), "frame %s", text ? text : "(null)");
    return nothing_expected(extra) ? -1 : static_cast<int>(elapsed * 1000.0f);
}
#endif

__attribute__((visibility("default"))) int tdn_dylib_resize(int width, int height, const char* text,
                                                            void* extra) {
    std::snprintf(message, sizeof(message), "resize %s", text ? text : "(null)");
    return nothing_expected(extra) ? -1 : width + height;
}

__attribute__((visibility("default"))) int tdn_dylib_set_message(const char* text) {
    std::snprintf(message, sizeof(message), "%s", text ? text : "(null)");
    return static_cast<int>(std::strlen(message));
}

__attribute__((visibility("default"))) const char* tdn_dylib_get_message() { return message; }
}
