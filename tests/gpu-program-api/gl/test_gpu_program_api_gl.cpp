// The GPU program family on the OpenGL renderer: each source form draws its own colour, driver and
// validator messages reach the stage logs, compute dispatches write a storage buffer, attribute
// locations bound by name take effect, and the forms of other APIs are refused with their reason.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <lua.hpp>
#include <string>
#include <vector>

#include "api/gpu/gpu_program_live_coding.h"
#include "engine/node_factories.h"
#include "engine/registry_records.h"
#include "engine/scene_registry.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/script_state.h"
#include "smolv/smolv.h"
#include "tdc/gpu_program.h"
#include "tdn/gpu_program.h"
#include "tdn/memory_zip.h"
#include "tdn/script.h"

namespace {

using gpu_test::kBlue;
using gpu_test::kGreen;
using gpu_test::kRed;
using gpu_test::kVertexStage;
using gpu_test::pixel_stage;
using gpu_test::Rgba;
using tdn::u32;

// Binary mode keeps the bytes of SPIR-V and zip files as they are. A file that does not open gives
// an empty string rather than an error, so a missing fixture shows up later, when its bytes are
// used.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A GL SPIR-V fixture of the build tree (tests/fixtures/spirv): its path.
std::string spirv_fixture(const char* name) { return std::string(TDN_TEST_SPIRV_DIR) + "/" + name + ".spv"; }

class GpuProgramApiGl : public gpu_test::EngineTest {
protected:
    // The base class runs first because kernel() and the window need its engine. The demo
    // directory is set to the scratch directory so that a relative name such as prog.txt resolves
    // there. A fatal failure here keeps the test body from running with a null window.
    void SetUp() override {
        EngineTest::SetUp();
        kernel().app_data->demo_dir = files.dir();
        w = add_gl_window();
        ASSERT_NE(w, nullptr);
    }
    // Archives opened under a name are closed while the engine is still up, so a later test can
    // open its own under the same name.
    void TearDown() override {
        tdn_utils_memory_zip_close_all();
        EngineTest::TearDown();
    }

    // A SPIR-V fixture in the demo directory, as it is (`<name>.spv`) and in SMOL-V (`<name>.smolv`).
    void spirv_and_smolv(const std::string& name, const char* fixture) {
        // One fixture is read once and written in both encodings, so the .spv and the .smolv file
        // hold the same shader and must draw the same colour.
        const std::string spirv = read_all(spirv_fixture(fixture));
        files.write(name + ".spv", spirv);
        std::vector<uint8_t> smolv;
        std::string why;
        EXPECT_TRUE(smolv::encode(spirv.data(), spirv.size(), &smolv, &why)) << why;
        files.write(name + ".smolv", std::string(smolv.begin(), smolv.end()));
    }

    // Null comes back for an id that is not in the scene's program list and for a core node of
    // another type, so a caller that draws with the result checks its creation first.
    tdc::GpuProgram* core(int id) {
        auto* r = tdn::scene_registry_find_in_list_by_id(scene(), tdn::RECORD_KIND_GPU_PROGRAM,
                                                         static_cast<u32>(id));
        return r ? dynamic_cast<tdc::GpuProgram*>(r->core_node()) : nullptr;
    }
    // The buffer starts zeroed, so a query that writes nothing reads as an empty text. The check
    // is an EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    std::string stage_log(int id, const char* stage) {
        char log[4096] = {};
        EXPECT_TRUE(tdn_gpu_program_get_shader_info_log(0, id, stage, log, sizeof(log)));
        return log;
    }

    tdn::Window3d* w = nullptr;
    gpu_test::ScratchDir files;
};

