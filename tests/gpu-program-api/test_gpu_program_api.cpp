// The exported GPU program functions and the td_gpu_program entries on the recording renderer:
// every creation form, failed creations, lookups and text getters, stage adders and updates, logs,
// binding, compute, live-coding switches and the checks of the pointer entries.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/failure_trace.h"
#include "engine/node_factories.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "lua-libs/script_state.h"
#include "scripting/demo_sources.h"
#include "scripting/lua_libs.h"
#include "smolv/smolv.h"
#include "tdc/gpu_program.h"
#include "tdc/journal.h"
#include "tdc/resource.h"
#include "tdn/gpu_program.h"
#include "tdn/memory_zip.h"

namespace {

using tdn::GpuProgramRecord;
using tdn::u32;

// The smallest byte string that has the shape of a SPIR-V module: the magic number and four more
// header words.
std::string fake_module() {
    // Five words of 4 bytes make the 20 bytes that later size checks expect. There are no
    // instructions after the header, so this suits code that looks at the header and size but not
    // code that parses a module.
    std::string m(20, '\0');
    const u32 magic = tdc::kSpirvMagic;
    std::memcpy(m.data(), &magic, 4);
    m[4] = 0;  // the version word's zero bytes
    return m;
}

// A real module (made from GLSL at build time) in SMOL-V, written by our own encoder.
std::string smolv_module() {
    std::ifstream in(std::string(TDN_TEST_SPIRV_DIR) + "/gl_green_frag.spv", std::ios::binary);
    const std::string spirv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> out;
    std::string why;
    // A conversion that fails is recorded as a test failure, and the string built from the output
    // is returned all the same.
    EXPECT_TRUE(smolv::encode(spirv.data(), spirv.size(), &out, &why)) << why;
    return std::string(out.begin(), out.end());
}

// Tests follow one pattern: call an exported function or a script entry, then look at the
// program's record, its core object, the traces and the journal in which the recording renderer
// notes its calls. No real shader compiler is involved, so stage texts can be as short as "v".
class GpuProgramApi : public gpu_test::EngineTest {
protected:
    // The journal is emptied before it is switched on, so entries of an earlier test cannot
    // satisfy a search in this one.
    void SetUp() override {
        EngineTest::SetUp();
        kernel().app_data->demo_dir = files.dir();
        tdc::Journal::get().clear();
        tdc::Journal::get().enable(true);
    }
    // Recording stops first, so the clean-up leaves no entries. The archives and the Lua state go
    // next, while the engine they work with still exists.
    void TearDown() override {
        tdc::Journal::get().enable(false);
        tdn_utils_memory_zip_close_all();
        script_.reset();
        EngineTest::TearDown();
    }

    // The window is made on first use, and the API counts on that first call alone: later calls
    // return the same window whatever they ask for. A Vulkan or Direct3D test must therefore call
    // this with its API before anything that calls window() without one, such as renderer() or
    // texture_id().
    tdn::Window3d* window(u32 api = tdc::RENDERER_API_OPENGL) {
        if (!w_) w_ = add_null_window(0, api);
        return w_;
    }
    tdc::NullRenderer* renderer() { return null_renderer(window()); }

    // Answers -1 when no entry matches. An entry may go on after the text searched for, so a call
    // can be looked up by name with or without its arguments.
    static long journal(const std::string& prefix) { return tdc::Journal::get().find(prefix); }
    static std::string journal_line(const std::string& prefix) {
        for (const auto& e : tdc::Journal::get().entries())
            if (e.rfind(prefix, 0) == 0) return e;
        return {};
    }

    // Looks the id up among the scene's GPU programs, so an id of another kind of record, such as
    // a texture, is not found.
    GpuProgramRecord* record(int id) {
        return tdn::record_cast<GpuProgramRecord>(tdn::scene_registry_find_in_list_by_id(
            scene(), tdn::RECORD_KIND_GPU_PROGRAM, static_cast<u32>(id)));
    }
    // Gives null for an unknown id as well as for a core node of another type.
    tdc::GpuProgram* core(int id) {
        GpuProgramRecord* r = record(id);
        return r ? dynamic_cast<tdc::GpuProgram*>(r->core_node()) : nullptr;
    }
    // Failed programs are counted too, as they stay listed. count() - 1 is thus the index of the
    // newest program, and a count taken before a creation is the index that the new program will
    // get.
    u64 count() {
        unsigned long long n = 0;
        EXPECT_TRUE(TDN_C_GpuProgram_GetNumOf(&n));
        return n;
    }
    // Makes a plain program with a vertex and a pixel stage for tests about what happens
    // afterwards. The id stays 0 if the creation fails.
    int make(const char* name = "prog") {
        int id = 0;
        EXPECT_TRUE(TDN_C_GpuProgram_Create(0, &id, name, "vs", "ps", nullptr, nullptr, nullptr, nullptr));
        return id;
    }
    // Gives an id that exists but belongs to another kind of record, for checking that the program
    // functions refuse it. It creates the window if there is none yet.
    int texture_id() {
        tdn::TextureRecord* t = tdn::create_texture_record(&kernel());
        tdn::scene_registry_add(window()->registry.get(), t);
        return static_cast<int>(t->id);
    }

    // A Lua state with the td_ libraries, running on window 0.
    lua_State* lua() { return script_.get(); }
    std::string eval(const std::string& code) { return script_.eval(code); }

