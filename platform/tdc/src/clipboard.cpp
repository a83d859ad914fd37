#include "tdc/clipboard.h"

#include <mutex>
#include <optional>

#include "os/desktop.h"

namespace tdc::clipboard {

namespace {

struct Store {
    std::mutex lock;
    std::optional<std::string> text;
};

Store& store() {
    static auto* s = new Store;  // never destroyed: threads may copy while the process exits
    return *s;
}

}  // namespace

void set_text(const char* text) {
    std::optional<std::string> next;
    if (text) next.emplace(text);
    Store& s = store();
    {
        std::lock_guard guard(s.lock);
        s.text.swap(next);
    }
    if (text) os::desktop().clipboard_offer(text);
}

bool get_text(std::string* out) { return get_text_prefix(out, std::string::npos); }

bool get_text_prefix(std::string* out, size_t max) {
    if (!out) return false;
    Store& s = store();
    // Another program's text on a shared clipboard becomes the store's.
    std::string shared;
    const bool fetched = os::desktop().clipboard_fetch(&shared);
    std::lock_guard guard(s.lock);
    if (fetched) s.text = std::move(shared);
    if (!s.text) return false;
    out->assign(*s.text, 0, max);
    return true;
}

void clear() { set_text(nullptr); }

}  // namespace tdc::clipboard
