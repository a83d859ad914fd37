// Storage images and compute dispatches on the Vulkan renderer: a storage image written by a compute
// program, copied into render targets and a texture, blitted and sampled; colour copies between
// targets, layout changes, and the refusals (dispatches past the device's counts, unknown images,
// copies inside a render pass).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "engine/node_factories.h"
#include "engine/scene_registry.h"
#include "fakes/captured_traces.h"
#include "tdc/texture.h"
#include "tdn/gpu_buffer.h"
#include "tdn/gpu_program.h"
#include "tdn/storage_images.h"
#include "vk_descriptor_set_fixture.h"

namespace {

using namespace vk_sets_test;
using vk_sets_test::u64;

// Runs compute shaders that write a storage image or a storage buffer, then checks the results
// from pixels or bytes read back to the CPU. The fixture builds the image first, then the set that
// holds it, then the pipeline state made from that set. Dispatches and copies are recorded in a
// callback given to present, which opens the frame, presents it and reads the window back.
// Refusals are checked by a false return or a zero id, and mostly by the trace text as well.
constexpr int kComputeStage = 1 << 5;

// Left half red, right half green, over the whole image.
constexpr const char* kHalves =
    "#version 450\n"
    "layout(local_size_x = 8, local_size_y = 8) in;\n"
    "layout(set = 0, binding = 0, rgba8) uniform writeonly image2D img;\n"
    "void main() {\n"
    "    ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
    "    imageStore(img, p, p.x < 16 ? vec4(1, 0, 0, 1) : vec4(0, 1, 0, 1));\n"
    "}\n";

// Left half red and right half green; a scaled copy may blend the two columns at the seam.
bool halves(const std::vector<Rgba>& img, u32 width, bool scaled = false) {
    // Only the column decides the colour, so the index is reduced by the width: at width 32, index
    // 47 is column 15 and must be red, index 48 is column 16 and must be green.
    for (size_t i = 0; i < img.size(); ++i) {
        const u32 x = static_cast<u32>(i % width);
        // At width 32 this skips columns 15 and 16; the other columns must still match exactly.
        if (scaled && (x == width / 2 - 1 || x == width / 2)) continue;
        if (img[i] != (x < width / 2 ? kRed : kGreen)) return false;
    }
    // An empty image would pass the loop untouched, so it is turned into a failure here.
    return !img.empty();
}

class VkStorageImages : public VkDescriptorSets {
protected:
    // A 32 x 32 RGBA8 storage image, a set holding it for compute, and the compute pipeline state.
    void make_writer() {
        // Format code 3 has to agree with the rgba8 qualifier in kHalves. The ASSERT macros return
        // from the function they stand in, which therefore has to be void.
        ASSERT_TRUE(tdn_renderer_vk_create_storage_image(0, &image_, kSize, kSize, 3));
        ASSERT_GT(image_, 0);
        ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &ds_));
        u64 handle = 0;
        ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_storage_image(0, ds_, image_, 0, 0, 0, 0, kComputeStage,
                                                                          &handle));
        ASSERT_TRUE(tdn_renderer_descriptorset_build(0, ds_));
        // The set must be built by now, because the pipeline state is built from it. The program
        // id is kept apart from the state's id, since dispatch needs both.
        writer_ = compute_pipeline(kHalves, ds_, &program_);
    }
    void dispatch() {
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, writer_));
        EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds_));
        // Each group covers 8 x 8 texels, so 32 / 8 = 4 groups per axis write each of the 32 x 32
        // texels once. A change of kSize also needs a change of the 16 in kHalves, which marks the
        // middle column.
        EXPECT_TRUE(TDN_C_GpuProgram_RunCompute(0, program_, kSize / 8, kSize / 8, 1));
    }
    int texture_node() {
        tdn::TextureRecord* t = tdn::create_texture_record(&kernel());
        // The window looks nodes up in its own registry, so that has to be refreshed from the
        // kernel's before w_->node is asked for the new texture.
        refresh();
        return static_cast<int>(t->id);
    }

    int image_ = 0;
    int ds_ = 0;
    int writer_ = 0;
    int program_ = 0;
};

