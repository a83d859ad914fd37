// Memory editors: byte buffers in the editors' table, drawn as a hexadecimal grid.

#include <atomic>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "editor_tables.h"
#include "gui_calls.h"
#include "tdc/imgui_editors.h"

namespace tdc::imgui {

namespace {

// Keeps byte buffers under integer ids and lets callers resize, fill, read and draw them as a grid
// whose bytes can be edited in place. Apart from memory_editors_free_all, the public calls journal
// themselves first, then reach their editor through the shared table and report a refusal with
// fail. Size is limited twice: size_ok bounds one buffer, and Bytes counts each buffer into
// g_total, which bounds them all together. draw_grid both shows and edits: it turns clicks and
// typed digits into writes to the buffer while the table's lock is held.
constexpr int kBytesPerRow = 16;

// The bytes of every memory editor together, held to kMaxMemoryEditorsBytes.
std::atomic<u64> g_total{0};

// Claims n bytes of the total without a lock. A failed exchange loads the current total into now,
// so the limit is tested again before the next try and two threads cannot both take the last room.
bool reserve(u64 n) {
    u64 now = g_total.load();
    do {
        // Only this loop raises g_total, so it stays within the limit and the subtraction cannot
        // wrap; testing now + n instead could overflow for a huge n.
        if (n > kMaxMemoryEditorsBytes - now) return false;
    } while (!g_total.compare_exchange_weak(now, now + n));
    return true;
}
// n must have been reserved before: the total is unsigned, and taking away too much would wrap it
// to a huge value.
void release(u64 n) { g_total.fetch_sub(n); }

// A byte buffer counted in the editors' total while it lives.
class Bytes {
public:
    Bytes() = default;
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    // The vector's size is the amount counted, so whatever buffer a swap left here is the one
    // given back.
    ~Bytes() { release(v_.size()); }
    // False, leaving the buffer, past the total or without memory.
    bool resize(u64 n) {
        // Growth is reserved before the vector allocates, and a shrink is released after it: going
        // from 40 to 100 bytes reserves 60 first, going from 100 to 40 releases 60 last. The total
        // therefore never falls below what the buffers hold.
        const u64 had = v_.size();
        if (n > had && !reserve(n - had)) return false;
        try {
            // Bytes gained here are zero, and those below both sizes keep their values.
            v_.resize(static_cast<size_t>(n));
        } catch (const std::bad_alloc&) {
            // Only growth allocates, so n is above had here and the difference is what was just
            // reserved.
            release(n - had);
            return false;
        }
        if (n < had) {
            v_.shrink_to_fit();
            release(had - n);
        }
        return true;
    }
    // The total needs no change: both buffers stay counted, and each object later releases the
    // size it ended up with.
    void swap(Bytes& other) { v_.swap(other.v_); }
    u64 size() const { return v_.size(); }
    u8* data() { return v_.data(); }
    u8& operator[](u64 i) { return v_[static_cast<size_t>(i)]; }

private:
    std::vector<u8> v_;
};

struct MemoryEditor {
    Bytes bytes;
    // An offset into bytes, or -1 when no byte is being edited.
    i64 editing = -1;         // the byte being edited
    bool focus_edit = false;  // the edit field takes the keyboard at its next frame
    // Two hexadecimal digits and the terminator; a second digit completes the byte.
    char digits[3] = {};
};

EditorTable<MemoryEditor>& editors() {
    // Allocated once and never deleted, so no destructor of the table runs at exit while other
    // code may still call in.
    static auto* table = new EditorTable<MemoryEditor>;
    return *table;
}

bool unknown(const char* site, int id) {
    return fail(site, "memory editor %d is none (never made, or killed)", id);
}

bool no_memory(const char* site, u64 size) {
    return fail(site,
                "no room for %" PRIu64 " more bytes: the memory editors hold at most %" PRIu64 " together",
                size, kMaxMemoryEditorsBytes);
}

bool size_ok(const char* site, u64 size) {
    if (size <= kMaxMemoryEditorBytes) return true;
    return fail(site, "%" PRIu64 " bytes: a memory editor holds at most %" PRIu64, size,
                kMaxMemoryEditorBytes);
}

// The value of one hexadecimal digit in either case, or -1 for another character: 'b' gives 1 + 10
// = 11. draw_grid passes only characters that the field's hexadecimal filter let through.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The grid inside the current window; gui_lock and the table's lock held.
void draw_grid(MemoryEditor& e, int id) {
    // Keeps the edit fields of two editors drawn in one window apart.
    ImGui::PushID(id);
    // Without vertical spacing a row advances the cursor by exactly the line height that the
    // clipper is told below.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    const u64 size = e.bytes.size();
    const float line = ImGui::GetTextLineHeight();
    const float cell = ImGui::CalcTextSize("FF ").x;
    const float address_width = ImGui::CalcTextSize("00000000: ").x;
    const float chars_at = address_width + cell * kBytesPerRow + cell * 0.5f;
    const float char_width = ImGui::CalcTextSize("F").x;
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    const ImU32 dim = ImGui::GetColorU32(ImGuiCol_TextDisabled);
    // Rounds up so that a short last row counts: 17 bytes make (17 + 15) / 16 = 2 rows, and an
    // empty buffer makes none.
    const u64 rows = (size + kBytesPerRow - 1) / kBytesPerRow;
    // Row counts past int are drawn as their first INT_MAX rows (a 256 MiB buffer has 16 Mi).
    const int row_count = rows > static_cast<u64>(INT_MAX) ? INT_MAX : static_cast<int>(rows);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const bool clicked = ImGui::IsMouseClicked(0) && ImGui::IsWindowHovered();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    bool clicked_byte = false;

    // Only the rows in view are formatted and drawn, so the cost of a frame follows the window's
    // height, not the buffer's size.
    ImGuiListClipper clipper;
    clipper.Begin(row_count, line);
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const u64 first = static_cast<u64>(row) * kBytesPerRow;
            char part[24];
            std::snprintf(part, sizeof(part), "%08" PRIX64 ":", first);
            list->AddText(at, dim, part);
            // Zero-filled with one place to spare, so the text ends correctly after a short last
            // row as well as after a full one.
            char chars[kBytesPerRow + 1] = {};
            for (int col = 0; col < kBytesPerRow && first + static_cast<u64>(col) < size; ++col) {
                const u64 address = first + static_cast<u64>(col);
                const u8 b = e.bytes[static_cast<size_t>(address)];
                const ImVec2 cell_at(at.x + address_width + cell * static_cast<float>(col), at.y);
                // Printable ASCII is shown as itself, 32 to 126; the rest becomes a dot.
                chars[col] = b >= 32 && b < 127 ? static_cast<char>(b) : '.';
                // The right and lower edges are excluded, so a click on the border between two
                // cells picks one byte only.
                if (clicked && mouse.x >= cell_at.x && mouse.x < cell_at.x + cell && mouse.y >= cell_at.y &&
                    mouse.y < cell_at.y + line) {
                    // Choosing a byte drops a digit half typed for another one; that other byte
                    // keeps its value, as only a complete pair is written.
                    e.editing = static_cast<i64>(address);
                    e.focus_edit = true;
                    e.digits[0] = 0;
                    clicked_byte = true;
                }
                // The edit field takes the place of this pair. The test follows the click
                // handling, so a byte just clicked loses its text in the same frame, while its
                // character on the right has already been set.
                if (static_cast<i64>(address) == e.editing) continue;
                static const char kHex[] = "0123456789ABCDEF";
                const char pair[3] = {kHex[b >> 4], kHex[b & 15], 0};
                list->AddText(cell_at, text, pair);
            }
            list->AddText(ImVec2(at.x + chars_at, at.y), text, chars);
            if (e.editing >= static_cast<i64>(first) && e.editing < static_cast<i64>(first) + kBytesPerRow) {
                const int col = static_cast<int>(e.editing - static_cast<i64>(first));
                ImGui::SetCursorScreenPos(
                    ImVec2(at.x + address_width + cell * static_cast<float>(col), at.y));
                // The focus request applies to the next widget, so it has to come before
                // InputText; clearing the flag makes it once per chosen byte.
                if (e.focus_edit) {
                    ImGui::SetKeyboardFocusHere();
                    e.focus_edit = false;
                }
                // An id of its own per byte: the field of the last byte keeps its text inside ImGui.
                ImGui::PushID(static_cast<int>(e.editing & INT_MAX));
                // With no padding the field is as high as a line of text and fits the row.
                ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
                ImGui::SetNextItemWidth(cell - 1.0f);
                ImGui::InputText("##byte", e.digits, sizeof(e.digits),
                                 ImGuiInputTextFlags_CharsHexadecimal | ImGuiInputTextFlags_CharsUppercase |
                                     ImGuiInputTextFlags_AutoSelectAll |
                                     ImGuiInputTextFlags_NoHorizontalScroll);
                ImGui::PopStyleVar();
                ImGui::PopID();
                // The byte is written as soon as two digits stand in the field, with no Enter
                // needed: "3F" gives 3 << 4 | 15 = 63. Editing then moves to the next byte, or
                // ends after the last one.
                if (std::strlen(e.digits) == 2) {
                    e.bytes[static_cast<size_t>(e.editing)] =
                        static_cast<u8>(hex_value(e.digits[0]) << 4 | hex_value(e.digits[1]));
                    e.digits[0] = 0;
                    e.editing = e.editing + 1 < static_cast<i64>(size) ? e.editing + 1 : -1;
                    e.focus_edit = e.editing >= 0;
                } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
                    e.editing = -1;
                }
                // Back to the row's start, so that the Dummy below measures the whole row and not
                // what follows the field.
                ImGui::SetCursorScreenPos(at);
            }
            // Text put on the draw list takes no room in the layout; this item gives the row its
            // size for the clipper and for scrolling.
            ImGui::Dummy(ImVec2(chars_at + char_width * kBytesPerRow, line));
        }
    }
    // A click beside the bytes ends the edit, unless it landed on some other item.
    if (clicked && !clicked_byte && !ImGui::IsAnyItemHovered()) e.editing = -1;
    if (e.editing >= static_cast<i64>(size)) e.editing = -1;
    ImGui::PopStyleVar();
    ImGui::PopID();
}

}  // namespace

