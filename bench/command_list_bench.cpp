// 1,000 draws recorded into one command list and submitted, on a Vulkan window of the engine:
// through td_vk and td_renderer entries from Lua, beside the same renderer calls made directly.
// scripts/bench.sh turns the pair into a ratio.

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstring>
#include <string>

#include "api/gpu/gpu_program_build.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "scripting/lua_libs.h"
#include "tdc/gpu_program.h"
#include "tdc/vertex_layout.h"
#include "tdn/app_engine.h"
#include "tdn/command_lists.h"
#include "tdn/pipeline_state.h"

namespace {

// The direct loop and the Lua text both take their count from here, so the two sides record the
// same number of draws; the benchmark names at the end spell out 1000 and have to be changed with
// it.
constexpr int kDraws = 1000;

// Needs no vertex buffer: x comes from the vertex index alone. Vertices 0, 1 and 2 land at x = 0,
// 0.1 and 0.2 with y = 0, a triangle without area that covers no pixels, so the time goes into
// recording and submitting rather than shading.
constexpr const char* kVertex =
    "#version 450\nvoid main() { gl_Position = vec4(float(gl_VertexIndex) * 0.1, 0.0, 0.5, 1.0); }\n";
constexpr const char* kPixel =
    "#version 450\nlayout(location = 0) out vec4 c;\nvoid main() { c = vec4(1.0); }\n";

struct Setup {
    tdn::AppEngine engine;
    tdn::Window3d* window = nullptr;
    int pipeline = 0;
    int list = 0;
    lua_State* L = nullptr;

    // Each step uses what the one before it made: window from engine, program from window,
    // pipeline from program. It stops at the first failure, and the destructor copes with a
    // half-finished start because L stays null until the last step.
    bool start() {
        if (!engine.init() || !engine.core3d_start()) return false;
        const tdc::u32 id = engine.core3d_create_window3d_v5(
            TDN_VK_PLUGIN, nullptr, nullptr, false, -1, 64, 64, 32, 24, nullptr, false, 0, 0, false, false,
            false, false, false, false, false, false, 0, nullptr);
        tdn::Kernel* kernel = tdn::engine_kernel();
        window = id ? tdn::kernel_get_window3d(kernel, id) : nullptr;
        if (!window) return false;
        tdn::GpuProgramRecord* p = tdn::create_gpu_program_record(kernel);
        p->set_name("bench");
        p->set_shader_source(kVertex, std::strlen(kVertex), 0);
        p->set_shader_source(kPixel, std::strlen(kPixel), 1);
        if (!tdn::gpu_program_build(kernel, p, window)) return false;
        tdn::scene_registry_refresh(tdn::kernel_scene_registry(kernel), window->registry.get());
        window->renderer->frame_begin(window->gpu, window->render_window);
        // The || chain stops at the first failure, so the build runs only once the create call has
        // succeeded and filled in the pipeline id.
        if (!tdn_renderer_pipeline_state_create(0, &pipeline, "bench", static_cast<int>(p->id), nullptr) ||
            !tdn_renderer_pipeline_state_build(0, pipeline, 0) ||
            !tdn_renderer_command_list_create(0, &list, 0))
            return false;
        // The "td_" prefix yields the td_vk and td_renderer tables that the script calls. The
        // direct benchmark opens this state too, outside its timed loop, and leaves it idle.
        L = luaL_newstate();
        return lua_host_register_libraries(nullptr, L, false) && lua_host_register_td_libraries(L, "td_");
    }
    ~Setup() {
        // Closing the state runs its remaining finalizers, so it comes before the engine is taken
        // down.
        if (L) lua_close(L);
        engine.cleanup();
    }
};

void direct(benchmark::State& state) {
    Setup s;
    if (!s.start()) {
        state.SkipWithError("no Vulkan window");
        return;
    }
    tdc::Renderer* r = s.window->renderer;
    // The ids are resolved to pointers once, before timing; the script passes ids on its calls
    // instead, so whatever the entries do with them counts towards the scripted side.
    tdc::CommandList* list = r->command_list_get_by_id(static_cast<tdc::u32>(s.list));
    tdc::PipelineStateRecord* pipeline = r->pipeline_state_get_by_id(static_cast<tdc::u32>(s.pipeline));
    // The same five clear values that the script passes to render_pass_begin_v3; its closing 0 and
    // 1 match the 0 and true given below.
    const float clear[5] = {0, 0, 0, 1, 1};
    for (auto _ : state) {
        r->command_list_open(list);
        r->command_list_set_current(s.window->gpu, list);
        r->command_list_render_pass_begin_v3(list, clear, 0, true);
        r->pipeline_state_bind(pipeline);
        for (int i = 0; i < kDraws; ++i) r->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 3, 1);
        r->command_list_render_pass_end(list);
        r->command_list_close(list);
        r->command_list_set_current(s.window->gpu, nullptr);
        r->command_list_execute(list);
        // The next iteration reopens this same list, and Vulkan forbids re-recording a command
        // buffer that is still executing. The wait is therefore part of the measured time, here as
        // in the script.
        r->wait_for_gpu_completion(s.window->gpu);
    }
}

void scripted(benchmark::State& state) {
    Setup s;
    if (!s.start()) {
        state.SkipWithError("no Vulkan window");
        return;
    }
    const std::string id = std::to_string(s.list);
    // Mirrors the steps of the direct loop in the same order; a change to one needs the same
    // change in the other. The draw function is held in a local, so the loop does not repeat the
    // global and table lookups for each draw.
    const std::string chunk =
        "td_vk.command_buffer_begin(" + id + ")\ntd_renderer.command_list_set_current(" + id +
        ")\ntd_vk.render_pass_begin_v3(" + id + ", 0, 0, 0, 1, 1, 0, 1)\ntd_vk.pipeline_bind(" +
        std::to_string(s.pipeline) + ")\nlocal draw = td_renderer.draw_triangles\nfor i = 1, " +
        std::to_string(kDraws) + " do draw(0, 3) end\ntd_vk.render_pass_end(" + id +
        ")\ntd_vk.command_buffer_end(" + id +
        ")\ntd_renderer.command_list_set_current(0)\ntd_vk.command_buffer_op(" + id +
        ", 'submit')\ntd_vk.wait_for_gpu()\n";
    if (luaL_loadstring(s.L, chunk.c_str()) != LUA_OK) {
        state.SkipWithError("the chunk did not load");
        return;
    }
    // Pops the compiled chunk off the stack and keeps it in the registry, so parsing stays outside
    // the timing and the iterations run the same function.
    const int ref = luaL_ref(s.L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(s.L, LUA_REGISTRYINDEX, ref);
        // The call consumes the pushed function and asks for no results, so the stack is level
        // again after a success. After a failure the message is on top, where the next line reads
        // it.
        if (lua_pcall(s.L, 0, 0, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(s.L, -1));
            break;
        }
    }
}

}  // namespace

BENCHMARK(direct)->Name("CommandList/draws_1000_direct")->Unit(benchmark::kMicrosecond);
BENCHMARK(scripted)->Name("CommandList/draws_1000_td_vk")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
