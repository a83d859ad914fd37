#pragma once
// Overlays: 2D triangles drawn over a window's frame (Renderer::overlay_draw).

#include <vector>

#include "tdc/types.h"

namespace tdc {

class TextureData;

// The GUI's draw data (and any other 2D layer) reach a renderer in these plain types. Positions
// are in display pixels with the origin at the top left; a vertex colour is four bytes red, green,
// blue, alpha in memory order (straight alpha). Lists and commands point into their caller's
// storage for the duration of the call.
struct OverlayVertex {
    f32 x = 0.0f, y = 0.0f;
    f32 u = 0.0f, v = 0.0f;
    u32 rgba8 = 0;
};
static_assert(sizeof(OverlayVertex) == 20, "an overlay vertex has the layout of a GUI vertex");

// One textured draw of a list: indices [index_offset, index_offset + index_count) of the list, each
// index plus vertex_offset naming a vertex of the list, clipped by the rectangle (x0, y0, x1, y1)
// in display coordinates. A null texture draws the vertex colours alone; `texture_key` is the
// caller's own name for the texture (the GUI's texture-table index), shown in journals.
struct OverlayCommand {
    f32 clip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    TextureData* texture = nullptr;
    u32 texture_key = 0;
    u32 index_offset = 0;
    u32 index_count = 0;
    u32 vertex_offset = 0;
};

struct OverlayList {
    const OverlayVertex* vertices = nullptr;
    u32 vertex_count = 0;
    const u16* indices = nullptr;
    u32 index_count = 0;
    const OverlayCommand* commands = nullptr;
    u32 command_count = 0;
};

// The display rectangle the lists are drawn in (its position maps to the window's top left) and
// the framebuffer pixels per display pixel.
struct OverlayDrawData {
    f32 display_pos[2] = {0.0f, 0.0f};
    f32 display_size[2] = {0.0f, 0.0f};
    f32 framebuffer_scale[2] = {1.0f, 1.0f};
    const OverlayList* lists = nullptr;
    u32 list_count = 0;
};

// The check every renderer makes before it draws a batch: false, with one trace, when a list or
// command runs past its arrays, an index plus its command's vertex offset names no vertex, a
// pointer is null where its count is not 0, or a rectangle, size or scale is not finite (a scale
// must also be positive).
bool overlay_batch_valid(const OverlayDrawData& data);

// An overlay batch held in storage of its own (the GUI's ended frame, a recording's last batch, a
// test's fixture), and the plain view of it that overlay_draw takes.
struct OverlayBatch {
    struct List {
        std::vector<OverlayVertex> vertices;
        std::vector<u16> indices;
        std::vector<OverlayCommand> commands;
    };
    f32 display_pos[2] = {0.0f, 0.0f};
    f32 display_size[2] = {0.0f, 0.0f};
    f32 framebuffer_scale[2] = {1.0f, 1.0f};
    std::vector<List> lists;

    // Copies the view's arrays (a view that is not valid is copied as far as its counts say).
    void assign(const OverlayDrawData& data);
    // The view of the batch; `lists_out` holds its lists and must outlive it.
    OverlayDrawData view(std::vector<OverlayList>& lists_out) const;
};

}  // namespace tdc