    gpu_test::ScratchDir files;
    // Null until the first call of window().
    tdn::Window3d* w_ = nullptr;
    tdn::test::ScriptState script_;
};

// ---- Creation forms ----

struct FormCase {
    // Names the case in failure messages and, through form_name, in the test's own name, so labels
    // must differ within a suite even after their punctuation is replaced.
    const char* label;
    // The window is created for this API, which decides whether stages are built together or
    // loaded one by one.
    u32 api;
    // Gets the scratch directory, with its final separator, and the place for the new id. File
    // forms build absolute paths from it; the others ignore it.
    std::function<bool(const std::string& dir, int*)> create;
    const char* journal_entry;  // the renderer call that shows the stages, with them
    bool builds;                // the form goes through the renderer's build (and so its log)
    bool built = true;          // the record's built flag afterwards
};

// Joins the fixture above with the parameter, so the same checks run for each row of the two
// tables below.
class CreationForms : public GpuProgramApi, public ::testing::WithParamInterface<FormCase> {};

// Each case gets the same set of files and the same open archive, runs one creation function, and
// is then checked at three places: the renderer's journal, the program's record and core object,
// and the traced build log.
TEST_P(CreationForms, ReachTheRendererWithTheirStagesAndRegisterTheNamedProgram) {
    const FormCase& c = GetParam();
    // This must come before any use of renderer(), which would otherwise create an OpenGL window
    // for every case.
    tdn::Window3d* w = window(c.api);
    files.write("a.vs", "vs text");
    files.write("a.ps", "ps text");
    files.write("prog.txt", "[vertex]\nv\n[pixel]\np\n");
    files.write("m.spv", fake_module());
    files.write("m.smolv", smolv_module());
    const std::string zip_dir = files.dir() + "zip/";
    std::filesystem::create_directories(zip_dir);
    files.write("zip/v.glsl", "vs text");
    files.write("zip/m.spv", fake_module());
    // The archive holds just v.glsl and m.spv. Rows that ask for missing or missing.spv rely on
    // those names being absent.
    ASSERT_EQ(std::system(("cd '" + zip_dir + "' && zip -q -X ../a.zip v.glsl m.spv").c_str()), 0);
    std::ifstream in(files.dir() + "a.zip", std::ios::binary);
    std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The rows refer to this archive as mz.
    ASSERT_TRUE(tdn_utils_memory_zip_open("mz", reinterpret_cast<unsigned char*>(zip.data()), zip.size()));
    // The remark is set before the creation because it is traced during the build; its presence or
    // absence later shows which way the form went.
    renderer()->set_build_log("a link remark");
    int id = 0;
    ASSERT_TRUE(c.create(files.dir(), &id)) << c.label;
    ASSERT_NE(id, 0) << c.label;
    // The expected text may be the start of a longer entry, so a row states the stages that must
    // come first.
    EXPECT_NE(journal(c.journal_entry), -1) << c.label << "\n" << traces.all();

    GpuProgramRecord* r = record(id);
    ASSERT_NE(r, nullptr);
    // The name must reach both the record, by which scripts look programs up, and the core object.
    EXPECT_EQ(r->name, "named") << c.label;
    ASSERT_NE(core(id)->get_name(), nullptr);
    EXPECT_STREQ(core(id)->get_name(), "named");
    // The new program is looked up in the window's own registry and must be the very same record,
    // not a copy.
    EXPECT_EQ(tdn::scene_registry_find_in_list_by_id(w->registry.get(), tdn::RECORD_KIND_GPU_PROGRAM, r->id),
              r);
    EXPECT_EQ(r->owner_key, w->id);
    EXPECT_EQ(r->built, c.built) << c.label;
    // The comparison works in both directions: a form that builds must trace the remark, and one
    // that loads its stages singly or stays empty must not.
    EXPECT_EQ(traces.contains("GPU program named info log: "), c.builds) << c.label;
}

// Test names may hold letters, digits and underscores, so "GL SPIR-V" becomes "GL_SPIR_V". The
// cast is needed because isalnum is undefined for negative char values.
std::string form_name(const ::testing::TestParamInfo<FormCase>& info) {
    std::string n = info.param.label;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// One constant at file scope serves the table's lambdas, which capture nothing and run long after
// the table has been built.
const std::string kModule = fake_module();
// The const is cast away because the creation functions take non-const pointers. The bytes belong
// to a const string and must not be written through this pointer.
unsigned char* module_bytes() { return reinterpret_cast<unsigned char*>(const_cast<char*>(kModule.data())); }

// The journal lists stages by number in rising order, whatever order the arguments have: 0 is
// vertex, 1 pixel, 5 compute, 6 mesh and 7 task. An s after the number marks SPIR-V instead of
// text. Direct3D and Vulkan rows expect an entry per loaded stage in place of a single create
// call, so their builds flag is false.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, CreationForms,
    ::testing::Values(
        FormCase{"texts", tdc::RENDERER_API_OPENGL,
                 [](const std::string&, int* id) {
                     // The three stages are not neighbours in the argument list: the last argument
                     // is compute, which gives the 5 after 0 and 1.
                     return TDN_C_GpuProgram_Create(0, id, "named", "v", "p", nullptr, nullptr, nullptr, "c");
                 },
                 "renderer.gpu_program_create 0 1 5", true},
        FormCase{"mesh-task texts", tdc::RENDERER_API_OPENGL,
                 [](const std::string&, int* id) {
                     // The arguments come as mesh, task, pixel, yet the journal shows pixel first,
                     // as 1 6 7.
                     return tdn_gpu_program_mesh_task_create(0, id, "named", "m", "t", "p");
                 },
                 "renderer.gpu_program_create 1 6 7", true},
        FormCase{"GL SPIR-V", tdc::RENDERER_API_OPENGL,
                 [](const std::string&, int* id) {
                     // Two of the seven stage pairs are filled, and the journal must show those
                     // two and no entry for the null ones in between.
                     return tdn_gpu_program_create_gl_spirv(0, id, "named", module_bytes(), kModule.size(),
                                                            module_bytes(), kModule.size(), nullptr, 0,
                                                            nullptr, 0, nullptr, 0, nullptr, 0);
                 },
                 "renderer.gpu_program_create 0s 1s", true},
        FormCase{"mesh-task GL SPIR-V", tdc::RENDERER_API_OPENGL,
                 [](const std::string&, int* id) {
                     return tdn_gpu_program_mesh_task_create_gl_spirv(
                         0, id, "named", module_bytes(), kModule.size(), module_bytes(), kModule.size(),
                         module_bytes(), kModule.size());
                 },
                 "renderer.gpu_program_create 1s 6s 7s", true},
        FormCase{"program file", tdc::RENDERER_API_OPENGL,
                 [](const std::string&, int* id) {
                     // The name prog.txt is relative and is found through the demo directory that
                     // SetUp has set.
                     return TDN_C_GpuProgram_Create_From_File(0, id, "prog.txt", false, "named");
                 },
                 "renderer.gpu_program_create 0 1", true},
        FormCase{"stage files", tdc::RENDERER_API_OPENGL,
                 [](const std::string& dir, int* id) {
                     // The joined paths are kept in locals because c_str() of a temporary would
                     // not outlive its statement.
                     const std::string vs = dir + "a.vs", ps = dir + "a.ps";
                     return tdn_gpu_program_create_from_shader_files(0, id, "named", vs.c_str(), ps.c_str(),
                                                                     nullptr, nullptr, nullptr, nullptr);
                 },
                 "renderer.gpu_program_create 0 1", true},
        FormCase{"mesh-task stage files", tdc::RENDERER_API_OPENGL,
                 [](const std::string& dir, int* id) {
                     // The vertex text file doubles as the mesh stage, since this renderer does
                     // not compile it. The task stage is null, so 7 must be missing from the
                     // entry.
                     const std::string ms = dir + "a.vs", ps = dir + "a.ps";
                     return tdn_gpu_program_mesh_task_create_from_shader_files(0, id, "named", ms.c_str(),
                                                                               nullptr, ps.c_str());
                 },
                 "renderer.gpu_program_create 1 6", true},
        FormCase{"GL SPIR-V files", tdc::RENDERER_API_OPENGL,
                 [](const std::string& dir, int* id) {
                     const std::string m = dir + "m.spv";
                     return tdn_gpu_program_create_from_shader_files_gl_spirv(
                         0, id, "named", m.c_str(), m.c_str(), nullptr, nullptr, nullptr, nullptr);
                 },
                 "renderer.gpu_program_create 0s 1s", true},
        FormCase{"Direct3D texts", tdc::RENDERER_API_D3D12,
                 [](const std::string&, int* id) {
                     // Every text is followed by the name of its entry point; stages without a
                     // text leave both null.
                     return tdn_gpu_program_d3d_create_from_memory(
                         0, id, "named", "v", "VSMain", "p", "PSMain", nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr);
                 },
                 "renderer.gpu_program_add_d3d_shader", false},
        FormCase{"Vulkan modules", tdc::RENDERER_API_VULKAN,
                 [](const std::string& dir, int* id) {
                     const std::string m = dir + "m.spv";
                     return tdn_gpu_program_create_from_spirv_module_file(
                         0, id, "named", m.c_str(), "main", m.c_str(), "main", nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr);
                 },
                 "renderer.gpu_program_add_spirv_module", false},
        FormCase{"mesh-task modules", tdc::RENDERER_API_VULKAN,
                 [](const std::string& dir, int* id) {
                     const std::string m = dir + "m.spv";
                     return tdn_gpu_program_mesh_task_create_from_spirv_module_file(
                         0, id, "named", m.c_str(), "main", m.c_str(), "main", m.c_str(), "main");
                 },
                 "renderer.gpu_program_add_spirv_module", false},
        FormCase{"ray-tracing modules", tdc::RENDERER_API_VULKAN,
                 [](const std::string& dir, int* id) {
                     // All five ray-tracing stages load the same file, and the entry points a to e
                     // tell them apart.
                     const std::string m = dir + "m.spv";
                     const char* f = m.c_str();
                     return tdn_gpu_program_raytracing_create_from_spirv_module_file(
                         0, id, "named", f, "a", f, "b", f, "c", f, "d", f, "e");
                 },
                 "renderer.gpu_program_add_spirv_module", false}),
    form_name);

// Zip archives, empty programs, the second program-file form, the remaining file forms and SMOL-V.
INSTANTIATE_TEST_SUITE_P(
    MoreForms, CreationForms,
    ::testing::Values(
        FormCase{"zip texts", tdc::RENDERER_API_OPENGL,
                 [](const std::string&, int* id) {
                     // The pixel entry does not exist in the archive. It is skipped rather than
                     // refused, so the program is built from stage 0 alone.
                     return tdn_gpu_program_create_from_zip_file(0, id, "mz", "named", "v.glsl", "missing",
                                                                 nullptr, nullptr, nullptr, nullptr);
                 },
                 "renderer.gpu_program_create 0", true},
        FormCase{"mesh-task zip texts", tdc::RENDERER_API_OPENGL,
                 [](const std::string&, int* id) {
                     // The archive has one text, used here for both the mesh and the pixel stage,
                     // with no task stage between them.
                     return tdn_gpu_program_mesh_task_create_from_zip_file(0, id, "mz", "named", "v.glsl",
                                                                           nullptr, "v.glsl");
                 },
                 "renderer.gpu_program_create 1 6", true},
        FormCase{"zip GL SPIR-V", tdc::RENDERER_API_OPENGL,
                 [](const std::string&, int* id) {
                     return tdn_gpu_program_create_from_zip_file_gl_spirv(
                         0, id, "mz", "named", "m.spv", "m.spv", nullptr, nullptr, nullptr, nullptr);
                 },
                 "renderer.gpu_program_create 0s 1s", true},
        FormCase{"mesh-task zip GL SPIR-V", tdc::RENDERER_API_OPENGL,
                 [](const std::string&, int* id) {
                     // Here the pixel stage is the one left out, so the entry starts at 6s.
                     return tdn_gpu_program_mesh_task_create_from_zip_file_gl_spirv(
                         0, id, "mz", "named", "m.spv", "m.spv", nullptr);
                 },
                 "renderer.gpu_program_create 6s 7s", true},
        FormCase{"empty", tdc::RENDERER_API_OPENGL,
                 [](const std::string&, int* id) { return tdn_gpu_program_create_empty(0, id, "named"); },
                 "renderer.gpu_program_create_empty", false, false},
        FormCase{"program file v2", tdc::RENDERER_API_OPENGL,
                 [](const std::string& dir, int* id) {
                     // This form takes the name before the path, the reverse of the first
                     // program-file form, and is given a full path.
                     return TDN_C_GpuProgram_Create_From_File_v2(0, id, "named", (dir + "prog.txt").c_str());
                 },
                 "renderer.gpu_program_create 0 1", true},
        FormCase{"mesh-task GL SPIR-V files", tdc::RENDERER_API_OPENGL,
                 [](const std::string& dir, int* id) {
                     // The task stage is null in this row, so the entry holds 1s and 6s.
                     const std::string m = dir + "m.spv";
                     return tdn_gpu_program_mesh_task_create_from_shader_files_gl_spirv(
                         0, id, "named", m.c_str(), nullptr, m.c_str());
                 },
                 "renderer.gpu_program_create 1s 6s", true},
        FormCase{"GL SMOL-V files", tdc::RENDERER_API_OPENGL,
                 [](const std::string& dir, int* id) {
                     // The files are SMOL-V, but the renderer must receive plain SPIR-V: the entry
                     // is the same as for the .spv files.
                     const std::string m = dir + "m.smolv";
                     return tdn_gpu_program_create_from_shader_files_gl_smolv(
                         0, id, "named", m.c_str(), m.c_str(), nullptr, nullptr, nullptr, nullptr);
                 },
                 "renderer.gpu_program_create 0s 1s", true},
        FormCase{"mesh-task GL SMOL-V files", tdc::RENDERER_API_OPENGL,
                 [](const std::string& dir, int* id) {
                     const std::string m = dir + "m.smolv";
                     return tdn_gpu_program_mesh_task_create_from_shader_files_gl_smolv(
                         0, id, "named", m.c_str(), m.c_str(), m.c_str());
                 },
                 "renderer.gpu_program_create 1s 6s 7s", true},
        FormCase{"Direct3D files", tdc::RENDERER_API_D3D12,
                 [](const std::string& dir, int* id) {
                     // A single vertex stage is enough for this form to succeed.
                     const std::string v = dir + "a.vs";
                     return tdn_gpu_program_d3d_create_from_file(0, id, "named", v.c_str(), "VSMain", nullptr,
                                                                 nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                 nullptr, nullptr, nullptr, nullptr);
                 },
                 "renderer.gpu_program_add_d3d_shader", false},
        FormCase{"zip modules", tdc::RENDERER_API_VULKAN,
                 [](const std::string&, int* id) {
                     // The pixel module is missing from the archive, and the form still answers
                     // true with the vertex module loaded.
                     return tdn_gpu_program_create_from_spirv_module_file_zip(
                         0, id, "named", "mz", "m.spv", "main", "missing.spv", "main", nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                 },
                 "renderer.gpu_program_add_spirv_module", false},
        FormCase{"mesh-task zip modules", tdc::RENDERER_API_VULKAN,
                 [](const std::string&, int* id) {
                     // The null task pair sits between the mesh and the pixel module and must not
                     // stop the pixel module from being loaded.
                     return tdn_gpu_program_mesh_task_create_from_spirv_module_zip(
                         0, id, "named", "mz", "m.spv", "main", nullptr, nullptr, "m.spv", "main");
                 },
                 "renderer.gpu_program_add_spirv_module", false},
        FormCase{"SMOL-V modules", tdc::RENDERER_API_VULKAN,
                 [](const std::string& dir, int* id) {
                     // The converted module goes through the same loading call as a .spv file,
                     // which is why the expected entry does not differ.
                     const std::string m = dir + "m.smolv";
                     return tdn_gpu_program_create_from_smolv_module_file(
                         0, id, "named", m.c_str(), "main", m.c_str(), "main", nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr);
                 },
                 "renderer.gpu_program_add_spirv_module", false},
        FormCase{"mesh-task SMOL-V modules", tdc::RENDERER_API_VULKAN,
                 [](const std::string& dir, int* id) {
                     const std::string m = dir + "m.smolv";
                     return tdn_gpu_program_mesh_task_create_from_smolv_module_file(
                         0, id, "named", m.c_str(), "main", nullptr, nullptr, m.c_str(), "main");
                 },
                 "renderer.gpu_program_add_spirv_module", false}),
    form_name);

// The table above checks just that some module was loaded. This test pins down which stage number
// each argument pair ends up with.
TEST_F(GpuProgramApi, ModuleFormsMapTheirStages) {
    window(tdc::RENDERER_API_VULKAN);
    files.write("m.spv", fake_module());
    const std::string m = files.dir() + "m.spv";
    const char* f = m.c_str();
    int id = 0;
    ASSERT_TRUE(tdn_gpu_program_raytracing_create_from_spirv_module_file(0, &id, "rt", f, "a", f, "b", f, "c",
                                                                         f, "d", f, "e"));
    // Journal entries identify a program by the id of its core data, which is not the id that the
    // creation function returned.
    const u32 rt = core(id)->get_data()->get_id();
    // The five pairs fill stages 8 to 12 in the order of the arguments.
    for (u32 s = 8; s <= 12; ++s)
        EXPECT_NE(
            journal("renderer.gpu_program_add_spirv_module " + std::to_string(rt) + " " + std::to_string(s)),
            -1)
            << s;
    // The first pair has to be stage 8 with its own entry point; a shift by one would show b here.
    EXPECT_STREQ(core(id)->get_data()->get_module(8)->entry_point.c_str(), "a");
    ASSERT_TRUE(
        tdn_gpu_program_mesh_task_create_from_spirv_module_file(0, &id, "mt", f, "m", f, "t", f, "p"));
    const u32 data = core(id)->get_data()->get_id();
    // Mesh, task and pixel are checked in argument order and map to 6, 7 and 1.
    for (u32 s : {6u, 7u, 1u})
        EXPECT_NE(journal("renderer.gpu_program_add_spirv_module " + std::to_string(data) + " " +
                          std::to_string(s)),
                  -1);
}

// ---- Failed creations ----

TEST_F(GpuProgramApi, AFailedBuildStaysRegisteredWithoutItsId) {
    window();
    // Taken before the failure, this count is also the list index of the program that the failed
    // creation adds.
    const u64 before = count();
    // The named renderer call fails from here on, until it is switched back with false as second
    // argument.
    renderer()->fail("gpu_program_create");
    // A value that no creation would hand out, so the later check can tell an untouched id from
    // one set to 0.
    int id = -5;
    EXPECT_FALSE(TDN_C_GpuProgram_Create(0, &id, "broken", "v", "p", nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(id, -5);
    EXPECT_EQ(count(), before + 1);
    int listed = 0;
    // The caller got no id, so the list is the way to reach the failed program.
    ASSERT_TRUE(TDN_C_GpuProgram_GetId_ByIndex(before, &listed));
    EXPECT_FALSE(record(listed)->built);
    EXPECT_TRUE(record(listed)->compiled);  // passed over by scene compiles
}

// A build the renderer refuses says so when it happens, at error level and in the renderer's words,
// for each stage it refused; the failed program keeps those words as its log, which a script reaches
// through the program's name.
TEST_F(GpuProgramApi, AFailedBuildTracesWhyAndKeepsItAsTheProgramLog) {
    // Three creation forms and a script entry run against a renderer that refuses to build, and
    // each must produce the same two error lines and the same stored log.
    window();
    renderer()->fail("gpu_program_create");
    const std::string refused = "null renderer: stage refused";
    // The stored log has one line per refused stage, vertex first, each headed by the stage's
    // keyword.
    const std::string log = "vertex: " + refused + "\npixel: " + refused + "\n";
    struct Case {
        // Used as the program's name as well, so the error lines of one form cannot be mistaken
        // for those of another.
        const char* name;
        std::function<bool(int*)> create;
    };
    const Case cases[] = {
        {"texts",
         [](int* id) {
             return TDN_C_GpuProgram_Create(0, id, "texts", "v", "p", nullptr, nullptr, nullptr, nullptr);
         }},
        {"files",
         [&](int* id) {
             // The closure writes its own files, so the form fails in the renderer and not because
             // a file is missing.
             files.write("f.vs", "v");
             files.write("f.ps", "p");
             const std::string vs = files.dir() + "f.vs";
             const std::string ps = files.dir() + "f.ps";
             return tdn_gpu_program_create_from_shader_files(0, id, "files", vs.c_str(), ps.c_str(), nullptr,
                                                             nullptr, nullptr, nullptr);
         }},
        {"program_file",
         [&](int* id) {
             files.write("p.txt", "[vertex]\nv\n[pixel]\np\n");
             return TDN_C_GpuProgram_Create_From_File(0, id, "p.txt", false, "program_file");
         }},
    };
    for (const Case& c : cases) {
        int id = -5;
        EXPECT_FALSE(c.create(&id)) << c.name;
        EXPECT_EQ(id, -5) << c.name;
        // Exactly one line for each stage: a form that traced the failure again on top of the
        // common build step would count 2.
        for (const char* stage : {"vertex", "pixel"})
            EXPECT_EQ(traces.count(tdc::LogLevel::error, std::string("GPU program ") + c.name + " - " +
                                                             stage + " shader error: " + refused),
                      1)
                << c.name << " " << stage << "\n"
                << traces.all();
        // The newest program in the list is the one this round's form has just left behind.
        int listed = 0;
        ASSERT_TRUE(TDN_C_GpuProgram_GetId_ByIndex(count() - 1, &listed));
        char buffer[256] = {};
        ASSERT_TRUE(tdn_gpu_program_get_info_log(0, listed, buffer, sizeof(buffer) - 1));
        EXPECT_EQ(std::string(buffer), log) << c.name;
        // The combined log says each stage once.
        EXPECT_EQ(core(listed)->get_shaders_info_log(), log) << c.name;
    }

    // The script gets 0 from create_v2, as a failure has no id, but can still find the program by
    // its name and read why it failed.
    EXPECT_EQ(eval(R"(local id = td_gpu_program.create_v2("scripted", "v", "p")
local found = td_node.getid("scripted")
return id .. " " .. tostring(found ~= 0) .. " " .. td_gpu_program.get_info_log(found))"),
              "0 true " + log);
    EXPECT_EQ(traces.count(tdc::LogLevel::error, "GPU program scripted - pixel shader error: " + refused), 1);
}

// Unlike a build that fails, a call without a usable source is turned away before a program
// exists, so the count must not change.
TEST_F(GpuProgramApi, BadArgumentsCreateNothingAndSaySo) {
    window();
    const u64 before = count();
    int id = 0;
    EXPECT_FALSE(TDN_C_GpuProgram_Create_From_File(0, &id, nullptr, false, "x"));
    tdn::failure_traces_reset();
    EXPECT_FALSE(TDN_C_GpuProgram_Create_From_File_v2(0, &id, "x", nullptr));
    // An empty archive name and, below, a null one are handled alike and trace the same message.
    EXPECT_FALSE(
        tdn_gpu_program_create_from_zip_file(0, &id, "", "x", "a", "b", nullptr, nullptr, nullptr, nullptr));
    tdn::failure_traces_reset();  // a second failure of one call site within a second is only counted
    EXPECT_FALSE(tdn_gpu_program_create_from_zip_file(0, &id, nullptr, "x", "a", "b", nullptr, nullptr,
                                                      nullptr, nullptr));
    EXPECT_EQ(count(), before);
    EXPECT_GE(traces.count("no program file"), 2);
    EXPECT_GE(traces.count("no zip archive named"), 2);
}

// Forms that load stages one at a time go on after a bad one. What they answer depends on the
// fault: a file that is not a module makes the result false, while one that cannot be converted or
// found is passed over.
TEST_F(GpuProgramApi, PerStageFormsTryEveryStage) {
    window(tdc::RENDERER_API_VULKAN);
    // These 12 characters are fewer than the 20 bytes of a module header, which leads to the
    // message about the least size.
    files.write("bad.spv", "not a module");
    files.write("good.spv", fake_module());
    files.write("not.smolv", "no SMOL-V");
    const std::string bad = files.dir() + "bad.spv", good = files.dir() + "good.spv",
                      smolv = files.dir() + "not.smolv";
    int id = 0;
    // A failing vertex module still loads the pixel module, and the form answers false.
    EXPECT_FALSE(tdn_gpu_program_create_from_spirv_module_file(0, &id, "p", bad.c_str(), "main", good.c_str(),
                                                               "main", nullptr, nullptr, nullptr, nullptr,
                                                               nullptr, nullptr, nullptr, nullptr));
    // The vertex file was rejected before it reached the renderer, so this entry can only stem
    // from the pixel module.
    EXPECT_NE(journal("renderer.gpu_program_add_spirv_module"), -1);
    EXPECT_TRUE(traces.contains("spirv_shader_module_load (stage 0): a SPIR-V module holds at least"));
    // A SMOL-V file that does not convert is skipped.
    EXPECT_TRUE(tdn_gpu_program_create_from_smolv_module_file(0, &id, "s", smolv.c_str(), "main", nullptr,
                                                              nullptr, nullptr, nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr));
    // A zip module that is missing is skipped.
    tdc::Journal::get().clear();
    // Nothing at all is loaded here, and the form still succeeds. The journal was emptied just
    // before, so an entry found afterwards would belong to this call.
    EXPECT_TRUE(tdn_gpu_program_create_from_spirv_module_file_zip(
        0, &id, "z", "nothing.zip", "missing.spv", "main", nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(journal("renderer.gpu_program_add_spirv_module"), -1);
}

// An empty text is not the same as no text: null leaves a stage out, while "" is stored and handed
// to the renderer.
TEST_F(GpuProgramApi, AnEmptyDirect3DTextIsStillLoaded) {
    window(tdc::RENDERER_API_D3D12);
    int id = 0;
    ASSERT_TRUE(tdn_gpu_program_d3d_create_from_memory(0, &id, "d", "", "VSMain", nullptr, nullptr, nullptr,
                                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                       nullptr));
    // The pointer must be checked first, as null here would mean that the empty text was taken for
    // an absent stage.
    ASSERT_NE(core(id)->get_data()->get_d3d_source(0), nullptr);
    EXPECT_STREQ(core(id)->get_data()->get_d3d_source(0), "");
    EXPECT_NE(journal("renderer.gpu_program_add_d3d_shader " +
                      std::to_string(core(id)->get_data()->get_id()) + " 0 0"),
              -1);
}

TEST_F(GpuProgramApi, ARelativeProgramFileIsJoinedToTheDemoDirectory) {
    window();
    files.write("prog.txt", "[vertex]\nv\n");
    std::string dir = files.dir();
    dir.pop_back();  // a directory without its final separator
    kernel().app_data->demo_dir = dir;
    int id = 0;
    // Without a separator added in the join, the name of the file would run into the last part of
    // the directory and the file would not be found.
    EXPECT_TRUE(TDN_C_GpuProgram_Create_From_File(0, &id, "prog.txt", false, "joined")) << traces.all();
}

// ---- Zip forms ----

TEST_F(GpuProgramApi, ZipFormsReadNamedMemoryZipsAndTheDemoArchive) {
    window();
    const std::string dir = files.dir() + "zip/";
    std::filesystem::create_directories(dir);
    files.write("zip/v.glsl", "vertex text");
    files.write("zip/p.glsl", "pixel text");
    files.write("zip/m.spv", fake_module());
    // One archive holds both texts and the module, so it serves the text form and the SPIR-V form
    // below.
    ASSERT_EQ(std::system(("cd '" + dir + "' && zip -q -X ../a.zip v.glsl p.glsl m.spv").c_str()), 0);
    std::ifstream in(files.dir() + "a.zip", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(
        tdn_utils_memory_zip_open("mem", reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()));
    // The reserved demo name is answered from this file on disk, while mem refers to the bytes
    // opened above.
    kernel().main_zip_file = files.dir() + "a.zip";  // the demo's own archive

    int id = 0;
    // The third stage names an entry that is not in the archive. The creation succeeds without it,
    // and the source getter for stage 2 then answers null.
    ASSERT_TRUE(tdn_gpu_program_create_from_zip_file(0, &id, "mem", "z", "v.glsl", "p.glsl", "missing.glsl",
                                                     nullptr, nullptr, nullptr));
    EXPECT_STREQ(core(id)->get_shader_source_code(0), "vertex text");
    EXPECT_EQ(core(id)->get_shader_source_code(2), nullptr);
    ASSERT_TRUE(tdn_gpu_program_create_from_zip_file(0, &id, tdn::kDemoMemoryZipName, "z2", "v.glsl",
                                                     "p.glsl", nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(tdn_gpu_program_create_from_zip_file_gl_spirv(0, &id, "mem", "zs", "m.spv", "m.spv", nullptr,
                                                              nullptr, nullptr, nullptr));
    // Filled by the getter below; all 20 bytes must have come out of the archive unchanged.
    u64 size = 0;
    ASSERT_NE(core(id)->get_data()->get_gl_spirv_binary(0, &size), nullptr);
    EXPECT_EQ(size, kModule.size());

    // The entries themselves can be read, so this failure comes from the build, and the trace has
    // to name both the program and the archive.
    renderer()->fail("gpu_program_create");
    EXPECT_FALSE(tdn_gpu_program_create_from_zip_file(0, &id, "mem", "zf", "v.glsl", "p.glsl", nullptr,
                                                      nullptr, nullptr, nullptr));
    EXPECT_TRUE(traces.contains("unable to create GPU program (zf) from zip archive (mem)"));
    EXPECT_TRUE(traces.contains("GPU program zf info log: "));
}

// ---- Source texts and text getters ----

TEST_F(GpuProgramApi, SourceTextsAreCopiedSafely) {
    // The length argument works in two directions: on entry it is the size of the buffer, on
    // return the full length of the text without its zero byte. With a null buffer the call is a
    // pure length query.
    window();
    const int plain = make();
    // Starts at 99 so that a length of 0 must have been written by the call.
    unsigned long long length = 99;
    // A program made from texts in memory has no source text on its record, so its length is 0;
    // the one made from a file below has 14.
    ASSERT_TRUE(
        TDN_C_GpuProgram_GetSourceCodeByShaderType(plain, tdn::GPU_SHADER_TYPE_VERTEX, nullptr, &length));
    EXPECT_EQ(length, 0u);

    files.write("v.glsl", "void main() {}");
    const std::string vs = files.dir() + "v.glsl";
    int id = 0;
    ASSERT_TRUE(tdn_gpu_program_create_from_shader_files(0, &id, "f", vs.c_str(), nullptr, nullptr, nullptr,
                                                         nullptr, nullptr));
    ASSERT_TRUE(
        TDN_C_GpuProgram_GetSourceCodeByShaderType(id, tdn::GPU_SHADER_TYPE_VERTEX, nullptr, &length));
    EXPECT_EQ(length, 14u);
    // Six bytes take five characters and the zero byte, so "void main() {}" is cut to "void ".
    char small[6];
    std::memset(small, '#', sizeof(small));
    length = sizeof(small);
    ASSERT_TRUE(TDN_C_GpuProgram_GetSourceCodeByShaderType(id, tdn::GPU_SHADER_TYPE_VERTEX, small, &length));
    EXPECT_STREQ(small, "void ");
    // The length is that of the whole text, not of the cut copy, so a caller can tell that the
    // buffer was too small.
    EXPECT_EQ(length, 14u);
    // 14 characters and the zero byte: the smallest buffer that takes the whole text.
    char whole[15];
    length = sizeof(whole);
    ASSERT_TRUE(TDN_C_GpuProgram_GetSourceCodeByShaderType(id, tdn::GPU_SHADER_TYPE_VERTEX, whole, &length));
    EXPECT_STREQ(whole, "void main() {}");
    EXPECT_FALSE(TDN_C_GpuProgram_GetSourceCodeByShaderType(id, tdn::GPU_SHADER_TYPE_VERTEX, whole, nullptr));
    // A buffer of size 0 has no room even for the zero byte, so the call is refused instead of
    // writing.
    length = 0;
    EXPECT_FALSE(TDN_C_GpuProgram_GetSourceCodeByShaderType(id, tdn::GPU_SHADER_TYPE_VERTEX, whole, &length));
}

TEST_F(GpuProgramApi, TextGettersAlwaysTerminateInsideTheirField) {
    window();
    // 200 characters exceed the widest field tested, 127 bytes, so every getter in the table has
    // to cut.
    const std::string long_name(200, 'n');
    const int id = make(long_name.c_str());
    tdc::GpuProgram* p = core(id);
    const std::string long_log(200, 'l');
    // The log is put straight into the core data, as this build succeeded and left no long text to
    // read.
    p->get_data()->set_info_log(long_log.c_str());
    // Two separate attribute stores are filled: this one by name and location, the next by index
    // and name. The table reads both back.
    ASSERT_TRUE(tdn_gpu_program_set_vertex_attrib(0, id, long_name.c_str(), 4));
    ASSERT_TRUE(tdn_gpu_program_set_vertex_attrib_name(0, id, 3, long_name.c_str()));
    // One of the getters takes a list index instead of an id, so the loop searches for the
    // position of this program.
    u64 index = 0;
    for (u64 n = count(); index < n; ++index) {
        int at = 0;
        ASSERT_TRUE(TDN_C_GpuProgram_GetId_ByIndex(index, &at));
        if (at == id) break;
    }

    // Each getter's field: at most field - 1 characters and a zero byte, nothing after the field.
    struct Case {
        const char* label;
        // The number of bytes that the getter may write, its zero byte included.
        size_t field;
        std::function<bool(char*)> get;
    };
    // The two attribute getters share a name and differ in the order of their last arguments:
    // buffer then index for one, index then buffer for the other.
    const Case cases[] = {
        {"name by index", 127, [&](char* b) { return TDN_C_GpuProgram_GetName_ByIndex(index, b); }},
        {"program log", 50, [&](char* b) { return tdn_gpu_program_get_info_log(0, id, b, 50); }},
        {"data attribute", 63, [&](char* b) { return tdn_gpu_program_get_vertex_attrib_name(0, id, b, 0); }},
        {"core attribute", 127,
         [&](char* b) { return tdn_gpu_program_get_vertex_attrib_name(0, id, 3ull, b); }},
    };
    for (const Case& c : cases) {
        // Eight marker bytes follow the field. With a field of 50, the text may fill bytes 0 to
        // 48, the zero byte sits at 49, and byte 50 must still be a '#'.
        std::vector<char> buffer(c.field + 8, '#');
        ASSERT_TRUE(c.get(buffer.data())) << c.label;
        EXPECT_EQ(std::strlen(buffer.data()), c.field - 1) << c.label;
        EXPECT_EQ(buffer[c.field], '#') << c.label;
    }
    // With a size of 0 nothing may be written, not even a zero byte, and the call still answers
    // true.
    char zero_length[4] = {'#', '#', '#', '#'};
    ASSERT_TRUE(tdn_gpu_program_get_info_log(0, id, zero_length, 0));
    EXPECT_EQ(zero_length[0], '#');
}

// ---- Stage adders ----

TEST_F(GpuProgramApi, StageAddersRefuseBadInput) {
    // Every refused call must stop before the renderer. The journal is therefore searched once
    // after the whole series, and a single valid call at the end shows that the program was usable
    // all along.
    window();
    const int tex = texture_id();
    int empty = 0;
    ASSERT_TRUE(tdn_gpu_program_create_empty(0, &empty, "e"));
    // An empty program has valid core data but does not count as built, since it has no stages
    // yet.
    EXPECT_TRUE(core(empty)->get_data()->is_valid());
    EXPECT_FALSE(record(empty)->built);
    // The array has 15 bytes with its zero byte; 14 is the length of the text itself.
    unsigned char text[] = "void main() {}";
    // The id exists but is that of a texture.
    EXPECT_FALSE(tdn_gpu_program_add_shader_from_buffer(0, tex, text, 14, tdn::GPU_SHADER_TYPE_VERTEX));
    EXPECT_FALSE(tdn_gpu_program_add_shader_from_buffer(0, empty, nullptr, 14, tdn::GPU_SHADER_TYPE_VERTEX));
    EXPECT_FALSE(tdn_gpu_program_add_shader_from_buffer(0, empty, text, 0, tdn::GPU_SHADER_TYPE_VERTEX));
    // The largest 64-bit size stands for a count that no real buffer can have; it must be refused
    // before anything is read or allocated.
    EXPECT_FALSE(tdn_gpu_program_add_shader_from_buffer(0, empty, text, ~0ull, tdn::GPU_SHADER_TYPE_VERTEX));
    EXPECT_FALSE(tdn_gpu_program_vk_add_spirv_module_file(0, tex, "m.spv", "main", 0));
    EXPECT_FALSE(tdn_gpu_program_vk_add_spirv_module_file(0, empty, nullptr, "main", 0));
    EXPECT_FALSE(tdn_gpu_program_vk_add_spirv_module_zip(0, "z", tex, "m.spv", "main", 0));
    EXPECT_FALSE(tdn_gpu_program_vk_add_spirv_module_zip(0, "z", empty, "", "main", 0));
    EXPECT_EQ(journal("renderer.gpu_program_add_shader_from_buffer"), -1);
    ASSERT_TRUE(tdn_gpu_program_add_shader_from_buffer(0, empty, text, 14, tdn::GPU_SHADER_TYPE_VERTEX));
    // The entry holds the program's data id, then stage 0, then the 14 bytes.
    EXPECT_NE(journal("renderer.gpu_program_add_shader_from_buffer " +
                      std::to_string(core(empty)->get_data()->get_id()) + " 0 14"),
              -1);
    EXPECT_GE(traces.count("no stage bytes"), 1);
    EXPECT_GE(traces.count("a stage of 0 bytes"), 1);

    // The last failure is the renderer's own: the arguments are fine, but the creation call
    // answers false.
    renderer()->fail("gpu_program_create_empty");
    EXPECT_FALSE(tdn_gpu_program_create_empty(0, &empty, "nope"));
    EXPECT_TRUE(traces.contains("unable to create an empty GPU program (nope)"));
}

// ---- Stage updates and logs ----

TEST_F(GpuProgramApi, StageUpdatesGoThroughLiveCoding) {
    // Updates from a file depend on the stage's live-coding switch, updates from memory do not.
    // The test moves through these states in order, and later steps rely on the file name and the
    // text left by earlier ones.
    window();
    files.write("v1.glsl", "first");
    const int id = make();
    GpuProgramRecord* r = record(id);
    // Live coding is off, so the answer is false and no text is read, yet the file name is
    // remembered for the stage.
    EXPECT_FALSE(tdn_gpu_program_update_from_file(0, id, "v1.glsl", false, "vertex"));
    EXPECT_EQ(r->get_shader_source_length(0), 0u);  // nothing read
    EXPECT_EQ(r->stages[0].file_name, "v1.glsl");
    ASSERT_TRUE(tdn_gpu_program_set_livecoding_state(id, 0, 1));
    // With the switch on, a null name stands for the file remembered from the refused call.
    EXPECT_TRUE(tdn_gpu_program_update_from_file(0, id, nullptr, false, "vertex"));
    EXPECT_STREQ(r->get_shader_source(0), "first");
    // A misspelt keyword is the vertex stage.
    files.write("v2.glsl", "second");
    EXPECT_TRUE(tdn_gpu_program_update_from_file(0, id, "v2.glsl", false, "vertx"));
    EXPECT_STREQ(r->get_shader_source(0), "second");
    // A missing keyword is refused, whereas a misspelt one falls back to the vertex stage.
    EXPECT_FALSE(tdn_gpu_program_update_from_file(0, id, "v2.glsl", false, nullptr));

    // From here on stage compiles fail, so the update from memory must answer false and leave a
    // message in the log of the pixel stage.
    renderer()->fail("compile_shader_stage");
    EXPECT_FALSE(tdn_gpu_program_update_from_memory(0, id, "broken", "pixel"));
    char log[256] = {};
    ASSERT_TRUE(tdn_gpu_program_get_shader_info_log(0, id, "pixel", log, sizeof(log)));
    EXPECT_NE(log[0], '\0');
    renderer()->fail("compile_shader_stage", false);
    EXPECT_TRUE(tdn_gpu_program_update_from_memory(0, id, "valid", "vertex"));
    // An update from memory does not replace the text kept on the record, which still holds what
    // the last file gave.
    EXPECT_STREQ(r->get_shader_source(0), "second");
}

TEST_F(GpuProgramApi, LogGetters) {
    window();
    const int id = make();
    char buffer[8];
    // The filler shows whether a call wrote to the buffer at all.
    std::memset(buffer, '#', sizeof(buffer));
    // An empty stage keyword and a missing buffer are refused, as is the id of a texture below.
    EXPECT_FALSE(tdn_gpu_program_get_shader_info_log(0, id, "", buffer, sizeof(buffer)));
    EXPECT_FALSE(tdn_gpu_program_get_shader_info_log(0, id, "vertex", nullptr, 8));
    EXPECT_FALSE(tdn_gpu_program_get_info_log(0, texture_id(), buffer, sizeof(buffer)));
    // A stage without a log is no error: the answer is true and the buffer keeps its old content,
    // so a caller has to clear the buffer beforehand.
    EXPECT_TRUE(tdn_gpu_program_get_shader_info_log(0, id, "geometry", buffer, sizeof(buffer)));
    EXPECT_EQ(buffer[0], '#');
    EXPECT_TRUE(tdn_gpu_program_set_max_compiler_threads(0, 4));
    EXPECT_NE(journal("renderer.gpu_program_set_max_compiler_threads 4"), -1);
}

// ---- Binding, compute and live coding ----

TEST_F(GpuProgramApi, BindingAndCompute) {
    window();
    const int id = make();
    // Journal entries carry the id of the core data, so it is turned into text once and appended
    // to the expected entries.
    const std::string data = std::to_string(core(id)->get_data()->get_id());
    tdc::Journal::get().clear();
    // Id 0 means no program: the call unbinds and succeeds.
    EXPECT_TRUE(tdn_gpu_program_bind(0, 0));
    EXPECT_NE(journal("renderer.gpu_program_unbind none"), -1);
    EXPECT_TRUE(tdn_gpu_program_bind(0, id));
    EXPECT_NE(journal("renderer.gpu_program_bind " + data), -1);
    EXPECT_FALSE(TDN_C_GpuProgram_Activate(0, texture_id()));
    // Activate treats 0 the same way but reaches the renderer through a different call, so the
    // entry looked for changes too.
    EXPECT_TRUE(TDN_C_GpuProgram_Activate(0, 0));
    EXPECT_NE(journal("renderer.set_current_gpu_program none"), -1);
    renderer()->fail("gpu_program_bind");
    // The failure of the renderer's bind has to come through as the answer of Activate.
    EXPECT_FALSE(TDN_C_GpuProgram_Activate(0, id));  // the core's answer
    // The failure is switched off again, otherwise the calls below would fail for the wrong
    // reason.
    renderer()->fail("gpu_program_bind", false);

    // The pointer form makes the program current through set_current_gpu_program, and that is also
    // the call whose failure it reports below.
    EXPECT_TRUE(TDN_C_GpuProgram_Activate_ptr(renderer(), core(id)));
    EXPECT_NE(journal("renderer.set_current_gpu_program " + data), -1);
    EXPECT_FALSE(TDN_C_GpuProgram_Activate_ptr(nullptr, core(id)));
    renderer()->fail("set_current_gpu_program");
    EXPECT_FALSE(TDN_C_GpuProgram_Deactivate_ptr(renderer(), core(id)));
    renderer()->fail("set_current_gpu_program", false);

    // The journal is emptied so that the following search for a dispatch sees just the two refused
    // ones.
    tdc::Journal::get().clear();
    EXPECT_FALSE(TDN_C_GpuProgram_RunCompute_ptr(renderer(), nullptr, 1, 1, 1));
    // For a dispatch, 0 is not a valid choice as it is for binding; there is nothing to run.
    EXPECT_FALSE(TDN_C_GpuProgram_RunCompute(0, 0, 1, 1, 1));
    EXPECT_EQ(journal("renderer.gpu_program_run_compute"), -1);
    EXPECT_TRUE(TDN_C_GpuProgram_RunCompute(0, id, 4, 1, 1));
    EXPECT_NE(journal("renderer.gpu_program_run_compute " + data + " 4 1 1"), -1);
    // Six different numbers are passed, so two swapped arguments would show in the entry.
    EXPECT_TRUE(tdn_gpu_program_run_compute_group_size(0, id, 1, 2, 3, 4, 5, 6));
    EXPECT_NE(journal("renderer.gpu_program_run_compute_group_size " + data + " 1 2 3 4 5 6"), -1);
}

TEST_F(GpuProgramApi, VertexAttributesAndLiveCodingSwitches) {
    window();
    const int id = make();
    int location = 0;
    // The location must be readable at once; the getter refuses a null place for the result.
    EXPECT_TRUE(tdn_gpu_program_bind_vertex_attrib_location(0, id, "pos", 5));
    ASSERT_TRUE(tdn_gpu_program_get_vertex_attrib_location(0, id, "pos", &location));
    EXPECT_EQ(location, 5);
    EXPECT_FALSE(tdn_gpu_program_get_vertex_attrib_location(0, id, "pos", nullptr));
    // 1 fills the attribute table with the default names and locations, and 0 further down empties
    // it, after which index 0 has no name to give.
    ASSERT_TRUE(tdn_gpu_program_init_vertex_attribs_name_and_loc(0, id, 1));
    char name[64] = {};
    ASSERT_TRUE(tdn_gpu_program_get_vertex_attrib_name(0, id, name, 0));
    EXPECT_STREQ(name, tdc::kDefaultVertexAttribs[0].name);
    ASSERT_TRUE(tdn_gpu_program_init_vertex_attribs_name_and_loc(0, id, 0));
    EXPECT_FALSE(tdn_gpu_program_get_vertex_attrib_name(0, id, name, 0));
    // Neither 0 nor 1, so the value read back must have been written by the getter.
    int state = 7;
    // Values other than 0 count as on: 3 goes in and 1 comes out.
    ASSERT_TRUE(tdn_gpu_program_set_generic_vertex_attribs_state(0, id, 3));
    ASSERT_TRUE(tdn_gpu_program_get_generic_vertex_attribs_state(0, id, &state));
    EXPECT_EQ(state, 1);

    GpuProgramRecord* r = record(id);
    // Stage number 9 is accepted without an error but turns on live coding for none of the
    // record's stages.
    EXPECT_TRUE(tdn_gpu_program_set_livecoding_state(id, 9, 1));
    for (const auto& s : r->stages) EXPECT_FALSE(s.live_coding.load());
    // The id of a texture and an id that does not exist are both refused.
    EXPECT_FALSE(tdn_gpu_program_set_livecoding_state(texture_id(), 0, 1));
    EXPECT_FALSE(tdn_gpu_program_set_livecoding_state(987654, 0, 1));
    // This call switches every stage at once, in contrast to the one above, which takes a stage
    // number.
    EXPECT_TRUE(tdn_gpu_program_enable_livecoding(id, true));
    for (const auto& s : r->stages) EXPECT_TRUE(s.live_coding.load());
    EXPECT_FALSE(r->live.load());  // the program flag is the scene build's
}

// ---- Script entries ----

TEST_F(GpuProgramApi, EntriesPassTheirArgumentsAsTheFunctionsTakeThem) {
    // The script entries are checked for what is particular to them: strings with zero bytes,
    // missing arguments, the values returned on failure, and the size of memory blocks.
    window();
    // The whole string, zero bytes included.
    EXPECT_EQ(eval("local m = string.char(3, 2, 35, 7, 0, 0, 1, 0) .. string.rep(string.char(0), 12) "
                   "return td_gpu_program.create_gl_spirv('s', m, m) ~= 0 and 1 or 0"),
              "1");
    u64 size = 0;
    int listed = 0;
    ASSERT_TRUE(TDN_C_GpuProgram_GetId_ByIndex(count() - 1, &listed));
    ASSERT_NE(core(listed)->get_data()->get_gl_spirv_binary(0, &size), nullptr);
    // Had the string been cut at its first zero byte, the size would be 4.
    EXPECT_EQ(size, 20u);

    const u64 before = count();
    // The file argument is missing, so the entry returns 0 and no program is registered.
    EXPECT_EQ(eval("return td_gpu_program.create_from_file_v3('n')"), "0");
    EXPECT_EQ(count(), before);
    // For an unknown program the entry returns -1, since 0 is a valid location.
    EXPECT_EQ(eval("return td_gpu_program.get_vertex_attrib_location(424242, 'pos')"), "-1");
    EXPECT_NE(eval("return td_gpu_program.create('v', 'p')"), "0");

    tdc::Journal::get().clear();
    EXPECT_EQ(
        tdn::test::run(lua(), "td_gpu_program.bind(0) td_gpu_program.bind2(0) td_gpu_program.unbind(0)"), "");
    EXPECT_NE(journal("renderer.set_current_gpu_program none"), -1);
    EXPECT_NE(journal("renderer.gpu_program_unbind none"), -1);
    // Three script calls must cause exactly three renderer calls, with nothing extra on the way.
    EXPECT_EQ(tdc::Journal::get().entries().size(), 3u);

    // A full userdata's block bounds the size that is read from it.
    tdc::Journal::get().clear();
    // io.stdout is a full userdata, so Lua knows the size of its block, and that block is far
    // smaller than the 100000 bytes asked for. The request is refused before anything is read.
    EXPECT_EQ(eval("local e = td_gpu_program.create_empty('e') "
                   "return td_gpu_program.add_shader_from_buffer(e, io.stdout, 100000, 0)"),
              "0");
    EXPECT_TRUE(traces.contains("td_gpu_program.add_shader_from_buffer: 100000 bytes from a block of"));
    EXPECT_EQ(journal("renderer.gpu_program_add_shader_from_buffer"), -1);

    // These names are aliases: both lead to the same function value, not to two functions that
    // behave alike.
    EXPECT_EQ(eval("return td_gpu_program.bind_ptr == td_gpu_program.activate_ptr and "
                   "td_gpu_program.unbind_ptr == td_gpu_program.deactivate_ptr"),
              "true");
}

// Scripts pass raw addresses here, so an entry has to check an address against known objects
// before it uses it. Good pointers, bad pointers and nil are tried in turn, with the journal
// emptied before the good and the bad group.
TEST_F(GpuProgramApi, PointerEntriesUseOnlyLiveProgramsAndListedRenderers) {
    window();
    const int id = make();
    tdc::GpuProgram* p = core(id);
    lua_State* L = lua();
    // Light userdata carries a bare address with no type or size, which is why the entry cannot
    // tell what it points to from the value alone.
    lua_pushlightuserdata(L, renderer());
    lua_setglobal(L, "R");
    lua_pushlightuserdata(L, p);
    lua_setglobal(L, "P");
    // A live object of the wrong type: the texture's core node.
    lua_pushlightuserdata(L, tdn::create_texture_record(&kernel())->core_node());
    lua_setglobal(L, "T");

    tdc::Journal::get().clear();
    // The empty string means that the script ran without a Lua error.
    EXPECT_EQ(
        tdn::test::run(L, "td_gpu_program.bind_ptr(R, P) td_gpu_program.run_compute_ptr(R, P, 2, 1, 1)"), "");
    EXPECT_NE(journal("renderer.set_current_gpu_program " + std::to_string(p->get_data()->get_id())), -1);
    EXPECT_NE(journal("renderer.gpu_program_run_compute"), -1);

    // A released program's address names nothing any more.
    auto released = std::make_unique<tdc::GpuProgram>();
    // The address is taken while the program is alive and the program is destroyed right after, so
    // the global K holds an address that is no longer valid.
    lua_pushlightuserdata(L, released.get());
    lua_setglobal(L, "K");
    released.reset();

    tdc::Journal::get().clear();
    // The four cases are a userdata that is not a program, a node of another type, the released
    // program, and a first argument that is not a renderer.
    const char* bad[] = {"td_gpu_program.bind_ptr(R, io.stdout)", "td_gpu_program.unbind_ptr(R, T)",
                         "td_gpu_program.activate_ptr(R, K)",
                         "td_gpu_program.run_compute_ptr(io.stdout, P, 1, 1, 1)"};
    for (const char* code : bad) {
        // Repeated failures of one call site are counted silently for a while, so the limiter is
        // reset to let each case trace its own line.
        tdn::failure_traces_reset();
        const int warnings = traces.count("td_gpu_program.");
        EXPECT_EQ(tdn::test::run(L, code), "") << code;
        // A bad pointer gives one warning and no Lua error, so a script goes on running after it.
        EXPECT_EQ(traces.count("td_gpu_program."), warnings + 1) << code;
    }
    // The journal was emptied after the valid calls, so finding nothing means that none of the bad
    // pointers reached the renderer.
    EXPECT_EQ(journal("renderer.set_current_gpu_program"), -1);
    EXPECT_EQ(journal("renderer.gpu_program_run_compute"), -1);

    // nil is treated as having nothing to do: no error, no warning, and no dispatch for a missing
    // program.
    const int quiet = traces.count("td_gpu_program.");
    EXPECT_EQ(tdn::test::run(L,
                             "td_gpu_program.bind_ptr(nil, nil) td_gpu_program.unbind_ptr(R, nil) "
                             "td_gpu_program.run_compute_ptr(R, nil, 1, 1, 1)"),
              "");
    EXPECT_EQ(traces.count("td_gpu_program."), quiet);
    EXPECT_EQ(journal("renderer.gpu_program_run_compute"), -1);
}

}  // namespace