// Makes a zero-filled buffer and returns its id, or 0 after reporting why there is none: too large
// for one editor, no room in the total or in memory, or a full table.
int memory_editor_create(u64 size) {
    static constexpr const char* kSite = "memory_editor_create";
    journal_call(kSite, "%" PRIu64, size);
    if (!size_ok(kSite, size)) return 0;
    auto made = std::make_unique<MemoryEditor>();
    if (!made->bytes.resize(size)) return no_memory(kSite, size), 0;
    const int id = editors().add(std::move(made));
    if (!id) fail(kSite, "at most %zu memory editors are alive", kMaxEditors);
    return id;
}

bool memory_editor_kill(int id) {
    static constexpr const char* kSite = "memory_editor_kill";
    journal_call(kSite, "%d", id);
    return editors().kill(id) || unknown(kSite, id);
}

bool memory_editor_resize(int id, u64 size) {
    static constexpr const char* kSite = "memory_editor_resize";
    journal_call(kSite, "%d %" PRIu64, id, size);
    if (!size_ok(kSite, size)) return false;
    // Tells the two failures apart: a false result of with means there is no such editor, while
    // done left false means that the buffer could not grow and is unchanged.
    bool done = false;
    if (!editors().with(id, [&](MemoryEditor& e) { done = e.bytes.resize(size); })) return unknown(kSite, id);
    return done || no_memory(kSite, size);
}

