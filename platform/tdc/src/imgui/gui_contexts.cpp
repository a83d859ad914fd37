// GUI contexts: one per render window, their selection per thread, their making and their end.

#include <algorithm>
#include <cstdint>

#include "gui_context.h"
#include "tdc/journal.h"

namespace tdc::imgui {

namespace {

// The contexts alive, under gui_lock. Never destroyed: host threads may still call in while the
// library's static objects go; destroy_all empties it.
std::vector<std::unique_ptr<Context>>& contexts() {
    // The list holds pointers, so a Context keeps its address when the list grows or another one
    // is removed. References and ImGui's pointers into a context rely on that.
    static auto* list = new std::vector<std::unique_ptr<Context>>;
    return *list;
}

// Serials are not reused. If a window's context with serial 1 is destroyed and a new one is made
// for the same address, it gets serial 2, and a selection that still holds 1 no longer matches.
u64 g_next_serial = 1;  // under gui_lock

// The calling thread's selection, by key and serial: a context destroyed meanwhile (on any
// thread) is never reached through a stale pointer.
struct Selection {
    const void* key = nullptr;
    u64 serial = 0;
};
thread_local Selection t_selected;

// The window decides when there is one, so one renderer can have a context for each of its windows
// and one more without a window. With both null the key is null, which find_by_key refuses.
const void* key_of(RenderWindow* window, Renderer* renderer) {
    return window ? static_cast<const void*>(window) : static_cast<const void*>(renderer);
}

Context* find_by_key(const void* key) {
    if (!key) return nullptr;
    for (auto& c : contexts())
        if (c->key == key) return c.get();
    return nullptr;
}

// The null test comes first because the type is asked of the renderer itself.
const char* api_word(const Renderer* r) {
    static const char* const words[] = {"(null)", "1", "5", "12", "other"};
    if (!r) return words[0];
    switch (r->get_api_type()) {
        case RENDERER_API_OPENGL:
            return words[1];
        case RENDERER_API_VULKAN:
            return words[2];
        case RENDERER_API_D3D12:
            return words[3];
        default:
            return words[4];
    }
}

// What a destroyed context leaves for the renderer: its atlas's GPU copy, unloaded once the lock
// is let go.
struct Leftover {
    // The shared pointer keeps the texture alive after its context is freed, so unload can still
    // reach its data once the lock is released.
    Renderer* renderer = nullptr;
    std::shared_ptr<Texture> atlas;
    bool uploaded = false;
};

// Takes the context out of the list and ends it; the caller holds gui_lock.
Leftover end_context(Context* c, const char* site) {
    Leftover left;
    if (!c) return left;
    // Closing the frame, ending the slots and destroying the context all work on ImGui's current
    // context, which may be another one when the call arrives.
    ImGui::SetCurrentContext(c->imgui);
    if (c->frame_open) close_open_frame(*c, site);
    // Slots go in the reverse order of their making, with the context current.
    while (!c->slots.empty()) c->slots.pop_back();
    // ImGui may save its settings file while it is destroyed, reading the name through its pointer
    // to ini_file. The Context must therefore outlive this call and is erased only below.
    ImGui::DestroyContext(c->imgui);
    ImGui::SetCurrentContext(nullptr);
    c->imgui = nullptr;
    left.renderer = c->renderer;
    // What the renderer needs is taken out before the erase, which frees the Context and leaves c
    // dangling.
    left.atlas = std::move(c->atlas);
    left.uploaded = c->atlas_uploads > 0;
    auto& list = contexts();
    list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
               list.end());
    return left;
}

void unload(const Leftover& left) {
    // An atlas that was not uploaded has no GPU copy to remove.
    if (left.renderer && left.atlas && left.uploaded)
        left.renderer->texture_unload(left.atlas->get_data_ptr());
}

}  // namespace

ThreadLock& gui_lock() {
    // Allocated once and not freed, so the lock can still be taken while static objects are being
    // destroyed, like the list it guards.
    static auto* lock = new ThreadLock;
    return *lock;
}

Context* selected_locked() {
    const Selection s = t_selected;
    Context* c = find_by_key(s.key);
    // The key alone is not enough, as a new context may have the same window address; the serial
    // must match too. A stale selection is left in place and simply yields null.
    if (!c || c->serial != s.serial) return nullptr;
    // Set again at every call, because end_context clears ImGui's current context and calls from
    // other threads may switch it.
    ImGui::SetCurrentContext(c->imgui);
    return c;
}

bool select(RenderWindow* window, Renderer* renderer) {
    ThreadLockGuard lock(gui_lock());
    Context* c = find_by_key(key_of(window, renderer));
    // A miss clears the thread's selection, so later calls fail with a trace and do not go on
    // drawing into the context selected before.
    t_selected = c ? Selection{c->key, c->serial} : Selection{};
    return c != nullptr;
}

bool has_context(RenderWindow* window, Renderer* renderer) {
    ThreadLockGuard lock(gui_lock());
    return find_by_key(key_of(window, renderer)) != nullptr;
}

bool frame_is_open() {
    ThreadLockGuard lock(gui_lock());
    const Context* c = selected_locked();
    return c && c->frame_open;
}

size_t context_count() {
    ThreadLockGuard lock(gui_lock());
    return contexts().size();
}