// The inputs are laid down first, then a table of closures creates one program per source form,
// and one loop draws each of them and compares the centre pixel. The closures capture the texts
// and paths by reference, so those locals must stay alive until the loop ends.
TEST_F(GpuProgramApiGl, EachSourceFormDrawsItsColour) {
    const std::string red = pixel_stage("1.0, 0.0, 0.0, 1.0"), green = pixel_stage("0.0, 1.0, 0.0, 1.0");
    // The program file draws blue, the loose pixel file green and the archive red. The stage names
    // v.glsl and p.glsl exist both loose and in the archive, so a form that read the wrong place
    // would show the wrong colour.
    files.write("prog.txt",
                std::string("[vertex]\n") + kVertexStage + "[pixel]\n" + pixel_stage("0.0, 0.0, 1.0, 1.0"));
    files.write("v.glsl", kVertexStage);
    files.write("p.glsl", green);
    const std::string zip_dir = files.dir() + "zip/";
    std::filesystem::create_directories(zip_dir);
    files.write("zip/v.glsl", kVertexStage);
    files.write("zip/p.glsl", red);
    // Changing into the directory first stores the entries by their bare names, which is how the
    // zip forms ask for them. The archive is written one level up, outside the directory that is
    // packed.
    ASSERT_EQ(std::system(("cd '" + zip_dir + "' && zip -q -X ../a.zip v.glsl p.glsl").c_str()), 0);
    std::string zip = read_all(files.dir() + "a.zip");
    // The archive is opened from memory under the name shaders, the name that the zip form passes
    // instead of a path.
    ASSERT_TRUE(
        tdn_utils_memory_zip_open("shaders", reinterpret_cast<unsigned char*>(zip.data()), zip.size()));
    spirv_and_smolv("sv", "gl_fullscreen_vert");
    spirv_and_smolv("sp", "gl_green_frag");
    const std::string sv = files.dir() + "sv.spv", sp = files.dir() + "sp.spv";
    const std::string smv = files.dir() + "sv.smolv", smp = files.dir() + "sp.smolv";
    std::string sv_bytes = read_all(sv), sp_bytes = read_all(sp);
    // The functions take non-const bytes, so the lambda needs strings it may modify; this is why
    // the module bytes are kept in non-const locals.
    auto bytes = [](std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); };

    struct Form {
        const char* label;
        // Receives where the new program's id goes and answers whether the creation worked.
        std::function<bool(int*)> create;
        Rgba colour;
    };
    const std::string v = files.dir() + "v.glsl", p = files.dir() + "p.glsl";
    const Form forms[] = {
        {"texts",
         [&](int* id) {
             return TDN_C_GpuProgram_Create(0, id, "t", kVertexStage, red.c_str(), nullptr, nullptr, nullptr,
                                            nullptr);
         },
         kRed},
        {"program file",
         [&](int* id) { return TDN_C_GpuProgram_Create_From_File(0, id, "prog.txt", false, "f"); }, kBlue},
        {"stage files",
         [&](int* id) {
             // These paths are absolute, unlike prog.txt above, which relies on the demo
             // directory.
             return tdn_gpu_program_create_from_shader_files(0, id, "s", v.c_str(), p.c_str(), nullptr,
                                                             nullptr, nullptr, nullptr);
         },
         kGreen},
        {"zip",
         [&](int* id) {
             return tdn_gpu_program_create_from_zip_file(0, id, "shaders", "z", "v.glsl", "p.glsl", nullptr,
                                                         nullptr, nullptr, nullptr);
         },
         kRed},
        {"GL SPIR-V in memory",
         [&](int* id) {
             // Every stage is a pointer and size pair; a stage the program lacks is passed as null
             // and 0.
             return tdn_gpu_program_create_gl_spirv(0, id, "m", bytes(sv_bytes), sv_bytes.size(),
                                                    bytes(sp_bytes), sp_bytes.size(), nullptr, 0, nullptr, 0,
                                                    nullptr, 0, nullptr, 0);
         },
         kGreen},
        {"GL SPIR-V files",
         [&](int* id) {
             return tdn_gpu_program_create_from_shader_files_gl_spirv(0, id, "sf", sv.c_str(), sp.c_str(),
                                                                      nullptr, nullptr, nullptr, nullptr);
         },
         kGreen},
        {"GL SMOL-V files",
         [&](int* id) {
             return tdn_gpu_program_create_from_shader_files_gl_smolv(0, id, "so", smv.c_str(), smp.c_str(),
                                                                      nullptr, nullptr, nullptr, nullptr);
         },
         kGreen},
        {"empty, then two stages",
         [&](int* id) {
             // The program must exist before its stages, as the adders take its id. The pixel
             // stage is added ahead of the vertex stage, so the form also shows that this order
             // draws correctly. The && ends at the first adder that fails.
             if (!tdn_gpu_program_create_empty(0, id, "e")) return false;
             std::string vs = kVertexStage, ps = pixel_stage("0.0, 0.0, 1.0, 1.0");
             return tdn_gpu_program_add_shader_from_buffer(0, *id, bytes(ps), ps.size(),
                                                           tdn::GPU_SHADER_TYPE_PIXEL) &&
                    tdn_gpu_program_add_shader_from_buffer(0, *id, bytes(vs), vs.size(),
                                                           tdn::GPU_SHADER_TYPE_VERTEX);
         },
         kBlue},
    };
    for (const Form& f : forms) {
        int id = 0;
        // An ASSERT, because a form that failed leaves no usable id to draw with; the label and
        // the traces tell which form it was and why.
        ASSERT_TRUE(f.create(&id)) << f.label << "\n" << traces.all();
        EXPECT_EQ(centre(draw(w, core(id))), f.colour) << f.label;
    }
}

