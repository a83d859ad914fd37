// Vulkan device information through the exported functions and the td_vk and td_renderer
// entries: on a recording window-less renderer (the core library's test seam) for the engine's own
// rules, and on lavapipe against what the device itself answers.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <memory>
#include <string>

#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "null_renderer.h"
#include "scripting/lua_libs.h"
#include "tdc/aux_vk.h"
#include "tdc/journal.h"
#include "tdn/create_window3d_params.h"
#include "tdn/vk_device_info.h"
#include "vk_renderer.h"
#include "vk_test_support.h"

namespace {

using namespace vk_test;
using tdn::test::eval;
using ull = unsigned long long;

// Runs the same queries through the exported functions and through Lua. A test either calls
// recording() for a renderer with scripted answers or initialises Vulkan for real; TearDown undoes
// both, because the renderer, its factory and the journal are global.
class VkDeviceInfoTest : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lua_.reset(luaL_newstate());
        ASSERT_TRUE(lua_host_register_libraries(nullptr, lua_.get(), false));
        ASSERT_TRUE(lua_host_register_td_libraries(lua_.get(), "td_"));
    }
    // The order matters. The factory is reset so that the next test does not get a recording
    // renderer, and the Lua state closes while the engine still exists. The validation watch is
    // checked last, so that it also covers what the cleanup does.
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdc::Journal::get().clear();
        tdc::aux::vk_set_renderer_factory(nullptr);
        lua_.reset();
        EngineTest::TearDown();  // the engine's cleanup releases a window-less renderer left alive
        EXPECT_EQ(tdc::aux::vk_get_renderer(), nullptr);
        watch_.check();
    }

    // The window-less renderer made a recording one, with its answers and the journal on.
    tdc::NullRenderer* recording(tdc::NullRenderer::VkAnswers answers) {
        // The factory has to be in place before tdn_vk_init, which creates the renderer through
        // it.
        tdc::aux::vk_set_renderer_factory([] { return new tdc::NullRenderer(tdc::RENDERER_API_VULKAN); });
        EXPECT_TRUE(tdn_vk_init(nullptr));
        // Null if the init failed or made another kind of renderer; the caller asserts on the
        // result.
        auto* r = dynamic_cast<tdc::NullRenderer*>(tdc::aux::vk_get_renderer());
        if (r) r->set_vk_answers(std::move(answers));
        // Cleared before it is enabled, so a test counts only the calls it makes itself.
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
        return r;
    }
    static size_t journalled(const std::string& prefix) {
        size_t n = 0;
        // rfind with position 0 can match only at the start, so this is a prefix test that does
        // not search the rest of the entry.
        for (const std::string& e : tdc::Journal::get().entries()) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    std::string lua(const std::string& code) { return eval(lua_.get(), code); }


    std::unique_ptr<lua_State, tdn::test::StateCloser> lua_;
    ValidationWatch watch_;
};

TEST_F(VkDeviceInfoTest, NothingAnswersBeforeAnInit) {
    ull count = 7;
    EXPECT_FALSE(tdn_vk_get_num_gpus(0, &count));
    // A failed call leaves the caller's value alone. Lua has no such value to keep, so it gets a
    // 0, an empty string or false instead.
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(lua("return td_vk.get_num_gpus()"), "0");
    EXPECT_EQ(lua("return td_renderer.vk_gpu_get_name(0)"), "");
    EXPECT_EQ(lua("return td_vk.gpu_is_extension_supported(0, 'VK_KHR_swapchain')"), "false");
    // There is no renderer to release, and the cleanup says so with a false.
    EXPECT_FALSE(tdn_vk_cleanup());
    // Traced as the caller's failure; the second call of one site within a second only counts.
    EXPECT_EQ(traces.count("tdn_vk_get_num_gpus"), 1) << traces.all();
    EXPECT_EQ(traces.count("no window-less Vulkan renderer"), 3);
}