namespace {

bool make_context(Renderer* renderer, RenderWindow* window, const char* ini_file, const char* site) {
    if (const Answer* a = find_answer(site)) return a->boolean;
    if (!renderer) return fail(site, "no renderer to make the GUI context on");
    ThreadLockGuard lock(gui_lock());
    const void* key = key_of(window, renderer);
    // Making a context twice for one key is no error: the existing one is selected and keeps its
    // settings, and the new ini_file is ignored.
    if (Context* c = find_by_key(key)) {
        t_selected = {c->key, c->serial};
        return true;
    }
    auto made = std::make_unique<Context>();
    Context& c = *made;
    c.key = key;
    c.serial = g_next_serial++;
    c.renderer = renderer;
    c.window = window;
    c.imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(c.imgui);
    ImGuiIO& io = ImGui::GetIO();
    if (ini_file && *ini_file) c.ini_file = ini_file;
    // The name is copied into the context first because ImGui stores only the pointer. A null name
    // turns off loading and saving of settings.
    io.IniFilename = c.ini_file.empty() ? nullptr : c.ini_file.c_str();
    io.LogFilename = nullptr;
    io.BackendPlatformName = "tordane";
    io.BackendRendererName = "tordane overlay";
    // Indices are 16 bits wide, so a draw list of more than 65,536 vertices needs offsets.
    // copy_draw_data passes each command's offset on to the renderer.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    install_shims(io, c);
    init_key_map(io);
    io.Fonts->AddFontDefault();
    // The context is not in the list yet, so a failure only has to destroy ImGui's part; made
    // frees the rest, and the thread's selection stays as it was.
    if (!rebuild_atlas_texture(c)) {
        ImGui::DestroyContext(c.imgui);
        ImGui::SetCurrentContext(nullptr);
        return fail(site, "the GUI's font atlas cannot be built");
    }
    // c stays valid after the move, since only the ownership of the heap object changes hands.
    contexts().push_back(std::move(made));
    t_selected = {c.key, c.serial};
    return true;
}

}  // namespace

bool init(Renderer* renderer, RenderWindow* window) {
    journal_call("init", "%s", api_word(renderer));
    return make_context(renderer, window, nullptr, "init");
}

bool init_v2(Renderer* renderer, RenderWindow* window, const char* ini_file) {
    journal_call("init_v2", "%s %s", api_word(renderer), ini_file ? ini_file : "(null)");
    return make_context(renderer, window, ini_file, "init_v2");
}

// Ends one context per call. With windows A and B on one renderer and B selected, the first call
// ends B; the selection is then stale, so a second call finds A through the list.
void terminate(Renderer* renderer) {
    journal_call("terminate", "%s", api_word(renderer));
    Leftover left;
    {
        ThreadLockGuard lock(gui_lock());
        Context* c = nullptr;
        if (!renderer) {
            c = selected_locked();
        } else {
            // The selected context first where it is the renderer's, else the renderer's first.
            c = selected_locked();
            if (!c || c->renderer != renderer) {
                c = nullptr;
                for (auto& p : contexts())
                    if (p->renderer == renderer) {
                        c = p.get();
                        break;
                    }
            }
        }
        if (!c) return;
        left = end_context(c, "terminate");
    }
    // Unloading runs after the guard's block has ended, so the renderer is not called under this
    // function's hold of gui_lock.
    unload(left);
}

void destroy_context_of(RenderWindow* window, Renderer* renderer) {
    Leftover left;
    {
        ThreadLockGuard lock(gui_lock());
        // The context is found by its key, whatever the calling thread has selected; if there is
        // none, nothing happens.
        Context* c = find_by_key(key_of(window, renderer));
        if (!c) return;
        left = end_context(c, "destroy");
    }
    unload(left);
}

void destroy_all() {
    // The renderers of what is left may be gone: nothing is unloaded, only freed.
    ThreadLockGuard lock(gui_lock());
    while (!contexts().empty()) end_context(contexts().back().get(), "destroy");
}

ContextSlot* find_slot(Context& context, const void* key) {
    for (auto& [k, slot] : context.slots)
        if (k == key) return slot.get();
    return nullptr;
}

// Duplicates are not checked: a second slot under the same key would stay hidden, as find_slot
// stops at the first. The returned pointer survives later growth of the list because the slot is
// held by unique_ptr.
ContextSlot* put_slot(Context& context, const void* key, std::unique_ptr<ContextSlot> slot) {
    context.slots.emplace_back(key, std::move(slot));
    return context.slots.back().second.get();
}

GuiScope::GuiScope(const char* site, bool frame) {
    // The lock is taken before any check and is held even when one fails, because the destructor
    // releases it in every case. context_ is set only after all checks have passed.
    gui_lock().acquire();
    Context* c = selected_locked();
    if (!c) {
        fail(site, "no GUI context (init was not called for this window)");
        return;
    }
    if (frame && !c->frame_open) {
        fail(site, "outside a GUI frame (frame_begin ... frame_end)");
        return;
    }
    context_ = c;
}

GuiScope::~GuiScope() { gui_lock().release(); }

// The temporary scope releases its lock before the result is returned. A caller that goes on to
// use the context must open a scope of its own, as add_font_from_file does through
// add_font_from_memory.
bool need_frame(const char* site) { return static_cast<bool>(GuiScope(site, true)); }

bool need_context(const char* site) { return static_cast<bool>(GuiScope(site, false)); }

}  // namespace tdc::imgui
