#pragma once
// The immediate-mode GUI: our layer over Dear ImGui 1.86 (Debian's static libimgui.a, whose
// asserts are live). Nothing outside the core library includes ImGui's headers; the engine reaches
// the GUI through these operations only.
//
// Contexts. One GUI context per render window (a window without a render window is keyed by its
// renderer), each with its own ImGui context and font atlas, its atlas texture, its GUI texture
// table, its add-on slots, its frame state and guard stacks, the copy of its last ended frame's
// draw data and a bounded queue of input that arrived between frames. The layer keeps a selected
// context per thread (select); every operation works on the calling thread's selection, and one
// with none selected is dropped (its failure value, traced once per site; input feeds are dropped
// without a trace, since input for a window without a GUI is no error).
//
// Locking. ImGui's current context and allocator hooks are plain globals, so one process-wide
// lock, `gui_lock`, is taken by every operation around its ImGui calls. It is a leaf: nothing
// else is locked under it, and no renderer is called while it is held (frame_render takes what it
// needs under the lock, lets it go, then draws). Add-ons that call ImGui hold it through GuiScope.
//
// Guards. ImGui aborts the process on misuse, and an assert of the prebuilt library cannot be
// turned off: the layer refuses every call that would assert (a call outside an open frame, an end
// or pop with nothing to end, an argument ImGui asserts on) with the failure trace under the
// caller's name, and closes at frame end whatever a script left open, each traced once. Texts of
// scripts and hosts never reach ImGui as formats.
//
// Headless use is the normal case: no window, clipboard or cursor of the system is touched, no
// ini or log file is written unless init_v2 names one, and the same context works on every
// renderer, recording one included.
//
// Test seams. While the journal (tdc/journal.h) is on, every operation records
// "imgui.<operation> <arguments>" (null texts as "(null)", renderers by API type). set_answer
// makes an operation answer a set value instead of reaching ImGui.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tdc/imgui_draw.h"
#include "tdc/imgui_layout.h"
#include "tdc/imgui_widgets.h"
#include "tdc/keyboard.h"
#include "tdc/types.h"

struct ImFont;
struct ImFontConfig;