bool memory_editor_set_data(int id, const void* bytes, u64 size) {
    static constexpr const char* kSite = "memory_editor_set_data";
    journal_call(kSite, "%d %s %" PRIu64, id, bytes ? "bytes" : "(null)", size);
    // Null is accepted with a size of 0, which empties the buffer.
    if (!bytes && size) return fail(kSite, "no bytes for a size of %" PRIu64, size);
    if (!size_ok(kSite, size)) return false;
    // The copy is made outside the lock, then swapped in.
    Bytes copy;
    // Until the swap both the old and the new buffer count towards the total, so replacing 10 MiB
    // with 10 MiB needs another 10 MiB free. The old bytes leave with copy when the function
    // returns, after the lock.
    if (!copy.resize(size)) return no_memory(kSite, size);
    if (size) std::memcpy(copy.data(), bytes, static_cast<size_t>(size));
    if (!editors().with(id, [&](MemoryEditor& e) {
            e.bytes.swap(copy);
            // Done in the same locked step as the swap, so no drawing sees the new buffer with an
            // edit position past its end.
            if (e.editing >= static_cast<i64>(size)) e.editing = -1;
        }))
        return unknown(kSite, id);
    return true;
}

void memory_editor_set_data_1u8(int id, u64 offset, u8 value) {
    static constexpr const char* kSite = "memory_editor_set_data_1u8";
    journal_call(kSite, "%d %" PRIu64 " %u", id, offset, value);
    // The size is taken under the lock together with the test and the write, so the message after
    // it names the size that refused the offset.
    u64 size = 0;
    if (!editors().with(id, [&](MemoryEditor& e) {
            size = e.bytes.size();
            if (offset < size) e.bytes[static_cast<size_t>(offset)] = value;
        })) {
        unknown(kSite, id);
        return;
    }
    if (offset >= size) fail(kSite, "offset %" PRIu64 " of a buffer of %" PRIu64 " bytes", offset, size);
}