// A FRAME script creates the programs through td_gpu_program on its first frame, then binds the one
// that `which` names and draws a full-window quad with LuaGL.
constexpr const char* kFrameScript = R"(
local p = td_gpu_program
if not progs then
  progs = {
    p.create(vs, red),
    p.create_from_file_v2('prog.txt', 'file', 0),
    p.create_from_shader_files('files', dir .. 'v.glsl', dir .. 'p.glsl'),
    p.create_from_zip_file('shaders', 'zip', 'v.glsl', 'p.glsl'),
    p.create_gl_spirv('spirv', spirv_vs, spirv_ps),
    p.create_from_shader_files_gl_spirv('spirv files', dir .. 'sv.spv', dir .. 'sp.spv'),
    p.create_from_shader_files_gl_smolv('smolv files', dir .. 'sv.smolv', dir .. 'sp.smolv'),
  }
  local e = p.create_empty('empty')
  local ps, vsb = blue_block, vs_block
  p.add_shader_from_buffer(e, ps, #blue, 1)
  p.add_shader_from_buffer(e, vsb, #vs, 0)
  progs[#progs + 1] = e
end
gl.ClearColor(0, 0, 0, 1)
gl.Clear('COLOR_BUFFER_BIT')
p.bind(progs[which])
gl.Begin('QUADS')
gl.Vertex(-1, -1) gl.Vertex(1, -1) gl.Vertex(1, 1) gl.Vertex(-1, 1)
gl.End()
p.unbind(progs[which])
)";

// The engine itself renders here: the test places the sources in Lua globals, picks a program
// through the global which, renders a frame and reads back what was presented. Creation happens
// inside the script on the first frame, so a failure to create shows as a wrong colour and not as
// a false return.
TEST_F(GpuProgramApiGl, AFrameScriptDrawsEachFormWithLuaGl) {
    // The stand-in binds tdn_Vertex where the compatibility context's gl_Vertex goes.
    const std::string vs = "#version 330\nin vec4 tdn_Vertex;\nvoid main() { gl_Position = tdn_Vertex; }\n";
    const std::string red = pixel_stage("1.0, 0.0, 0.0, 1.0"), green = pixel_stage("0.0, 1.0, 0.0, 1.0"),
                      blue = pixel_stage("0.0, 0.0, 1.0, 1.0");
    files.write("prog.txt", "[vertex]\n" + vs + "[pixel]\n" + blue);
    files.write("v.glsl", vs);
    files.write("p.glsl", green);
    const std::string zip_dir = files.dir() + "zip/";
    std::filesystem::create_directories(zip_dir);
    files.write("zip/v.glsl", vs);
    files.write("zip/p.glsl", red);
    ASSERT_EQ(std::system(("cd '" + zip_dir + "' && zip -q -X ../a.zip v.glsl p.glsl").c_str()), 0);
    std::string zip = read_all(files.dir() + "a.zip");
    ASSERT_TRUE(
        tdn_utils_memory_zip_open("shaders", reinterpret_cast<unsigned char*>(zip.data()), zip.size()));
    spirv_and_smolv("sv", "gl_position_vert");
    spirv_and_smolv("sp", "gl_green_frag");
    const std::string sv = files.dir() + "sv.spv", sp = files.dir() + "sp.spv";

    tdn::ScriptRecord* r = tdn::create_script_record(&kernel());
    ASSERT_NE(r, nullptr);
    r->set_name("frame");
    r->get_script()->set_name("frame");
    // In this mode the script runs with every rendered frame, which lets the loop below change one
    // global and draw again.
    r->get_script()->set_run_mode(tdn::SCRIPT_RUN_MODE_FRAME);
    r->get_script()->set_language(tdn::SCRIPT_LANGUAGE_LUA);
    r->get_script()->set_source_code(kFrameScript);
    const int wid = static_cast<int>(w->id);
    // The scene is compiled before the window's Lua state is fetched, and the globals must then be
    // in place before the first frame, since the script reads them when it creates its programs.
    ASSERT_TRUE(engine.core3d_compile_scene_window(wid));
    lua_State* L = w->lua_master_state;
    ASSERT_NE(L, nullptr);
    // The length is passed explicitly, so SPIR-V with its many zero bytes arrives whole.
    // lua_setglobal pops the value again and leaves the stack as it was.
    auto set = [&](const char* name, const std::string& value) {
        lua_pushlstring(L, value.data(), value.size());
        lua_setglobal(L, name);
    };
    // The adder for stage bytes is given a raw memory block rather than a Lua string. The block
    // has no terminating zero; the script passes the size separately, as #blue and #vs.
    auto block = [&](const char* name, const std::string& value) {
        void* b = lua_newuserdatauv(L, value.size(), 0);
        std::memcpy(b, value.data(), value.size());
        lua_setglobal(L, name);
    };
    set("vs", vs);
    set("red", red);
    set("blue", blue);
    set("dir", files.dir());
    set("spirv_vs", read_all(sv));
    set("spirv_ps", read_all(sp));
    block("vs_block", vs);
    block("blue_block", blue);

    // The order follows the script's progs table: seven creations in its constructor, then the
    // empty program that receives its stages later and is appended as number 8, drawing blue.
    const Rgba expected[] = {kRed, kBlue, kGreen, kRed, kGreen, kGreen, kGreen, kBlue};
    for (int i = 0; i < 8; ++i) {
        // Lua tables count from 1, so i = 0 selects the first program. The progs table is a global
        // and outlives the frame, so frames 2 to 8 reuse the programs of frame 1.
        lua_pushinteger(L, i + 1);
        lua_setglobal(L, "which");
        ASSERT_TRUE(engine.core3d_render_frame(wid, 1.0f / 60.0f));
        tdc::PresentedImage image;
        ASSERT_TRUE(w->renderer->read_presented_image(w->render_window, &image));
        EXPECT_EQ(centre(image), expected[i]) << "form " << i + 1 << "\n" << traces.all();
    }
}

// A failed creation still leaves a program in the list, and its stage logs are reached through
// that entry. The test does this twice: once for a text that the driver rejects and once for bytes
// that the validator rejects.
TEST_F(GpuProgramApiGl, DriverAndValidatorMessagesReachTheStageLogs) {
    int id = 0;
    // No place for the id is given, which is allowed; the program is then found through the list
    // instead.
    EXPECT_FALSE(TDN_C_GpuProgram_Create(0, nullptr, "bad", kVertexStage,
                                         "#version 330\nvoid main() { oops; }\n", nullptr, nullptr, nullptr,
                                         nullptr));
    int listed = 0;
    unsigned long long n = 0;
    ASSERT_TRUE(TDN_C_GpuProgram_GetNumOf(&n));
    // New programs are appended, so index n - 1 is the one that has just failed.
    ASSERT_TRUE(TDN_C_GpuProgram_GetId_ByIndex(n - 1, &listed));
    // The compiler's message quotes the undeclared name, so finding it proves that the text came
    // from the driver.
    EXPECT_NE(stage_log(listed, "pixel").find("oops"), std::string::npos) << stage_log(listed, "pixel");
    // A program that this renderer never built is not made current.
    EXPECT_FALSE(TDN_C_GpuProgram_Activate(0, listed));

    // The right magic number, then garbage: the validator refuses it before the driver sees it.
    std::string garbage(64, '\x5a');
    const u32 magic = tdc::kSpirvMagic;
    // 64 bytes are 16 whole words. The first takes the magic number in the machine's own byte
    // order, the other 15 stay 0x5a, so neither the size nor the magic number is the reason for
    // the refusal.
    std::memcpy(garbage.data(), &magic, 4);
    EXPECT_FALSE(tdn_gpu_program_create_gl_spirv(
        0, &id, "garbage", reinterpret_cast<unsigned char*>(garbage.data()), garbage.size(), nullptr, 0,
        nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
    ASSERT_TRUE(TDN_C_GpuProgram_GetNumOf(&n));
    ASSERT_TRUE(TDN_C_GpuProgram_GetId_ByIndex(n - 1, &listed));
    // rfind with position 0 matches just at the start, so the log must begin with the validator's
    // prefix and not merely contain it.
    EXPECT_EQ(stage_log(listed, "vertex").rfind("SPIR-V validator: ", 0), 0u) << stage_log(listed, "vertex");
}

// A script's program that does not compile: the driver's message, with its line number, is traced
// at error level when the creation fails, and the program, found by its name, answers it as its log.
TEST_F(GpuProgramApiGl, AScriptsProgramThatDoesNotCompileSaysWhereAndKeepsTheMessage) {
    tdn::test::ScriptState script;
    const std::string result = script.eval(R"(
local vs = "#version 330\nvoid main() {\n  gl_Position = vec4(0.0) oops\n}\n"
local id = td_gpu_program.create_v2("typo", vs, [==[)" +
                                           pixel_stage("1, 1, 1, 1") + R"(]==])
return id .. "|" .. td_gpu_program.get_info_log(td_node.getid("typo")))");
    script.reset();
    const std::string traced = traces.line("GPU program typo - vertex shader error: ");
    // Exactly one line: a message traced by both the build and the script entry would count 2.
    EXPECT_EQ(traces.count(tdc::LogLevel::error, "GPU program typo - vertex shader error: 0:3("), 1)
        << traces.all();
    // The pixel stage is valid, so the failure must not be reported against it as well.
    EXPECT_EQ(traces.count("GPU program typo - pixel shader error"), 0);
    // The 0 is the id that a failed create_v2 returns; the log after the bar was fetched with the
    // id found by name.
    ASSERT_EQ(result.rfind("0|vertex: 0:3(", 0), 0u) << result;
    // The log holds what the trace said.
    const std::string message = traced.substr(traced.find("0:3("));
    EXPECT_NE(result.find(message), std::string::npos) << result << "\n" << traced;
}

TEST_F(GpuProgramApiGl, FormsOfOtherApisAreRefusedWithTheirReason) {
    // A real module is used, so the Vulkan form cannot be refused for an unreadable file.
    files.write("m.spv", read_all(spirv_fixture("gl_fullscreen_vert")));
    const std::string m = files.dir() + "m.spv";
    int id = 0;
    unsigned long long n = 0;
    int listed = 0;
    // Answers the id of the newest program. A refused form still registers one, so calling this
    // after each refusal reaches that form's own stage logs.
    auto last = [&] {
        EXPECT_TRUE(TDN_C_GpuProgram_GetNumOf(&n));
        EXPECT_TRUE(TDN_C_GpuProgram_GetId_ByIndex(n - 1, &listed));
        return listed;
    };
    EXPECT_FALSE(tdn_gpu_program_mesh_task_create(0, &id, "mt", "#version 450\nvoid main() {}\n", nullptr,
                                                  pixel_stage("1, 1, 1, 1").c_str()));
    // The reason is stored in the log of a stage that was passed in: mesh here, vertex for the two
    // forms below.
    EXPECT_NE(stage_log(last(), "mesh").find("mesh and task shaders are not supported"), std::string::npos);
    EXPECT_FALSE(tdn_gpu_program_create_from_spirv_module_file(0, &id, "vk", m.c_str(), "main", nullptr,
                                                               nullptr, nullptr, nullptr, nullptr, nullptr,
                                                               nullptr, nullptr, nullptr, nullptr));
    EXPECT_NE(stage_log(last(), "vertex").find("Vulkan"), std::string::npos);
    EXPECT_FALSE(tdn_gpu_program_d3d_create_from_memory(
        0, &id, "d3d", "float4 main() : SV_Position { return 0; }", "main", nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_NE(stage_log(last(), "vertex").find("Direct3D 12"), std::string::npos);
}

// The test walks through both outcomes of an update: an accepted stage waits in a queue until it
// is applied, a rejected one is never queued and leaves its message in the stage log.
TEST_F(GpuProgramApiGl, AValidUpdateDrawsAfterTheQueueIsAppliedAndAnInvalidOneChangesNothing) {
    int id = 0;
    ASSERT_TRUE(TDN_C_GpuProgram_Create(0, &id, "live", kVertexStage,
                                        pixel_stage("1.0, 0.0, 0.0, 1.0").c_str(), nullptr, nullptr, nullptr,
                                        nullptr));
    ASSERT_TRUE(
        tdn_gpu_program_update_from_memory(0, id, pixel_stage("0.0, 1.0, 0.0, 1.0").c_str(), "pixel"));
    EXPECT_EQ(centre(draw(w, core(id))), kRed);  // queued, not applied yet
    tdn::gpu_program_apply_queued_updates(&kernel(), w);
    EXPECT_EQ(centre(draw(w, core(id))), kGreen);
    // The answer is false at once, before the queue is applied, because the text is compiled when
    // the update is made.
    EXPECT_FALSE(tdn_gpu_program_update_from_memory(0, id, "#version 330\nvoid main() { nope; }\n", "pixel"));
    EXPECT_NE(stage_log(id, "pixel").find("nope"), std::string::npos);
    // Applying the queue once more shows that the rejected text left nothing behind in it; the
    // program stays green.
    tdn::gpu_program_apply_queued_updates(&kernel(), w);
    EXPECT_EQ(centre(draw(w, core(id))), kGreen);
}

// The shader writes three times the index into each element. One group has 64 invocations, so 4
// groups cover indices 0 to 255, and the last element holds 255 * 3 = 765.
TEST_F(GpuProgramApiGl, ComputeWritesAStorageBuffer) {
    const char* compute =
        "#version 430\n"
        "layout(local_size_x = 64) in;\n"
        "layout(std430, binding = 0) buffer Out { uint values[]; };\n"
        "void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u; }\n";
    int id = 0;
    // The compute text is the last of the stage arguments; a program may consist of it alone.
    ASSERT_TRUE(TDN_C_GpuProgram_Create(0, &id, "cs", nullptr, nullptr, nullptr, nullptr, nullptr, compute))
        << traces.all();
    const tdc::GlFunctions* gl = tdc::gl_current_functions();
    ASSERT_NE(gl, nullptr);
    GLuint buffer = 0;
    gl->glGenBuffers(1, &buffer);
    gl->glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffer);
    // 256 values of 4 bytes, one for each invocation of the dispatch below. No data is supplied,
    // so the values read back must come from the shader.
    gl->glBufferData(GL_SHADER_STORAGE_BUFFER, 256 * 4, nullptr, GL_DYNAMIC_READ);
    // Index 0 has to equal the binding = 0 of the shader's storage block, otherwise the dispatch
    // writes elsewhere.
    gl->glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    ASSERT_TRUE(TDN_C_GpuProgram_RunCompute(0, id, 4, 1, 1));
    std::vector<u32> values(256);
    gl->glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, 256 * 4, values.data());
    for (u32 i = 0; i < 256; ++i) ASSERT_EQ(values[i], i * 3) << i;
    gl->glDeleteBuffers(1, &buffer);

    // A dispatch with a group count of 0 is refused.
    EXPECT_FALSE(TDN_C_GpuProgram_RunCompute(0, id, 0, 1, 1));
    // This shader fixes its group size with local_size_x, so a call that brings its own size is
    // refused even though 64 is the same value.
    EXPECT_FALSE(tdn_gpu_program_run_compute_group_size(0, id, 1, 1, 1, 64, 1, 1));
    EXPECT_TRUE(traces.contains("no variable work-group size"));
    EXPECT_TRUE(tdn_gpu_program_set_max_compiler_threads(0, 2));
}

TEST_F(GpuProgramApiGl, AnAttributeLocationBoundByNameTakesEffect) {
    // No vertex buffer supplies positions: ids 0, 1 and 2 give p = (0, 0), (2, 0) and (0, 2), and
    // so the corners (-1, -1), (3, -1) and (-1, 3), one triangle that covers the viewport. The
    // attribute is passed on as tint, since an attribute that nothing uses may be dropped by the
    // linker and then has no location.
    const char* vs =
        "#version 330\n"
        "in vec4 extra;\n"
        "out vec4 tint;\n"
        "void main() {\n"
        "    tint = extra;\n"
        "    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
        "    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
        "}\n";
    // A disabled attribute array reads (0, 0, 0, 1), so the attribute stays in use and draws red.
    const char* ps =
        "#version 330\nin vec4 tint;\nout vec4 colour;\n"
        "void main() { colour = vec4(1.0, 0.0, 0.0, 1.0) * step(-1.0, tint.x); }\n";
    int id = 0;
    ASSERT_TRUE(TDN_C_GpuProgram_Create(0, &id, "attr", vs, ps, nullptr, nullptr, nullptr, nullptr))
        << traces.all();
    // OpenGL applies a bound location at the next link, and this program is already linked.
    // Reading back 11 therefore shows that it was linked again after the binding.
    ASSERT_TRUE(tdn_gpu_program_bind_vertex_attrib_location(0, id, "extra", 11));
    int location = -1;
    ASSERT_TRUE(tdn_gpu_program_get_vertex_attrib_location(0, id, "extra", &location));
    EXPECT_EQ(location, 11);
    // Drawing again checks that the program is still usable with its new location.
    EXPECT_EQ(centre(draw(w, core(id))), kRed);
}

}  // namespace