TEST_F(VkStorageImages, AComputeProgramWritesAStorageImageThatReachesTargetsAndATexture) {
    make_writer();
    auto* r = static_cast<tdc::VkRenderer*>(w_->renderer);
    tdc::RenderTarget* first = r->render_target_create(kSize, kSize);
    // Half the size on purpose: the colour copy shrinks 32 columns to 16 and the blit stretches
    // them back to 32. This is why the window is compared with the seam left out.
    tdc::RenderTarget* second = r->render_target_create(kSize / 2, kSize / 2);
    ASSERT_TRUE(first && second);
    const int texture = texture_node();

    // Written, copied into the first target, its colour copied into the second (scaled), blitted.
    EXPECT_TRUE(halves(present([&] {
                           // The dispatch has to come first, as the copies below take what it
                           // wrote.
                           dispatch();
                           EXPECT_TRUE(tdn_renderer_vk_gpu_render_target_copy_from_storage_image(
                               0, image_, static_cast<int>(first->id), 0));
                           EXPECT_TRUE(tdn_renderer_render_target_copy_color(0, static_cast<int>(first->id),
                                                                             static_cast<int>(second->id), 0));
                           EXPECT_TRUE(tdn_renderer_render_target_update_color_layout(
                               0, static_cast<int>(second->id), 0, tdc::IMAGE_LAYOUT_SHADER_READ));
                           // Copied from the storage image itself and not from the scaled target,
                           // so the texture can be held to the exact pattern below.
                           EXPECT_TRUE(tdn_renderer_vk_texture_copy_from_storage_image(0, image_, texture));
                           EXPECT_TRUE(r->render_target_blit(second));
                       }),
                       kSize, true));

    // The texture holds the pattern: read back, and sampled by a triangle over the window.
    auto* node = dynamic_cast<tdc::Texture*>(w_->node(static_cast<u32>(texture), tdc::NODE_TYPE_TEXTURE));
    ASSERT_NE(node, nullptr);
    std::vector<tdc::u8> rgba;
    u32 width = 0, height = 0;
    ASSERT_TRUE(r->texture_read_back(node, &rgba, &width, &height));
    ASSERT_EQ(width, kSize);
    std::vector<Rgba> texels;
    // Four bytes make a texel, and i + 3 keeps the last read inside the buffer: 32 x 32 texels are
    // 4096 bytes and give 1024 entries.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) texels.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
    EXPECT_TRUE(halves(texels, kSize));

    int sampler = 0;
    ASSERT_TRUE(tdn_renderer_texture_sampler_create(0, &sampler, "NONE", "CLAMP", 1.0f, 0));
    int sampled = 0;
    u64 handle = 0;
    ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &sampled));
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_texture(0, sampled, texture, sampler, 0, kPixelStage, &handle));
    ASSERT_TRUE(tdn_renderer_descriptorset_build(0, sampled));
    const int pso = pipeline(kSampled, sampled, kCovering);
    // Pixel centres fall on texel centres: column 15 has x = 15.5, and 15.5 / 32 is the middle of
    // texel 15. Nothing blends at the seam, so the strict comparison applies.
    EXPECT_TRUE(halves(frame(pso, [&] { EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, sampled)); }), kSize));
}