// An unknown id and an empty buffer both give 0; only the unknown id is reported.
u64 memory_editor_get_data_size(int id) {
    static constexpr const char* kSite = "memory_editor_get_data_size";
    journal_call(kSite, "%d", id);
    u64 size = 0;
    if (!editors().with(id, [&](MemoryEditor& e) { size = e.bytes.size(); })) unknown(kSite, id);
    return size;
}

bool memory_editor_get_data(int id, void* out, u64 size) {
    static constexpr const char* kSite = "memory_editor_get_data";
    journal_call(kSite, "%d %s %" PRIu64, id, out ? "bytes" : "(null)", size);
    if (!out && size) return fail(kSite, "no place for %" PRIu64 " bytes", size);
    if (!editors().with(id, [&](MemoryEditor& e) {
            // Copies the smaller of the two sizes: asking for 16 bytes of a 10-byte buffer fills
            // 10, leaves the other 6 of out untouched and still returns true.
            const u64 n = size < e.bytes.size() ? size : e.bytes.size();
            if (n) std::memcpy(out, e.bytes.data(), static_cast<size_t>(n));
        }))
        return unknown(kSite, id);
    return true;
}

// fn runs inside the table's with, and its pointer is good only during that call: a later resize
// or set_data may free the bytes.
bool memory_editor_with_data(int id, const std::function<void(const u8*, u64)>& fn) {
    static constexpr const char* kSite = "memory_editor_with_data";
    journal_call(kSite, "%d", id);
    if (!editors().with(id, [&](MemoryEditor& e) { fn(e.bytes.data(), e.bytes.size()); }))
        return unknown(kSite, id);
    return true;
}

bool memory_editor_draw_window(int id, const char* title) {
    static constexpr const char* kSite = "memory_editor_draw_window";
    journal_call(kSite, "%d %s", id, text_or_null(title));
    GuiScope scope(kSite, true);
    if (!scope || !pair_can_enter(kSite)) return false;
    // Looked up before Begin, so an unknown id is reported without opening an empty window.
    if (!editors().with(id, [](MemoryEditor&) {})) return unknown(kSite, id);
    ImGui::SetNextWindowSize(ImVec2(600, 300), ImGuiCond_FirstUseEver);
    const bool shown = ImGui::Begin(window_name(title));
    if (shown) editors().with(id, [&](MemoryEditor& e) { draw_grid(e, id); });
    // ImGui wants End after every Begin, also when Begin returned false for a collapsed or hidden
    // window.
    ImGui::End();
    return shown;
}

bool memory_editor_draw_contents(int id) {
    static constexpr const char* kSite = "memory_editor_draw_contents";
    journal_call(kSite, "%d", id);
    GuiScope scope(kSite, true);
    if (!scope) return false;
    return editors().with(id, [&](MemoryEditor& e) { draw_grid(e, id); }) || unknown(kSite, id);
}

void memory_editors_free_all() { editors().clear(); }

}  // namespace tdc::imgui
