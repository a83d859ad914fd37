// The draw data of an ended GUI frame, copied into the context's own batch, and the font atlas's
// pixels as a texture.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gui_context.h"

namespace tdc::imgui {

static_assert(sizeof(ImDrawVert) == sizeof(OverlayVertex), "ImGui's vertices are copied as they are");
static_assert(offsetof(ImDrawVert, pos) == offsetof(OverlayVertex, x));
static_assert(offsetof(ImDrawVert, uv) == offsetof(OverlayVertex, u));
static_assert(offsetof(ImDrawVert, col) == offsetof(OverlayVertex, rgba8));
static_assert(sizeof(ImDrawIdx) == sizeof(u16), "16-bit indices, with vertex offsets for large lists");

std::shared_ptr<const Batch> copy_draw_data(const ImDrawData& data, TextureTable textures,
                                            std::shared_ptr<const Batch> reuse) {
    // The last batch's storage is reused when no render holds it any more.
    std::shared_ptr<Batch> batch;
    if (reuse && reuse.use_count() == 1)
        batch = std::const_pointer_cast<Batch>(std::move(reuse));
    else
        batch = std::make_shared<Batch>();
    OverlayBatch& out = batch->draw;
    out.display_pos[0] = data.DisplayPos.x;
    out.display_pos[1] = data.DisplayPos.y;
    out.display_size[0] = data.DisplaySize.x;
    out.display_size[1] = data.DisplaySize.y;
    out.framebuffer_scale[0] = data.FramebufferScale.x;
    out.framebuffer_scale[1] = data.FramebufferScale.y;
    out.lists.resize(data.Valid ? static_cast<size_t>(data.CmdListsCount) : 0);
    for (size_t l = 0; l < out.lists.size(); ++l) {
        const ImDrawList& from = *data.CmdLists[l];
        OverlayBatch::List& to = out.lists[l];
        to.vertices.resize(static_cast<size_t>(from.VtxBuffer.Size));
        if (!to.vertices.empty())
            std::memcpy(static_cast<void*>(to.vertices.data()), from.VtxBuffer.Data,
                        to.vertices.size() * sizeof(OverlayVertex));
        to.indices.assign(from.IdxBuffer.Data, from.IdxBuffer.Data + from.IdxBuffer.Size);
        to.commands.clear();
        for (const ImDrawCmd& cmd : from.CmdBuffer) {
            // Callbacks are ImGui's own way to run code at render time: none is ever set here.
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            OverlayCommand c;
            c.clip[0] = cmd.ClipRect.x;
            c.clip[1] = cmd.ClipRect.y;
            c.clip[2] = cmd.ClipRect.z;
            c.clip[3] = cmd.ClipRect.w;
            c.texture_key = static_cast<u32>(reinterpret_cast<uintptr_t>(cmd.GetTexID()));
            c.index_offset = cmd.IdxOffset;
            c.index_count = cmd.ElemCount;
            c.vertex_offset = cmd.VtxOffset;
            to.commands.push_back(c);
        }
    }
    batch->textures = std::move(textures);
    return batch;
}

bool rebuild_atlas_texture(Context& c) {
    ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!pixels || width <= 0 || height <= 0) return false;
    // The build forgets the atlas's texture id: it is entry 1 of the context's texture table.
    fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(kAtlasTexture)));
    std::vector<u8> rgba(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // One texture for the context's life: its next upload replaces the GPU copy of the last.
    if (!c.atlas) {
        c.atlas = std::make_shared<Texture>();
        c.atlas->set_name("gui font atlas");
    }
    c.atlas->set_rgba8_image(static_cast<u32>(width), static_cast<u32>(height), std::move(rgba));
    // ImGui's own copy of the pixels is not needed once the texture has them.
    fonts.ClearTexData();
    c.atlas_dirty = true;
    return true;
}

}  // namespace tdc::imgui