TEST_F(VkDeviceInfoTest, TheEnginesRulesOnARecordingRenderer) {
    tdc::NullRenderer::VkAnswers answers;
    // The name is longer than the engine passes on, so that the cut at 62 characters shows. The
    // number 4 stands for each numeric answer.
    answers.text = std::string(80, 'g');
    answers.number = 4;
    answers.feature_count = 3;
    // Pairs of a limit index and its type code. Index 9 gets a code without a text, and index 12,
    // asked for below, has no entry at all.
    answers.limit_types = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {9, 9}};
    ASSERT_NE(recording(answers), nullptr);

    ull count = 0;
    EXPECT_EQ(tdn_vk_instance_get_num_layers(0, &count), 1u);  // 1, not the count
    EXPECT_EQ(count, 4u);
    // Without a place for the count the call fails, although the renderer could answer.
    EXPECT_EQ(tdn_vk_instance_get_num_layers(0, nullptr), 0u);

    // An 80-character name: 62 characters, zeros to byte 62, byte 63 the caller's.
    char name[80];
    // The x bytes make visible exactly how far the engine writes.
    std::memset(name, 'x', sizeof(name));
    ASSERT_TRUE(tdn_vk_gpu_get_name(0, 0, name));
    EXPECT_EQ(std::string(name), std::string(62, 'g'));
    EXPECT_EQ(name[62], '\0');
    EXPECT_EQ(name[63], 'x');
    // Lua gets the same 62 characters, so the cut holds on both ways in.
    EXPECT_EQ(lua("return td_vk.gpu_get_name(0)"), std::string(62, 'g'));
    EXPECT_EQ(lua("return td_renderer.vk_instance_get_layer_name(0)"), std::string(62, 'g'));
    // Its first argument is not a window id: any value answers the same.
    char other[80];
    std::memset(other, 'x', sizeof(other));
    ASSERT_TRUE(tdn_vk_gpu_get_name(-5, 0, other));
    // Compares all 80 bytes, so the part left untouched has to agree as well.
    EXPECT_EQ(std::memcmp(name, other, sizeof(name)), 0);

    ull device = 0;
    // Either output may be null; the other one is still written.
    EXPECT_TRUE(tdn_vk_gpu_get_device_id(0, 0, nullptr, &device));
    EXPECT_EQ(device, 4u);
    EXPECT_EQ(lua("return table.concat({td_vk.gpu_get_device_id(0)}, ',')"), "4,4");

    // The limit-type table; a code outside it, or an index the renderer leaves unanswered, is false.
    const char* texts[] = {"1u32", "1s32", "1u64", "1f32", "3u32", "2u32", "2f32"};
    for (ull index = 0; index < 7; ++index) {
        SCOPED_TRACE(index);
        // Seven dashes and a zero fill the buffer. A type text takes four characters and its zero,
        // so the dash at position 6 has to survive.
        char type[8] = "-------";
        ASSERT_TRUE(tdn_vk_gpu_get_physical_device_limit_type(0, 0, index, type));
        EXPECT_STREQ(type, texts[index]);
        EXPECT_EQ(type[6], '-');
        EXPECT_EQ(lua("return td_vk.get_physical_device_limit_type(0, " + std::to_string(index) + ")"),
                  texts[index]);
    }
    // Index 9 has a code outside the table and index 12 no answer. Both leave the buffer
    // untouched, and Lua gets an empty string.
    for (ull index : {9ull, 12ull}) {
        char type[8] = "-------";
        EXPECT_FALSE(tdn_vk_gpu_get_physical_device_limit_type(0, 0, index, type));
        EXPECT_STREQ(type, "-------");
        EXPECT_EQ(lua("return td_vk.get_physical_device_limit_type(0, " + std::to_string(index) + ")"), "");
    }

    EXPECT_EQ(lua("return type(td_vk.gpu_is_extension_supported(0, 'VK_KHR_swapchain'))"), "boolean");
    EXPECT_EQ(lua("return td_vk.gpu_is_extension_supported(0, 'VK_KHR_swapchain')"), "true");
    // A missing name is answered without asking the renderer. That is why the journal below holds
    // two entries for three calls.
    EXPECT_EQ(lua("return td_vk.gpu_is_extension_supported(0, nil)"), "false");
    EXPECT_EQ(lua("return td_vk.get_num_physical_device_features(0)"), "3");
    // If the second init replaced the renderer, the scripted answers and the journal's entries
    // would no longer belong to the one in use.
    EXPECT_EQ(lua("return td_renderer.vk_init()"), "1");  // a second init keeps the renderer
    EXPECT_EQ(journalled("renderer.vk_gpu_is_extension_supported"), 2u);

    // A failing operation answers false and writes nothing.
    dynamic_cast<tdc::NullRenderer*>(tdc::aux::vk_get_renderer())->fail("gpu_get_name");
    std::memset(name, 'x', sizeof(name));
    EXPECT_FALSE(tdn_vk_gpu_get_name(0, 0, name));
    EXPECT_EQ(name[0], 'x');
    EXPECT_EQ(lua("return td_vk.gpu_get_name(0)"), "");
    // The cleanup and the query run in one chunk; after the cleanup the count is 0 again, as
    // before an init.
    EXPECT_EQ(lua("td_renderer.vk_cleanup() return td_vk.get_num_gpus()"), "0");
}

