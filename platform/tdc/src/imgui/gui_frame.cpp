// The GUI frame: its begin, its end with the copy of its draw data, its render through the
// renderer's overlay operation, and the toolkit's own windows drawn into it.

#include <algorithm>
#include <cmath>
#include <map>

#include "gui_context.h"
#include "tdc/log.h"

namespace tdc::imgui {

namespace {

// Upper limit in pixels for each side of the display; a requested width of 100000 is taken as
// 16384.
constexpr int kMaxDisplaySide = 16384;

struct NewVersionWindow {
    bool show = false;
    std::string title, message, address;
};
// Allocated on first use and never deleted, so it stays valid during static destruction.
NewVersionWindow& new_version_window() {  // under gui_lock
    static auto* w = new NewVersionWindow;
    return *w;
}

// Keeps a value finite and within ±1,000,000. NaN and both infinities become 0, not the nearer
// limit, while 2,000,000 becomes 1,000,000.
f32 held_coord(f32 v) {
    if (!std::isfinite(v)) return 0.0f;
    return std::fmax(-1000000.0f, std::fmin(1000000.0f, v));
}

// A positive given side wins; zero or a negative one falls back to the window's own side. The
// comparison runs in 64 bits, so a u32 above the int range is clamped and does not turn negative.
// With given 0 and a window of 1920 the result is 1920.
int display_side(int given, u32 window_side) {
    const i64 side = given > 0 ? given : static_cast<i64>(window_side);
    return static_cast<int>(std::min<i64>(side, kMaxDisplaySide));
}

// Null has a word of its own because frame_render journals the renderer before it checks it.
const char* api_word(const Renderer* r) {
    if (!r) return "(null)";
    switch (r->get_api_type()) {
        case RENDERER_API_OPENGL:
            return "1";
        case RENDERER_API_VULKAN:
            return "5";
        case RENDERER_API_D3D12:
            return "12";
        default:
            return "other";
    }
}

}  // namespace

void frame_begin(int width, int height, int mouse_x, int mouse_y, bool left, bool right, float wheel,
                 float dt) {
    static constexpr const char* kSite = "frame_begin";
    journal_call(kSite, "%d %d %d %d %d %d %g %g", width, height, mouse_x, mouse_y, left ? 1 : 0,
                 right ? 1 : 0, static_cast<double>(wheel), static_cast<double>(dt));
    GuiScope scope(kSite, false);
    if (!scope) return;
    Context& c = scope.context();
    // ImGui asserts when NewFrame follows a frame that was not ended. Closing it here leaves
    // c.batch alone, so frame_render still draws the last frame that ended properly.
    if (c.frame_open) {
        fail(kSite, "a GUI frame was still open: it is closed and its draw data are dropped");
        close_open_frame(c, kSite);
    }
    // The hooks run ahead of the atlas check, so a font change flagged by a hook is built into
    // this same frame.
    run_frame_begin_hooks(c);
    ImGuiIO& io = ImGui::GetIO();
    // NewFrame needs a built atlas. When the build fails, frame_open stays false and the queued
    // input is kept, since it has not been applied yet.
    if (c.fonts_changed || !io.Fonts->IsBuilt()) {
        c.fonts_changed = false;
        if (!rebuild_atlas_texture(c)) {
            fail(kSite, "the GUI's font atlas cannot be built: no frame begins");
            return;
        }
    }
    // The queue goes first and the arguments after it, so the mouse position, buttons 0 and 1 and
    // the vertical wheel given by the caller replace queued ones. Keys, characters, buttons 2 to 4
    // and the horizontal wheel come from the queue alone.
    apply_queued_input(c);
    io.DisplaySize = ImVec2(static_cast<f32>(display_side(width, c.window ? c.window->get_width() : 0)),
                            static_cast<f32>(display_side(height, c.window ? c.window->get_height() : 0)));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.MousePos = ImVec2(held_coord(static_cast<f32>(mouse_x)), held_coord(static_cast<f32>(mouse_y)));
    io.MouseDown[0] = left;
    io.MouseDown[1] = right;
    io.MouseWheel = held_coord(wheel);
    // ImGui expects a positive time step. Zero, negative, NaN and infinite steps are all taken as
    // one sixtieth of a second.
    io.DeltaTime = dt > 0.0f && std::isfinite(dt) ? dt : 1.0f / 60.0f;
    c.textures.clear_frame();
    ImGui::NewFrame();
    c.frame_open = true;
}

void frame_end() {
    static constexpr const char* kSite = "frame_end";
    journal_call(kSite);
    GuiScope scope(kSite, false);
    if (!scope) return;
    Context& c = scope.context();
    if (!c.frame_open) {
        fail(kSite, "no GUI frame is open to end");
        return;
    }
    // Whatever the caller left open is closed before the layer adds its own window, which would
    // otherwise be nested inside it.
    recover_frame(c, kSite);
    show_new_version_window();
    // Render ends the ImGui frame itself, so no EndFrame is needed, and frame_open is cleared
    // right after.
    ImGui::Render();
    c.frame_open = false;
    // ImGui owns its draw data and reuses them from the next NewFrame on. The copy takes the
    // frame's texture table with it, because frame_render looks the textures up later by key.
    c.batch = copy_draw_data(*ImGui::GetDrawData(), std::move(c.textures), std::move(c.batch));
    c.textures.clear_frame();
}

// Draws the last ended frame and does not consume it, so the same batch can be rendered
// repeatedly. False means that nothing was drawn or that the renderer's own draw reported failure.
bool frame_render(Renderer* renderer) {
    static constexpr const char* kSite = "frame_render";
    journal_call(kSite, "%s", api_word(renderer));
    if (const Answer* a = find_answer(kSite)) return a->boolean;
    if (!renderer) return fail(kSite, "no renderer to draw the GUI with");

    // What the render needs, taken under the lock; the renderer is called without it.
    std::shared_ptr<const Batch> batch;
    // The shared pointers keep the batch and atlas alive once the lock is released, even if
    // another thread ends a new frame meanwhile.
    std::shared_ptr<Texture> atlas;
    RenderWindow* window = nullptr;
    bool upload_atlas = false;
    {
        GuiScope scope(kSite, false);
        if (!scope) return false;
        Context& c = scope.context();
        if (!c.batch) return fail(kSite, "no GUI frame has ended yet: nothing to draw");
        batch = c.batch;
        atlas = c.atlas;
        window = c.window;
        upload_atlas = c.atlas_dirty;
    }
    // The GUI knows its window, not its device: renderers draw with the window's own.
    RendererGpu* gpu = nullptr;
    if (upload_atlas && atlas) {
        if (!renderer->upload_to_gpu_memory(gpu, atlas->get_data_ptr(), 0))
            return fail(kSite, "the GUI's font atlas does not upload");
        // The context may have changed while the lock was released. The dirty flag is cleared only
        // if the atlas is still the one uploaded; a newer one stays marked for its own upload.
        ThreadLockGuard lock(gui_lock());
        if (Context* c = selected_locked(); c && c->atlas == atlas) {
            c->atlas_dirty = false;
            ++c->atlas_uploads;
        }
    }

    // Every command's texture, looked up again now: one gone since the frame is skipped.
    std::map<u32, TextureData*> resolved;
    // A null result has two meanings, told apart by gone: key 0 is a draw without a texture and is
    // kept, while a texture that cannot be resolved or uploaded sets gone and its command is left
    // out.
    const auto texture_of = [&](u32 key, bool* gone) -> TextureData* {
        *gone = false;
        if (key == 0) return nullptr;
        if (key == kAtlasTexture) return atlas ? atlas->get_data_ptr() : nullptr;
        // Failures are cached as null too, so each missing texture is resolved and reported once
        // per render, however many commands use it.
        if (const auto it = resolved.find(key); it != resolved.end()) {
            *gone = it->second == nullptr;
            return it->second;
        }
        const TextureResolver* resolver = batch->textures.find(key);
        TextureData* data = resolver && *resolver ? (*resolver)() : nullptr;
        if (!data) {
            fail(kSite, "GUI texture %u is gone: its draws are skipped", key);
        } else if (data->get_gpu_memory_size() == 0 && !renderer->upload_to_gpu_memory(gpu, data, 0)) {
            fail(kSite, "GUI texture %u does not upload: its draws are skipped", key);
            data = nullptr;
        }
        resolved[key] = data;
        *gone = data == nullptr;
        return data;
    };
    const OverlayBatch& draw = batch->draw;
    // The batch is const and shared, so the commands with resolved textures go into these local
    // lists, which must live until overlay_draw returns.
    std::vector<std::vector<OverlayCommand>> commands(draw.lists.size());
    std::vector<OverlayList> lists;
    OverlayDrawData data = draw.view(lists);
    for (size_t l = 0; l < draw.lists.size(); ++l) {
        for (OverlayCommand cmd : draw.lists[l].commands) {
            bool gone = false;
            cmd.texture = texture_of(cmd.texture_key, &gone);
            if (!gone) commands[l].push_back(cmd);
        }
        // Taken only after the inner list has stopped growing, since push_back can move its
        // storage.
        lists[l].commands = commands[l].data();
        lists[l].command_count = static_cast<u32>(commands[l].size());
    }
    return renderer->overlay_draw(gpu, window, data);
}

void frame_demo(float alpha) {
    static constexpr const char* kSite = "frame_demo";
    journal_call(kSite, "%g", static_cast<double>(alpha));
    GuiScope scope(kSite, true);
    if (!scope) return;
    // An alpha of zero or below, or one that is not finite, leaves the style's background; 2.5 is
    // taken as 1.
    if (std::isfinite(alpha) && alpha > 0.0f) ImGui::SetNextWindowBgAlpha(std::min(alpha, 1.0f));
    ImGui::ShowDemoWindow(nullptr);
}

void frame_show_test_window() {
    static constexpr const char* kSite = "frame_show_test_window";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGui::ShowDemoWindow(nullptr);
}

void show_metrics_window() {
    static constexpr const char* kSite = "show_metrics_window";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGui::ShowMetricsWindow(nullptr);
}

void show_stack_tool_window() {
    static constexpr const char* kSite = "show_stack_tool_window";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    ImGui::ShowStackToolWindow(nullptr);
}

void show_debug_log_window() {
    static constexpr const char* kSite = "show_debug_log_window";
    journal_call(kSite);
    GuiScope scope(kSite, true);
    if (!scope) return;
    // Works on a copy, so traces added while the window is drawn cannot disturb the loop.
    const std::vector<std::string> lines = debug_log();
    ImGui::SetNextWindowSize(ImVec2(520.0f, 300.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("GUI debug log"))
        for (const std::string& line : lines)
            ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
    // ImGui requires End after Begin even when Begin returns false for a collapsed or clipped
    // window.
    ImGui::End();
}

const char* get_version() {
    journal_call("get_version");
    if (const Answer* a = find_answer("get_version")) return a->text.c_str();
    return ImGui::GetVersion();
}

// The strings are copied, so the caller's pointers need not outlive the call. A null is journaled
// as "(null)" but stored as empty text.
void set_new_version_window_data(bool show, const char* title, const char* message, const char* address) {
    const auto text = [](const char* s) { return s ? s : "(null)"; };
    journal_call("new_version_window", "%d %s|%s|%s", show ? 1 : 0, text(title), text(message),
                 text(address));
    ThreadLockGuard lock(gui_lock());
    NewVersionWindow& w = new_version_window();
    w.show = show;
    w.title = title ? title : "";
    w.message = message ? message : "";
    w.address = address ? address : "";
}

// Needs an open ImGui frame; frame_end calls it between the recovery and Render. The window has no
// close button, so it stays until the data are set with show false.
void show_new_version_window() {
    const NewVersionWindow& w = new_version_window();
    if (!w.show) return;
    // The title is shown as given; the part after "###" keeps the window's identity whatever it says.
    const std::string name = (w.title.empty() ? std::string("New version") : w.title) + "###tdc_new_version";
    ImGui::SetNextWindowSize(ImVec2(360.0f, 0.0f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin(name.c_str(), nullptr, ImGuiWindowFlags_NoCollapse)) {
        // The message passes as an argument, not as the format, so percent signs in it are shown
        // literally.
        ImGui::TextWrapped("%s", w.message.c_str());
        ImGui::TextUnformatted(w.address.c_str());
    }
    ImGui::End();
}

}  // namespace tdc::imgui