TEST_F(VkStorageImages, RefusalsRecordNothing) {
    make_writer();
    auto* r = static_cast<tdc::VkRenderer*>(w_->renderer);
    tdc::RenderTarget* target = r->render_target_create(kSize, kSize);
    ASSERT_NE(target, nullptr);
    const int rt = static_cast<int>(target->id);
    test_fakes::CapturedTraces traces;
    struct Case {
        const char* what;
        std::function<bool()> call;
        const char* trace;
    };
    // The calls are only stored here and run later inside the frame. One capture serves the whole
    // test, so the expected texts differ from case to case.
    const Case cases[] = {
        {"a dispatch past the device's counts",
         [&] { return TDN_C_GpuProgram_RunCompute(0, program_, 0xFFFFFFFFu, 1, 1); }, "work-group counts"},
        {"a copy from an unknown storage image",
         [&] { return tdn_renderer_vk_gpu_render_target_copy_from_storage_image(0, image_ + 1, rt, 0); },
         "no storage image"},
        {"a copy into a second colour buffer",
         [&] { return tdn_renderer_vk_gpu_render_target_copy_from_storage_image(0, image_, rt, 1); },
         "colour buffer 1"},
        {"a target copied onto itself", [&] { return tdn_renderer_render_target_copy_color(0, rt, rt, 0); },
         "onto itself"},
        {"a layout code out of the table",
         [&] { return tdn_renderer_render_target_update_color_layout(0, rt, 0, 6); }, "layout 6"},
    };
    present([&] {
        // With the compute state bound and no render pass open, the arguments are what is left to
        // refuse. present also expects the frame to be presented after these refusals.
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, writer_));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_FALSE(c.call());
            EXPECT_TRUE(traces.contains(c.trace));
        }
        // Inside a render pass neither dispatches nor copies are recorded.
        float values[5] = {0, 0, 0, 1, 1};
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_begin_v3(0, 0, values, 0, 1));
        // One group is a modest count and the copy names a known image, target and colour buffer,
        // so the open render pass is the reason to refuse.
        EXPECT_FALSE(TDN_C_GpuProgram_RunCompute(0, program_, 1, 1, 1));
        EXPECT_FALSE(tdn_renderer_vk_gpu_render_target_copy_from_storage_image(0, image_, rt, 0));
        EXPECT_TRUE(traces.contains("inside a render pass"));
        EXPECT_TRUE(tdn_renderer_command_list_render_pass_end(0, 0));
    });
    // Formats the device cannot store and sizes past its limits make no image.
    for (const auto& [width, format] : {std::pair{kSize, 0}, std::pair{1u << 20, 3}}) {
        // Starts at 7 so that the zero below proves the call wrote it. The call returns true even
        // when no image is made, so the id is what tells success from failure.
        int id = 7;
        EXPECT_TRUE(tdn_renderer_vk_create_storage_image(0, &id, width, kSize, format));
        EXPECT_EQ(id, 0) << width << " wide, format " << format;
    }
    EXPECT_TRUE(traces.contains("(limit"));
    EXPECT_TRUE(traces.contains("stores no images of pixel format"));
    int id = 0;
    EXPECT_TRUE(tdn_renderer_vk_create_storage_image(0, &id, kSize, kSize, 4)) << "a float storage image";
    EXPECT_GT(id, image_);
}

// A storage image killed while a set holds it leaves the set until an update replaces it.
TEST_F(VkStorageImages, AKilledStorageImageLeavesItsSetsUntilReplaced) {
    make_writer();
    int other = 0;
    // Made while the first image is still alive, so the two ids must differ.
    ASSERT_TRUE(tdn_renderer_vk_create_storage_image(0, &other, kSize, kSize, 3));
    // Uses the set once on the first image, so the kill below concerns an image that recorded work
    // has already used.
    present([&] { dispatch(); });
    test_fakes::CapturedTraces traces;
    EXPECT_TRUE(tdn_renderer_vk_kill_storage_image(0, image_));
    EXPECT_FALSE(tdn_renderer_descriptorset_update(0, ds_));
    EXPECT_TRUE(traces.contains("was destroyed"));
    // The update fails as long as the set names the killed image. Once the entry is replaced it
    // succeeds, and the same set and pipeline state stay in use.
    ASSERT_TRUE(tdn_renderer_descriptorset_update_resource_storage_image(0, ds_, 0, other, 0, 0, 0, 0, kComputeStage));
    ASSERT_TRUE(tdn_renderer_descriptorset_update(0, ds_));
    image_ = other;
    auto* r = static_cast<tdc::VkRenderer*>(w_->renderer);
    tdc::RenderTarget* target = r->render_target_create(kSize, kSize);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(halves(present([&] {
                           // Nothing has written the second image before this, so the pattern can
                           // reach the target only if the replaced entry is the one the shader
                           // writes through.
                           dispatch();
                           EXPECT_TRUE(tdn_renderer_vk_gpu_render_target_copy_from_storage_image(
                               0, image_, static_cast<int>(target->id), 0));
                           EXPECT_TRUE(r->render_target_blit(target));
                       }),
                       kSize));
}