TEST_F(VkDeviceInfoTest, WindowBoundGettersCheckTheirArgumentsFirst) {
    // No tdn_vk_init here: these getters ask the window's own renderer, so a window is all they
    // need.
    tdn::Window3d* w = add_null_window(0, tdc::RENDERER_API_VULKAN);
    tdc::NullRenderer* r = null_renderer(w);
    tdc::NullRenderer::VkAnswers answers;
    // Any answer from the renderer would be 9, so a 0 below means that the call was refused.
    answers.number = 9;
    r->set_vk_answers(answers);
    tdc::Journal::get().clear();
    tdc::Journal::get().enable(true);

    EXPECT_EQ(lua("return td_renderer.vk_gpu_get_limit_ui32(0, nil)"), "0");
    EXPECT_EQ(tdn_renderer_vk_gpu_get_limit_f32(0, 0, nullptr), 0.0f);
    EXPECT_EQ(tdn_renderer_vk_get_feature_state(0, 0, nullptr), 0u);
    EXPECT_EQ(tdn_renderer_vk_gpu_get_limit_ui32(0, 5, "maxImageDimension2D"), 0u);  // no GPU 5
    // None of the four calls above reached the renderer: three had no name and one a GPU index out
    // of range.
    EXPECT_EQ(journalled("renderer.vk_"), 0u);

    // A fractional GPU index is accepted: 0.9 still gets the renderer's 9.
    EXPECT_EQ(lua("return td_renderer.vk_gpu_get_limit_ui32(0.9, 'maxImageDimension2D')"), "9");
    // The float getter pushes a Lua float, so the same 9 prints as 9.0.
    EXPECT_EQ(lua("return td_renderer.vk_gpu_get_limit_f32(0, 'lineWidthGranularity')"), "9.0");
    EXPECT_EQ(lua("return table.concat({td_vk.gpu_get_limit_4ui32(0, 'maxComputeWorkGroupSize')}, ',')"),
              "9,9,9,9");
    EXPECT_EQ(
        lua("return table.concat({td_vk.mesh_shader_get_property_value_nv(0, 'maxTaskOutputCount')}, ',')"),
        "9,9,9");
    EXPECT_EQ(lua("return td_renderer.vk_get_feature_state(0, 'samplerAnisotropy')"), "9");
    EXPECT_EQ(lua("return td_vk.gpu_is_extension_supported_v2(0, 'VK_KHR_swapchain')"), "true");
    EXPECT_EQ(tdn_renderer_vk_gpu_get_limit_ui32(77, 0, "maxImageDimension2D"), 0u);  // no window 77
}

// ---- On lavapipe ----

