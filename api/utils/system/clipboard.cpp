// The clipboard's exported functions over the core library's one store. get_text hands out a copy
// that the caller gives back; the engine lists those copies so that a pointer it never handed out
// is refused rather than freed.

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>

#include "api/utils/system/os_services_state.h"
#include "engine/failure_trace.h"
#include "tdc/clipboard.h"
#include "tdn/os_services.h"

namespace {

std::mutex handed_out_mutex;
std::unordered_set<char*> handed_out;

}  // namespace

namespace tdn {

void clipboard_teardown() {
    std::lock_guard lock(handed_out_mutex);
    for (char* block : handed_out) delete[] block;
    handed_out.clear();
}

}  // namespace tdn

bool tdn_utils_clipboard_set_text(const char* text) {
    if (!text) return TDN_FAIL("a null text");
    tdc::clipboard::set_text(text);
    return true;
}

void tdn_utils_clipboard_set_data(const char* text) {
    if (!text) {
        TDN_FAIL("a null text");
        return;
    }
    tdc::clipboard::set_text(text);
}

const char* tdn_utils_clipboard_get_data() {
    // Each thread's own copy: valid until that thread asks again.
    thread_local std::string copy;
    if (!tdc::clipboard::get_text(&copy)) copy.clear();
    return copy.c_str();
}

bool tdn_utils_clipboard_get_text(char** text, unsigned long long* length) {
    if (!text) return TDN_FAIL("a null text pointer");
    std::string current;
    if (!tdc::clipboard::get_text(&current)) current.clear();
    char* block = new char[current.size() + 1];
    std::memcpy(block, current.c_str(), current.size() + 1);
    {
        std::lock_guard lock(handed_out_mutex);
        handed_out.insert(block);
    }
    *text = block;
    if (length) *length = current.size();
    return true;
}

bool tdn_utils_clipboard_free_ptr(unsigned char* text) {
    char* block = reinterpret_cast<char*>(text);
    {
        std::lock_guard lock(handed_out_mutex);
        if (!block || handed_out.erase(block) == 0)
            return TDN_FAIL("%p is no clipboard text handed out", static_cast<void*>(text));
    }
    delete[] block;
    return true;
}