namespace tdc {

class Renderer;
class RenderWindow;
class TextureData;
struct OverlayBatch;

namespace imgui {

// ---- Context and frame ----

// Makes the GUI context of the render window (or, without one, of the renderer) and selects it on
// the calling thread; a window that has one keeps it and answers true. False for a null renderer.
// `ini_file` names the file in which the GUI keeps its windows' positions and sizes between runs,
// read at the context's first frame and written when it goes; null or empty keeps none (as init).
bool init(Renderer* renderer, RenderWindow* window);
bool init_v2(Renderer* renderer, RenderWindow* window, const char* ini_file);
// Destroys the context whose renderer that is (for null, the one selected on the calling thread;
// none selected: nothing), after closing an open frame and running the frame-end hooks and the
// add-on slots' teardowns; its atlas's GPU copy is unloaded and its batch freed.
void terminate(Renderer* renderer);

// Begins a GUI frame on the selected context, after applying the queued input:
// - width, height: the display in pixels (0 or less: the render window's size; at most 16384);
// - mouse_x, mouse_y: the mouse in client coordinates, origin top left (held to +-1,000,000);
// - left, right: the two buttons down;
// - wheel: the vertical wheel in notches, positive away from the user (not finite: 0);
// - dt: the frame time in seconds (not greater than 0, or not finite: 1/60).
// The mouse and wheel given here win over queued input of the same fields. A frame still open is
// closed first (its draw data dropped), traced.
void frame_begin(int width, int height, int mouse_x, int mouse_y, bool left, bool right, float wheel,
                 float dt);
// Closes what the frame left open (the frame-end hooks, then ImGui's own recovery, each traced),
// renders the frame and copies its draw data, which frame_render draws from then on (also after
// the next frame has begun). Without an open frame: nothing, traced.
void frame_end();
// Draws the selected context's last ended frame with the renderer's overlay_draw and answers its
// result; false, drawing nothing, when no frame ended since init. Always journals
// "imgui.frame_render".
bool frame_render(Renderer* renderer);

// The toolkit's windows, drawn into the open frame: the demo window with its background alpha held
// to 0..1 (0 or not finite: the default look), the demo window with the default look, the metrics
// window, the stack tool, and "GUI debug log", which lists the layer's last 256 traces.
void frame_demo(float alpha);
void frame_show_test_window();
void show_metrics_window();
void show_stack_tool_window();
void show_debug_log_window();

// Input for the next frame of the selected context. A character: 0 is ignored; surrogates and code
// points past U+FFFF (ImGui 1.86 keeps 16-bit characters) become U+FFFD. A key by the core
// library's key code: `down` non-zero is pressed; keys the GUI does not read are ignored.
void add_input_char(unsigned int c);
void set_key(KeyCode key, int down);

// "1.86".
const char* get_version();

// The new-version window: while shown, every GUI frame of every context shows a small window with
// the title, the message and the address before it ends. Journals
// "imgui.new_version_window SHOW TITLE|MESSAGE|ADDRESS".
void set_new_version_window_data(bool show, const char* title, const char* message, const char* address);

// ---- Selection and lifetime ----

// Selects the context of the render window (or, without one, of the renderer) on the calling
// thread; true when there is one. A window without a context leaves none selected.
bool select(RenderWindow* window, Renderer* renderer);
bool has_context(RenderWindow* window, Renderer* renderer);
// Whether the calling thread's selected context has a frame open.
bool frame_is_open();
// The teardowns of a window destroyed with its context alive and of the engine's cleanup: like
// terminate, for that window's context or for every one left.
void destroy_context_of(RenderWindow* window, Renderer* renderer);
void destroy_all();
// The number of contexts alive.
size_t context_count();

// ---- Failure traces ----

// Where the layer's failure traces go: the engine's failure trace, which collapses repeats of one
// site. Until one is set, traces go to the log manager. Every trace is also kept for
// "GUI debug log".
using FailureSink = void (*)(const char* site, const char* text);
void set_failure_sink(FailureSink sink);
// The layer's failure under the site's name (an entry's or export's); always false.
bool fail(const char* site, const char* format, ...) TDC_PRINTF(2, 3);
// The layer's last traces, oldest first (at most 256).
std::vector<std::string> debug_log();

// ---- What the GUI families build on ----

class Context;

// Holds gui_lock for one call of a family and makes the selected context ImGui's current one;
// false (traced under `site`) without a selected context, or, when `frame` is set, outside its
// open frame. Nested scopes on one thread share the lock.
class GuiScope {
public:
    GuiScope(const char* site, bool frame);
    ~GuiScope();
    GuiScope(const GuiScope&) = delete;
    GuiScope& operator=(const GuiScope&) = delete;
    explicit operator bool() const { return context_ != nullptr; }
    Context& context() const { return *context_; }

private:
    Context* context_ = nullptr;
};

// The frame guard: true when a context is selected and its frame is open; otherwise false with
// the failure trace under `site`. need_context is the same without the frame, for calls that are
// valid between frames.
bool need_frame(const char* site);
bool need_context(const char* site);

// A null label or id text becomes "" (ImGui would hash from address 0); a null or empty window
// name becomes "##unnamed".
const char* label_text(const char* text);
const char* window_name(const char* name);

// Finite and at most 1,000,000 in magnitude (ImGui casts positions to int).
bool coord_ok(float value);
// A float format of at most 63 characters holding exactly `conversions` conversions of the form
// %[flags][width][.precision] then one of f F e E g G a A, and "%%" anywhere.
bool float_format_ok(const char* format, int conversions);

// Begin/end and push/pop pairs ImGui asserts on. The layer keeps its own depth of each per
// context: a family enters a pair after its begin succeeded (for the begins whose end is due only
// after true, only after true) and leaves it before calling the end; leaving one that is not open
// is refused (the extra end dropped). Pairs left open at frame end are closed by the frame-end
// hooks and ImGui's recovery, and forgotten.
enum class Pair : u8 {
    window,
    child,
    group,
    tree,
    tab_bar,
    tab_item,
    menu,
    menu_bar,
    main_menu_bar,
    popup,
    combo,
    list_box,
    table,
    tooltip,
    style_var,
    style_color,
    item_width,
    font,
    clip_rect,
    disabled,
    id,
    count,
};
// The most pairs one context keeps open at a time; a begin past it is refused.
inline constexpr u32 kMaxOpenPairs = 1024;
// Whether a begin of the pair may be made (the frame is open and the stack has room); traced
// under `site` when not.
bool pair_can_enter(const char* site);
void pair_enter(Pair pair);
// False, traced under `site`, when none of that pair is open.
bool pair_leave(Pair pair, const char* site);
u32 pair_depth(Pair pair);

// Runs at frame_end, and when an open frame is closed by frame_begin or terminate, in registration
// order, with gui_lock held and the context current, before ImGui's recovery and Render: a family
// closes what scripts left open there, tracing each once. Registered once per family at start-up.
using FrameEndHook = void (*)(Context& context);
void add_frame_end_hook(const char* family, FrameEndHook hook);
// Runs at frame_begin before the atlas is built and the frame opens, with gui_lock held and the
// context current: a family applies there what had to wait for the frame's end (font changes).
using FrameBeginHook = void (*)(Context& context);
void add_frame_begin_hook(const char* family, FrameBeginHook hook);

// Per-context state of a family, made on first use and destroyed with the context (at terminate,
// at the window's destruction and at engine cleanup), with gui_lock held and the context current.
struct ContextSlot {
    virtual ~ContextSlot() = default;
};
ContextSlot* find_slot(Context& context, const void* key);
ContextSlot* put_slot(Context& context, const void* key, std::unique_ptr<ContextSlot> slot);
template <class T>
T& context_slot(Context& context) {
    static const char key = 0;
    if (ContextSlot* s = find_slot(context, &key)) return static_cast<T&>(*s);
    return static_cast<T&>(*put_slot(context, &key, std::make_unique<T>()));
}

// Input queued on the selected context and applied at its next frame_begin, before that call's
// own mouse position, buttons and wheel. At most kMaxQueuedInput events wait; the rest are
// dropped, traced once per frame.
struct InputEvent {
    enum class Kind : u8 { mouse_pos, mouse_button, wheel, key, character, focus_lost };
    Kind kind = Kind::mouse_pos;
    f32 x = 0.0f, y = 0.0f;  // position, or the wheel's horizontal and vertical notches
    u32 code = 0;            // mouse button 0 to 4, key code, or character
    bool down = false;
};
inline constexpr u32 kMaxQueuedInput = 256;
void post_input(const InputEvent& event);

// The GUI's index of a key code (ImGui 1.86's io.KeysDown), -1 for a key it does not read. The one
// table of the keys ImGui reads through io.KeyMap and of the modifiers; the host's key feeding goes
// through it as well.
int key_index(u32 key_code);

// The GUI texture table of each context: an ImTextureID is a small index into it, never a
// pointer. Index 1 is the context's font atlas; add_texture enters a texture for the current frame
// through a resolver that looks it up again when the frame is drawn (null: the texture is gone, and
// its commands are skipped with one trace). Frame entries are cleared at each frame_begin.
using TextureResolver = std::function<TextureData*()>;
inline constexpr u32 kAtlasTexture = 1;
inline constexpr u32 kMaxFrameTextures = 4096;
class TextureTable {
public:
    // The new index (from 2); 0 when the frame holds kMaxFrameTextures already.
    u32 add(TextureResolver resolver);
    // The resolver of a frame entry; null for the atlas, 0 and indices the frame has not given.
    const TextureResolver* find(u32 index) const;
    void clear_frame() { frame_.clear(); }
    size_t frame_size() const { return frame_.size(); }

private:
    std::vector<TextureResolver> frame_;
};
// add on the selected context's table: 0, traced, outside a frame or when the table is full.
u32 add_texture(TextureResolver resolver, const char* site);

// Adds a TrueType face to the current context's atlas from a copy of the bytes (freed by ImGui),
// so the caller may release its own at once; null (traced) for bad bytes or sizes. The atlas is
// built again and uploaded at the next render.
ImFont* add_font_ttf_copy(const void* bytes, size_t size, float pixel_height, const ImFontConfig* config);
// Marks the current context's atlas for upload at its next render (after the fonts changed).
void atlas_changed();

}  // namespace imgui
}  // namespace tdc

#include "tdc/imgui_gizmo.h"
#include "tdc/imgui_images.h"

namespace tdc {
namespace imgui {

// ---- Test seams ----

// What an operation answers instead of reaching ImGui: a boolean, an integer, floats written to its
// outputs, a text. Checked behind one relaxed load.
struct Answer {
    bool boolean = false;
    i64 integer = 0;
    std::vector<f32> floats;
    std::string text;
};
void set_answer(const char* operation, const Answer& answer);
void clear_answers();
// The answer set for the operation; null when none is (or none at all).
const Answer* find_answer(const char* operation);

// A copy of the selected context's last ended batch (texture pointers as resolved at frame end for
// the atlas, else null); false when no frame ended since init.
bool copy_last_batch(OverlayBatch* out);
// How many times the selected context's atlas was uploaded.
u32 atlas_upload_count();

}  // namespace imgui
}  // namespace tdc