// Sixteen words, each its index squared, in a storage buffer.
constexpr const char* kSquares =
    "#version 450\n"
    "layout(local_size_x = 16) in;\n"
    "layout(set = 0, binding = 1) buffer B { uint v[]; } b;\n"
    "void main() { uint i = gl_GlobalInvocationID.x; b.v[i] = i * i; }\n";

TEST_F(VkStorageImages, AStorageBufferWrittenByAComputeProgramIsReadThroughAMappedRange) {
    int buffer = 0;
    // 64 bytes hold sixteen 4-byte words, which the single group of 16 invocations fills exactly.
    ASSERT_TRUE(tdn_gpu_buffer_create(0, &buffer, "STORAGE", nullptr, 64, nullptr));
    refresh();
    int ds = 0, program = 0;
    u64 handle = 0;
    ASSERT_TRUE(tdn_renderer_descriptorset_create(0, &ds));
    ASSERT_TRUE(tdn_renderer_descriptorset_add_resource_gpu_buffer(0, ds, buffer, 1, kComputeStage, &handle));
    ASSERT_TRUE(tdn_renderer_descriptorset_build(0, ds));
    const int pso = compute_pipeline(kSquares, ds, &program);
    present([&] {
        EXPECT_TRUE(tdn_renderer_pipeline_state_bind(0, pso));
        EXPECT_TRUE(tdn_renderer_descriptorset_bind(0, ds));
        EXPECT_TRUE(TDN_C_GpuProgram_RunCompute(0, program, 1, 1, 1));
    });
    unsigned long long size = 0;
    // Offset 16 is word 4, and 32 bytes are eight words, so the first is 4 * 4 = 16 and the last
    // 11 * 11 = 121. The reported size is that of the whole buffer, 64, not of the range.
    const unsigned char* bytes = tdn_gpu_buffer_map_range(0, buffer, 16, 32, "GL_READ_ONLY", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 64u);
    std::vector<u32> words(8);
    std::memcpy(words.data(), bytes, 32);
    EXPECT_EQ(words, (std::vector<u32>{16, 25, 36, 49, 64, 81, 100, 121})) << "words 4 to 11";
    EXPECT_TRUE(tdn_gpu_buffer_unmap(0, buffer));

    // Written back through a transfer; one past the end is refused and leaves the bytes.
    float four[4] = {1, 2, 3, 4};
    EXPECT_TRUE(tdn_gpu_buffer_sub_data_write_4f(0, buffer, 48, four));
    // The write at 48 ends at 48 + 16 = 64 and just fits; this one would end at 72. The mapping
    // below fails likewise, with 60 + 8 = 68.
    EXPECT_FALSE(tdn_gpu_buffer_sub_data_write_4f(0, buffer, 56, four));
    EXPECT_EQ(tdn_gpu_buffer_map_range(0, buffer, 60, 8, "GL_READ_ONLY", nullptr), nullptr) << "a range past the end";
    float back[4] = {};
    // Bytes 48 to 63 overlap the refused write from 56 on, so a partial write would show up in the
    // last two floats.
    EXPECT_TRUE(tdn_gpu_buffer_sub_data_read_4f(0, buffer, 48, back));
    EXPECT_EQ(std::vector<float>(back, back + 4), std::vector<float>(four, four + 4));
}

}  // namespace
