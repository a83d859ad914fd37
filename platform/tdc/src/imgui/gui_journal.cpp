// The GUI layer's test seams: its journal lines, the answers a test sets, and what tests read of a
// context.

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

#include "gui_context.h"
#include "tdc/journal.h"

namespace tdc::imgui {

namespace {

// The answers by operation name; `lock` guards the map, so a test may set one while another thread
// looks one up.
struct Answers {
    std::mutex lock;
    std::map<std::string, Answer> by_operation;
};
// Allocated once and never freed, so a GUI call late in the shutdown still finds the map and its
// lock.
Answers& answers() {
    static auto* a = new Answers;
    return *a;
}
// Lets find_answer return without the lock or a string built for the lookup while no answer is
// set.
std::atomic<bool> g_any_answer{false};

}  // namespace

void journal_call(const char* operation, const char* format, ...) {
    if (!Journal::get().enabled()) return;
    va_list args;
    va_start(args, format);
    journal_formatted("imgui", operation, format, args);
    va_end(args);
}

void set_answer(const char* operation, const Answer& answer) {
    if (!operation) return;
    Answers& a = answers();
    std::lock_guard lock(a.lock);
    a.by_operation[operation] = answer;
    g_any_answer.store(true, std::memory_order_relaxed);
}

void clear_answers() {
    Answers& a = answers();
    std::lock_guard lock(a.lock);
    // This ends the pointers find_answer has given out, so no operation may still be reading one.
    a.by_operation.clear();
    g_any_answer.store(false, std::memory_order_relaxed);
}

const Answer* find_answer(const char* operation) {
    if (!g_any_answer.load(std::memory_order_relaxed) || !operation) return nullptr;
    Answers& a = answers();
    std::lock_guard lock(a.lock);
    const auto it = a.by_operation.find(operation);
    // A map's elements stay where they are until erased: the answer outlives the lock.
    return it == a.by_operation.end() ? nullptr : &it->second;
}

bool copy_last_batch(OverlayBatch* out) {
    if (!out) return false;
    std::shared_ptr<const Batch> batch;
    std::shared_ptr<Texture> atlas;
    {
        ThreadLockGuard lock(gui_lock());
        const Context* c = selected_locked();
        if (!c || !c->batch) return false;
        // Both are held by shared pointers, so the copy below can run outside the lock while a
        // newer batch takes over.
        batch = c->batch;
        atlas = c->atlas;
    }
    *out = batch->draw;
    // Only the atlas gets a pointer here; a command with another texture key gets null.
    for (OverlayBatch::List& list : out->lists)
        for (OverlayCommand& cmd : list.commands)
            cmd.texture = cmd.texture_key == kAtlasTexture && atlas ? atlas->get_data_ptr() : nullptr;
    return true;
}

u32 atlas_upload_count() {
    ThreadLockGuard lock(gui_lock());
    const Context* c = selected_locked();
    return c ? c->atlas_uploads : 0;
}

u32 add_texture(TextureResolver resolver, const char* site) {
    GuiScope scope(site, true);
    if (!scope) return 0;
    Context& c = scope.context();
    if (!resolver) return fail(site, "no texture to enter"), 0u;
    const u32 index = c.textures.add(std::move(resolver));
    if (!index) fail(site, "more than %u GUI textures in one frame", kMaxFrameTextures);
    return index;
}

u32 TextureTable::add(TextureResolver resolver) {
    if (frame_.size() >= kMaxFrameTextures) return 0;
    frame_.push_back(std::move(resolver));
    // 0 is kept for a full table and the first entry gets 2: the size is 1 after the push, plus 1.
    // find takes the 2 off again to reach frame_[0].
    return static_cast<u32>(frame_.size() + 1);
}

const TextureResolver* TextureTable::find(u32 index) const {
    return index >= 2 && index - 2 < frame_.size() ? &frame_[index - 2] : nullptr;
}

}  // namespace tdc::imgui