TEST_F(VkDeviceInfoTest, TheDevicesOwnAnswers) {
    // Queries Vulkan without going through the engine, so the expected values below are
    // independent of the code under test.
    DirectVulkan direct;
    ASSERT_TRUE(direct.ok());
    ASSERT_TRUE(tdn_vk_init("VK_LAYER_KHRONOS_validation"));
    const VkPhysicalDeviceProperties& p = direct.props.properties;

    ull count = 0;
    ASSERT_EQ(tdn_vk_instance_get_num_layers(0, &count), 1u);
    EXPECT_EQ(count, direct.layers.size());
    ASSERT_EQ(tdn_vk_instance_get_num_extensions(0, &count), 1u);
    EXPECT_EQ(count, direct.extensions.size());
    // 64 bytes are enough for any name: the engine writes at most 62 characters and a zero.
    char name[64];
    ASSERT_TRUE(tdn_vk_instance_get_extension_name(0, 0, name));
    EXPECT_STREQ(name, direct.extensions[0].extensionName);
    // The layer's position is not fixed, so the chunk searches all of them. If the loop ends
    // without a match nothing is returned, and the comparison fails.
    EXPECT_EQ(lua("local n = td_vk.instance_get_num_layers() for i = 0, n - 1 do "
                  "if td_vk.instance_get_layer_name(i) == 'VK_LAYER_KHRONOS_validation' then return 'found' "
                  "end end"),
              "found");

    ASSERT_TRUE(tdn_vk_get_num_gpus(0, &count));
    EXPECT_EQ(count, 1u);
    ASSERT_TRUE(tdn_vk_gpu_get_name(0, 0, name));
    EXPECT_STREQ(name, p.deviceName);
    ull vendor = 0, device = 1;
    ASSERT_TRUE(tdn_vk_gpu_get_device_id(0, 0, &vendor, &device));
    EXPECT_EQ(vendor, p.vendorID);
    EXPECT_EQ(device, p.deviceID);
    // Lua gets major, minor and patch as three values. 1.3 is required here; only the patch number
    // is taken from the device.
    EXPECT_EQ(lua("return table.concat({td_vk.gpu_get_api_version(0)}, '.')"),
              "1.3." + std::to_string(VK_API_VERSION_PATCH(p.apiVersion)));
    EXPECT_EQ(lua("return td_vk.gpu_get_device_type(0)"), std::to_string(VK_PHYSICAL_DEVICE_TYPE_CPU));
    EXPECT_EQ(tdn_vk_gpu_get_num_memory_heaps(0, 0), 1u);
    // The heap size is reported in MiB: shifting by 20 divides the bytes by 1048576, so 2048
    // stands for 2^31 bytes.
    EXPECT_EQ(tdn_vk_gpu_get_heap_size(0, 0, 0), direct.heaps.memoryHeaps[0].size >> 20);
    EXPECT_EQ(lua("return td_vk.gpu_get_heap_size(0, 0)"), "2048");

    // A 1.0, a 1.1, a 1.2 and a 1.3 feature, by name, with their versions and states.
    struct Feature {
        const char* name;
        const char* version;
        VkBool32 state;
    };
    // The expected states are the device's own, so a feature it lacks is checked for a 0 just as
    // well. The versions are the major and minor numbers joined by a comma.
    const Feature features[] = {{"samplerAnisotropy", "1,0", direct.feats.features.samplerAnisotropy},
                                {"multiview", "1,1", direct.f11.multiview},
                                {"timelineSemaphore", "1,2", direct.f12.timelineSemaphore},
                                {"dynamicRendering", "1,3", direct.f13.dynamicRendering}};
    for (const Feature& f : features) {
        SCOPED_TRACE(f.name);
        // The index is looked up by name and then used for the other queries. Getting the same
        // name back shows that both directions agree.
        const std::string index =
            lua(std::string("return td_vk.get_physical_device_feature_index(0, '") + f.name + "')");
        EXPECT_EQ(lua("return td_vk.get_physical_device_feature_name(0, " + index + ")"), f.name);
        EXPECT_EQ(lua("return table.concat({td_vk.get_physical_device_feature_vulkan_version(0, " + index +
                      ")}, ',')"),
                  f.version);
        EXPECT_EQ(lua("return td_vk.get_physical_device_feature_state(0, " + index + ")"),
                  std::to_string(f.state));
    }

    // A limit of each type code, and two by name and by index.
    const VkPhysicalDeviceLimits& l = p.limits;
    ull index = 0;
    ASSERT_TRUE(tdn_vk_gpu_get_physical_device_limit_index(0, 0, "maxImageDimension2D", &index));
    unsigned int x = 0, y = 0, z = 0;
    // The three-value getter also serves a limit with a single value, which arrives in the first
    // output. The other two are not checked.
    ASSERT_TRUE(tdn_vk_gpu_get_physical_device_limit_3u32(0, 0, index, &x, &y, &z));
    EXPECT_EQ(x, l.maxImageDimension2D);
    EXPECT_EQ(lua("local i = td_vk.get_physical_device_limit_index(0, 'maxPushConstantsSize') "
                  "return td_vk.get_physical_device_limit_name(0, i) .. '=' .. "
                  "td_vk.get_physical_device_limit_u32(0, i)"),
              "maxPushConstantsSize=" + std::to_string(l.maxPushConstantsSize));
    // getter is the ending of the Lua function that fits the type, and first is the expected first
    // value as Lua prints it.
    struct Limit {
        const char* name;
        const char* type;
        const char* getter;
        std::string first;
    };
    // std::to_string prints floats with six decimals, such as 1.000000, where Lua prints 1.0.
    // Passing the expected floats through Lua gives both sides the same form.
    const Limit limits[] = {
        {"maxComputeWorkGroupCount", "3u32", "u32", std::to_string(l.maxComputeWorkGroupCount[0])},
        {"minTexelOffset", "1s32", "s32", std::to_string(l.minTexelOffset)},
        {"minUniformBufferOffsetAlignment", "1u64", "u64", std::to_string(l.minUniformBufferOffsetAlignment)},
        {"maxViewportDimensions", "2u32", "u32", std::to_string(l.maxViewportDimensions[0])},
        {"timestampPeriod", "1f32", "f32", lua("return " + std::to_string(l.timestampPeriod) + " + 0.0")},
        {"lineWidthRange", "2f32", "f32", lua("return " + std::to_string(l.lineWidthRange[0]) + " + 0.0")},
    };
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.name);
        const std::string i =
            lua(std::string("return td_vk.get_physical_device_limit_index(0, '") + limit.name + "')");
        EXPECT_EQ(lua("return td_vk.get_physical_device_limit_type(0, " + i + ")"), limit.type);
        // The extra parentheses in the Lua code keep only the first result, so limits with two or
        // three values also compare with a single one.
        EXPECT_EQ(
            lua("return (td_vk.get_physical_device_limit_" + std::string(limit.getter) + "(0, " + i + "))"),
            limit.first);
    }

    char text[256];
    std::memset(text, 0, sizeof(text));
    // The text output is the last argument and the integer one is null, since a driver name has
    // only a text.
    ASSERT_TRUE(tdn_vk_driver_properties_khr_get_value(0, 0, "driverName", nullptr, text));
    EXPECT_STREQ(text, "llvmpipe");
    EXPECT_EQ(lua("return td_vk.driver_properties_khr_get_value_str(0, 'driverName')"), "llvmpipe");
    EXPECT_EQ(lua("return td_vk.driver_properties_khr_get_value_1i(0, 'driverID')"),
              std::to_string(direct.driver.driverID));
    EXPECT_TRUE(tdn_vk_gpu_is_extension_supported(0, 0, "VK_KHR_swapchain"));
    EXPECT_FALSE(tdn_vk_gpu_is_extension_supported(0, 0, "VK_KHR_ray_tracing_pipeline"));
    unsigned int amd = 0;
    // This device does not offer the AMD properties: the exported function answers false, and Lua
    // turns that into 0.
    EXPECT_FALSE(tdn_vk_shader_core_properties_amd_get_value(0, 0, "wavefrontSize", &amd));
    EXPECT_EQ(lua("return td_vk.shader_core_properties_amd_get_value(0, 'wavefrontSize')"), "0");

    // Window-bound, on a Vulkan window; the window keeps rendering after the window-less renderer goes.
    tdn::Window3d* w = add_vk_window(4, 4);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tdn_renderer_vk_gpu_get_limit_ui32(0, 0, "maxImageDimension2D"), l.maxImageDimension2D);
    EXPECT_EQ(tdn_renderer_vk_get_feature_state(0, 0, "dynamicRendering"), direct.f13.dynamicRendering);
    // The window's renderer refuses the vendor-specific queries too, for want of the NV and AMD
    // extensions.
    EXPECT_FALSE(tdn_renderer_vk_mesh_shader_get_property_value_nv(0, 0, "maxTaskOutputCount", &x, &y, &z));
    EXPECT_FALSE(tdn_renderer_vk_shader_core_properties_amd_get_value(0, 0, "wavefrontSize", &amd));
    EXPECT_TRUE(tdn_renderer_vk_gpu_is_extension_supported(0, 0, "VK_KHR_swapchain"));
    // Releases the window-less renderer while the window's own is alive. The drawing that follows
    // would fail if the two shared something that this destroys.
    ASSERT_TRUE(tdn_vk_cleanup());
    ASSERT_TRUE(w->make_current(true));
    // Clears to opaque blue, presents the frame and reads it back. All pixels must be blue, so the
    // whole path from clear to presentation still works.
    w->renderer->clear_color_buffer_4f(0, 0, 1, 1);
    ASSERT_TRUE(engine.core3d_display_window3d_framebuffer(static_cast<int>(w->id)));
    tdc::PresentedImage img;
    ASSERT_TRUE(w->renderer->read_presented_image(w->render_window, &img));
    EXPECT_TRUE(all(img, kBlue));
}

}  // namespace
