#pragma once
// Inside the GUI layer: a context's state, the lock and the selection. Only the layer's files (and
// the GUI families of the core library) include this; it brings ImGui's headers.

#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tdc/imgui.h"
#include "tdc/renderer.h"
#include "tdc/texture.h"
#include "tdc/thread.h"

namespace tdc::imgui {

// Held by every operation around its ImGui calls (see tdc/imgui.h). Recursive for one thread.
ThreadLock& gui_lock();

// The ended frame's draw data and the frame's texture table entries (index 2 onward), shared with
// renders that draw it after the lock was let go.
struct Batch {
    OverlayBatch draw;      // commands name their textures by texture_key only
    TextureTable textures;  // the frame's entries, looked up again when it is drawn
};

class Context {
public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const void* key = nullptr;  // the render window, or the renderer without one
    u64 serial = 0;             // tells this context from a later one of the same key
    Renderer* renderer = nullptr;
    RenderWindow* window = nullptr;
    ImGuiContext* imgui = nullptr;
    std::string ini_file;  // ImGui keeps a pointer to it

    // The atlas's RGBA8 pixels as a texture, uploaded at the first render and again after a
    // change; shared with renders in flight.
    std::shared_ptr<Texture> atlas;
    bool atlas_dirty = true;
    u32 atlas_uploads = 0;
    bool fonts_changed = false;  // the atlas is built again before the next frame

    bool frame_open = false;
    std::vector<Pair> pairs;  // open pairs, innermost last
    std::array<u32, static_cast<size_t>(Pair::count)> depths{};
    TextureTable textures;

    std::vector<InputEvent> queue;
    bool queue_full_traced = false;
    std::array<bool, 256> keys{};  // by key code, as the key events left them

    std::shared_ptr<const Batch> batch;  // the last ended frame; null before the first

    std::vector<std::pair<const void*, std::unique_ptr<ContextSlot>>> slots;
    std::string clipboard;  // the last text ImGui read of the core library's clipboard
};

}  // namespace tdc::imgui

// What takes ImGui's types stays internal to the engine library, as ImGui does.
#pragma GCC visibility push(hidden)

namespace tdc::imgui {

// The calling thread's selected context, made ImGui's current one; null when none is selected or
// it is gone. The caller holds gui_lock.
Context* selected_locked();

// Closes an open frame of the current context: hooks, ImGui's recovery (each traced under `site`),
// then EndFrame; its draw data are dropped. The caller holds gui_lock.
void close_open_frame(Context& c, const char* site);
// The frame-begin hooks, before the atlas is built. The caller holds gui_lock.
void run_frame_begin_hooks(Context& c);
// The recovery of an ending frame: hooks, then ImGui's recovery, each traced under `site`.
void recover_frame(Context& c, const char* site);

// Applies the queued input to ImGui's io (gui_input.cpp).
void apply_queued_input(Context& c);
// io's key map, keys and modifiers of a new context.
void init_key_map(ImGuiIO& io);

// Copies ImGui's draw data of the ended frame into a new batch (gui_draw_data.cpp).
std::shared_ptr<const Batch> copy_draw_data(const ImDrawData& data, TextureTable textures,
                                            std::shared_ptr<const Batch> reuse);
// Rebuilds the atlas texture from ImGui's atlas pixels; false when the atlas cannot be built.
bool rebuild_atlas_texture(Context& c);

// The frame's own windows shown before it ends (gui_frame.cpp).
void show_new_version_window();

// The journal's line "imgui.<operation> <arguments>", formatted only while journalling.
void journal_call(const char* operation, const char* format = nullptr, ...) TDC_PRINTF(2, 3);

// The clipboard and IME functions of a new context: none of the system's (gui_shims.cpp).
void install_shims(ImGuiIO& io, Context& c);

}  // namespace tdc::imgui

#pragma GCC visibility pop
