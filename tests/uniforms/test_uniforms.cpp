// Uniforms, uniform blocks and matrix uniforms on the recording renderer: the send-or-keep rule,
// refusals, the block queries and the program's GPU buffer, the matrices of cameras, objects and
// composed transforms, and the uniform entries of td_gpu_program.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/node_factories.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "lua-libs/script_state.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"
#include "tdc/camera.h"
#include "tdc/gpu_program.h"
#include "tdc/journal.h"
#include "tdc/texture.h"
#include "tdn/camera.h"
#include "tdn/gpu_program.h"
#include "tdn/object.h"

namespace {

using tdn::u32;

// Copies the sixteen floats in memory order; glm takes them as column after column, so expected
// matrices can be built with glm and compared as m[column][row].
glm::mat4 g(const tdc::mat4& m) { return glm::make_mat4(m.data()); }

// A uniform can be observed in two places: in the program's records when a setter keeps it, and in
// the journal when it reaches the renderer. The helpers below read those two places, and the tests
// tell "kept" from "sent" by which of them has the name.
class Uniforms : public gpu_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = add_journalled_null_window();
        ASSERT_TRUE(TDN_C_GpuProgram_Create(0, &id, "p", "vs", "ps", nullptr, nullptr, nullptr, nullptr));
        // The dynamic_cast gives null for a missing node as well as for one of another class. The
        // assertion then ends the set-up, and gtest skips the test body, which uses program
        // without checking it again.
        program = dynamic_cast<tdc::GpuProgram*>(w->node(static_cast<u32>(id), tdc::NODE_TYPE_GPU_PROGRAM));
        ASSERT_NE(program, nullptr);
        // Whatever creating the window and the program journalled is dropped, so a test counts
        // lines of its own calls.
        tdc::Journal::get().clear();
    }
    void TearDown() override {
        // The script state goes before the base class takes the engine down, since its library
        // functions call into that engine.
        script_.reset();
        EngineTest::TearDown();
    }

    tdc::NullRenderer* renderer() { return null_renderer(w); }
    // The journal lines that start with the text.
    static std::vector<std::string> lines(const std::string& prefix) {
        std::vector<std::string> out;
        // A search backwards from position 0 can match at the very start of the entry and nowhere
        // else, so a prefix that occurs further inside a line does not count.
        for (const auto& e : tdc::Journal::get().entries())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    // Builds the start of the journal line for a send of this uniform. The line carries the id of
    // the renderer's program data, which is not the node id the API entries take. The closing
    // space ends the name: without it, a search for "v" would also find a line for "vp".
    std::string sent(const char* name) {
        return "renderer.gpu_program_set_uniform " + std::to_string(program->get_data()->get_id()) + " " +
               name + " ";
    }
    // The value recorded under the name; none when there is none.
    const tdc::RecordedUniform* recorded(const std::string& name) {
        // The list goes into a member because the result points into it. The pointer holds until
        // the next call of recorded() replaces the list, so take what you need from one record
        // before asking for another.
        records_ = program->get_data()->recorded_uniforms();
        for (const auto& u : records_)
            if (u.name == name) return &u;
        return nullptr;
    }
    // The recorded 4x4 matrix of the name, as glm reads it; the identity with a failure for none.
    glm::mat4 recorded_mat4(const std::string& name) {
        const tdc::RecordedUniform* u = recorded(name);
        // Sixteen floats of four bytes make the 64. The expectation reports a mismatch but lets
        // the function go on, which is why the next line tests the size again before the bytes are
        // read as a matrix.
        EXPECT_TRUE(u && u->type == tdc::UNIFORM_TYPE_MAT4 && u->bytes.size() == 64) << name;
        if (!u || u->bytes.size() != 64) return glm::mat4(1.0f);
        return glm::make_mat4(reinterpret_cast<const float*>(u->bytes.data()));
    }
    // Compares element by element with an absolute tolerance of 0.0001, because the engine and glm
    // may round the same product differently. The message gives column and row of the element that
    // differs.
    static void expect_near(const glm::mat4& a, const glm::mat4& b, const std::string& what) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
    }

    // The camera stands off the origin, so its view matrix is not the identity and a product with
    // the view left out or in the wrong place gives different numbers.
    int camera() {
        int c = 0;
        EXPECT_TRUE(TDN_C_Camera_Create_Perspective(&c, 60.0f, 1.5f, 0.5f, 100.0f));
        EXPECT_TRUE(tdn_camera_set_position(c, 1.0f, 2.0f, 5.0f));
        return c;
    }
    tdc::Camera* camera_node(int c) {
        // The static_cast has no check of its own; it relies on the node type passed to the
        // lookup.
        return static_cast<tdc::Camera*>(w->node(static_cast<u32>(c), tdc::NODE_TYPE_CAMERA));
    }
    // Like the camera, the object is moved off the origin, to (3, -1, 2), so that its transform
    // has a visible effect in a product.
    int object() {
        int o = 0;
        EXPECT_TRUE(tdn_object_create(&o));
        EXPECT_TRUE(TDN_C_Object_Set_Position(o, 3.0f, -1.0f, 2.0f));
        return o;
    }
    tdc::Object* object_node(int o) {
        return static_cast<tdc::Object*>(w->node(static_cast<u32>(o), tdc::NODE_TYPE_OBJECT));
    }

    lua_State* lua() { return script_.get(); }
    // Gives the error text of the script, empty when it ran through, so comparing with "" is the
    // test for success. eval gives the returned value as text instead.
    std::string run(const std::string& code) { return script_.run(code); }
    std::string eval(const std::string& code) { return script_.eval(code); }
    // The program's node id as text, for splicing into script code.
    std::string p() const { return std::to_string(id); }

    tdn::Window3d* w = nullptr;
    int id = 0;
    tdc::GpuProgram* program = nullptr;
    // Backing store for the pointers that recorded() returns.
    std::vector<tdc::RecordedUniform> records_;
    tdn::test::ScriptState script_;
};

// ---- The send-or-keep rule ----

TEST_F(Uniforms, EachSetterKindSendsAtTheCallOrAtTheUpload) {
    struct Case {
        const char* kind;
        const char* name;
        std::function<bool()> set;
        // True when the setter itself must reach the renderer and leave no record; false when it
        // must leave a record and send nothing until the upload.
        bool at_call;
        const char* values;  // what the journal shows after the name
    };
    tdc::Renderer* r = w->renderer;
    // Three vec2 elements: the count given to the setter is in vectors, not floats, and the
    // journal shows it as 2x3, components by elements.
    float six[6] = {1, 2, 3, 4, 5, 6};
    const Case cases[] = {
        {"flag on", "a", [&] { return TDN_C_GpuProgram_Set_Uniform_4f(0, id, "a", 1, 2, 3, 4, true); }, true,
         "float 4x1 1 2 3 4"},
        {"flag off", "b", [&] { return TDN_C_GpuProgram_Set_Uniform_1i(0, id, "b", 7, false); }, false,
         "int 1x1 7"},
        {"always recording", "c", [&] { return tdn_gpu_program_set_uniform_2d(0, id, "c", 0.5, 0.25); },
         false, "double 2x1 0.5 0.25"},
        {"vec2 array", "d", [&] { return TDN_C_GpuProgram_Set_Uniform_2fv(0, id, "d", six, 3); }, false,
         "float 2x3 1 2 3 4 5 6"},
        {"_ptr", "e", [&] { return TDN_C_GpuProgram_Set_Uniform_1f_ptr(r, program, "e", 0.5f); }, true,
         "float 1x1 0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The journal is emptied before the setter and again before the upload, so a line found
        // afterwards can be put down to the one call in between.
        tdc::Journal::get().clear();
        EXPECT_TRUE(c.set());
        EXPECT_EQ(lines(sent(c.name)).size(), c.at_call ? 1u : 0u);
        // The record is the mirror image of the journal line: a value sent at the call is not kept
        // as well, or the upload below would send it a second time.
        EXPECT_EQ(recorded(c.name) != nullptr, !c.at_call);
        tdc::Journal::get().clear();
        EXPECT_TRUE(tdn_gpu_program_upload_uniforms(0, id));
        const auto uploaded = lines(sent(c.name));
        // Has to be an assertion, since uploaded[0] is read next and would be out of range in an
        // empty list.
        ASSERT_EQ(uploaded.size(), c.at_call ? 0u : 1u);
        if (!c.at_call) {
            EXPECT_EQ(uploaded[0], sent(c.name) + c.values);
        }
    }
    // A later value of a name replaces the earlier one.
    EXPECT_TRUE(TDN_C_GpuProgram_Set_Uniform_1i(0, id, "b", 9, false));
    // The name "b" held 7 from the table above. A single line with 9 after the bind shows that the
    // record was overwritten and not queued behind the old one, and that binding the uniforms
    // sends the records as the upload does.
    tdc::Journal::get().clear();
    EXPECT_TRUE(tdn_gpu_program_bind_uniforms(0, id));
    EXPECT_EQ(lines(sent("b")), std::vector<std::string>{sent("b") + "int 1x1 9"});
}

TEST_F(Uniforms, RefusalsGiveFalseWithTheFailureTrace) {
    int ints[2] = {1, 2};
    unsigned long long wide[1] = {5};
    // Puts a bare texture record into the window's registry, which gives it a node id that the
    // bindless setter can look up, without loading an image.
    const int texture = [&] {
        tdn::TextureRecord* t = tdn::create_texture_record(&kernel());
        tdn::scene_registry_add(w->registry.get(), t);
        return static_cast<int>(t->id);
    }();
    struct Case {
        const char* label;
        std::function<bool()> call;
        const char* trace;
    };
    // The cases cover the arguments separately: a null name, null values, a null program pointer,
    // a window that does not exist, and an existing id of the wrong node type. The last one uses
    // the program's own id where a texture is wanted, so the id is found but does not fit.
    const Case cases[] = {
        {"1iv null name", [&] { return TDN_C_GpuProgram_Set_Uniform_1iv(0, id, nullptr, ints, 2); },
         "no uniform name"},
        {"1iv null values", [&] { return TDN_C_GpuProgram_Set_Uniform_1iv(0, id, "a", nullptr, 2); },
         "no values"},
        {"4fv null values", [&] { return TDN_C_GpuProgram_Set_Uniform_4fv(0, id, "a", nullptr, 1); },
         "no values"},
        {"1ui64v null values", [&] { return tdn_gpu_program_set_uniform_1ui64v(0, id, "a", nullptr, 3); },
         "no values"},
        {"1ui64v null name", [&] { return tdn_gpu_program_set_uniform_1ui64v(0, id, nullptr, wide, 1); },
         "no uniform name"},
        {"1ui null name", [&] { return tdn_gpu_program_set_uniform_1ui(0, id, nullptr, 1); },
         "no uniform name"},
        {"subroutine null", [&] { return tdn_gpu_program_set_uniform_subroutine(0, id, 1, "u", nullptr); },
         "no subroutine name"},
        {"_ptr null program",
         [&] { return TDN_C_GpuProgram_Set_Uniform_4f_ptr(w->renderer, nullptr, "a", 0, 0, 0, 0); },
         "no program"},
        {"window 5", [&] { return TDN_C_GpuProgram_Set_Uniform_1f(5, id, "a", 1, true); }, "window"},
        {"bindless on a program id",
         [&] { return tdn_gpu_program_set_uniform_1ui64_bindless_texture(0, id, "t", id); },
         "tdn_gpu_program_set_uniform_1ui64_bindless_texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Several cases expect the same text, such as "no values". Repeated failures may be
        // counted instead of written, so the memory of earlier ones is cleared before each case.
        tdn::failure_traces_reset();
        gpu_test::Traces t;
        EXPECT_FALSE(c.call());
        EXPECT_TRUE(t.contains(c.trace)) << t.all();
    }
    // Checked once after the whole table: a refusal must leave neither a record nor a journal line
    // behind.
    EXPECT_TRUE(program->get_data()->recorded_uniforms().empty());
    EXPECT_TRUE(lines("renderer.gpu_program_set_uniform ").empty());
    // The bindless form records the texture's handle.
    auto* core = static_cast<tdc::Texture*>(w->node(static_cast<u32>(texture), tdc::NODE_TYPE_TEXTURE));
    ASSERT_NE(core, nullptr);
    // The handle needs more than 32 bits and its bytes all differ, so a cut to an int or swapped
    // halves would show in the comparison.
    core->get_data_ptr()->set_bindless_handle(0x1122334455667788ull);
    EXPECT_TRUE(tdn_gpu_program_set_uniform_1ui64_bindless_texture(0, id, "t", texture));
    const tdc::RecordedUniform* u = recorded("t");
    ASSERT_NE(u, nullptr);
    tdn::u64 handle = 0;
    // The record holds plain bytes, so the eight of the handle are copied into an integer instead
    // of being read through a cast pointer.
    std::memcpy(&handle, u->bytes.data(), 8);
    EXPECT_EQ(handle, 0x1122334455667788ull);
}

// The recording renderer's program has the uniforms its stage texts name; a setter of any other
// name warns once, naming the program and the uniform, and its repeats within the second only
// count, so a FRAME script setting it every frame is told once.
TEST_F(Uniforms, NamesTheProgramLacksAreWarnedAboutOnceWhileRepeated) {
    int d = 0;
    // The two stage texts declare m, v, f, i, u and x between them, so a name counts as present
    // whichever stage declares it. "gone", "first", "second" and "absent" appear in neither.
    ASSERT_TRUE(TDN_C_GpuProgram_Create(0, &d, "declares", "uniform mat4 m; uniform vec4 v[2];",
                                        "uniform float f; uniform int i; uniform uint u; uniform double x;",
                                        nullptr, nullptr, nullptr, nullptr));
    const std::string q = std::to_string(d);
    auto* declaring =
        dynamic_cast<tdc::GpuProgram*>(w->node(static_cast<u32>(d), tdc::NODE_TYPE_GPU_PROGRAM));
    ASSERT_NE(declaring, nullptr);
    const std::string sent_gone =
        "renderer.gpu_program_set_uniform " + std::to_string(declaring->get_data()->get_id()) + " gone ";
    // Reads the records of this test's own program; recorded() would look at the fixture's.
    const auto kept_gone = [&] {
        for (const auto& u : declaring->get_data()->recorded_uniforms())
            if (u.name == "gone") return true;
        return false;
    };
    // Each entry called with a name the program has, then with one it lacks.
    const char* calls[] = {
        "uniform1f(P, N, 1)",
        "uniform2f(P, N, 1, 2)",
        "uniform3f(P, N, 1, 2, 3)",
        "uniform4f(P, N, 1, 2, 3, 4)",
        "uniform1i(P, N, 1)",
        "uniform2i(P, N, 1, 2)",
        "uniform3i(P, N, 1, 2, 3)",
        "uniform4i(P, N, 1, 2, 3, 4)",
        "uniform1ui(P, N, 1)",
        "uniform4ui(P, N, 1, 2, 3, 4)",
        "uniform1d(P, N, 1)",
        "uniform4d(P, N, 1, 2, 3, 4)",
        "uniform1ui64(P, N, 1)",
        "uniform1iv(P, N, 1, {1})",
        "uniform4fv(P, N, 1, {{x = 1}})",
        "uniform1ui64v(P, N, 1, {1})",
        "gpu_uniform1f(P, N, 1)",
        "gpu_uniform2f(P, N, 1, 2)",
        "gpu_uniform3f(P, N, 1, 2, 3)",
        "gpu_uniform4f(P, N, 1, 2, 3, 4)",
        "gpu_uniform1i(P, N, 1)",
        "gpu_uniform4i(P, N, 1, 2, 3, 4)",
        "uniform_3x3f(P, N)",
        "uniform_4x4f(P, N)",
        "gpu_uniform_3x3f(P, N)",
        "gpu_uniform_4x4f(P, N)",
        "uniform_transform_matrix_v1(P, N, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0)",
        "gpu_uniform_transform_matrix_v2(P, N, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0)",
    };
    // P stays set for the whole test as a script global, while N is set anew for each run, so one
    // call text serves for present and missing names alike.
    ASSERT_EQ(run("P = " + q), "");
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        tdn::failure_traces_reset();
        gpu_test::Traces t;
        // Names as GL takes them: an element of an array, an array whole.
        for (const char* name : {"'f'", "'v'", "'v[1]'", "'m'"})
            ASSERT_EQ(run(std::string("N = ") + name + " for n = 1, 3 do td_gpu_program." + call + " end"),
                      "");
        // The four names are combined with all the calls, so uniform1f is also tried on the mat4
        // 'm' and uniform_4x4f on the float 'f'. None of these may warn: the check is about the
        // name and not about the type.
        EXPECT_EQ(t.count("has no uniform"), 0) << t.all();
        // A name it lacks, set as a FRAME script would, frame after frame.
        ASSERT_EQ(run(std::string("N = 'gone' for n = 1, 100 do td_gpu_program.") + call + " end"), "");
        // A hundred calls and one warning. The following line looks for the full text, so the one
        // warning must also name the right program and uniform.
        EXPECT_EQ(t.count("has no uniform"), 1) << t.all();
        EXPECT_EQ(t.count("program " + q + " has no uniform gone that it reads"), 1) << t.all();
        // The value is kept all the same, for a build that has the name.
        EXPECT_TRUE(kept_gone() || !lines(sent_gone).empty()) << "nothing kept or sent";
    }
    // Two names lacking at one call site: each has its own warning, and neither floods.
    tdn::failure_traces_reset();
    // A fresh capture, after a reset, for the rest of the test; the counts below therefore add up
    // over the scripts that follow.
    gpu_test::Traces t;
    ASSERT_EQ(run("for n = 1, 100 do td_gpu_program.uniform1f(P, 'first', n) td_gpu_program.uniform1f(P, "
                  "'second', n) end"),
              "");
    EXPECT_EQ(t.count("uniform first"), 1) << t.all();
    EXPECT_EQ(t.count("uniform second"), 1) << t.all();
    // Counts the warnings of this entry for this program whatever the uniform: one for 'first' and
    // one for 'second' make 2, although the script made 200 calls.
    EXPECT_EQ(t.count("TDN_C_GpuProgram_Set_Uniform_1f: program " + q), 2) << t.all();
    // The pointer forms name the program by its id too.
    lua_pushlightuserdata(lua(), w->renderer);
    lua_setglobal(lua(), "R");
    lua_pushlightuserdata(lua(), w->node(static_cast<u32>(d), tdc::NODE_TYPE_GPU_PROGRAM));
    lua_setglobal(lua(), "PTR");
    ASSERT_EQ(run("for n = 1, 10 do td_gpu_program.uniform4f_ptr(R, PTR, 'absent', 1, 2, 3, 4) end"), "");
    EXPECT_EQ(t.count("program " + q + " has no uniform absent"), 1) << t.all();
    // A program without stage texts: the renderer cannot tell, so nothing is said.
    int bare = 0;
    // With no text to search, an unknown name cannot be told from a known one, so the setter
    // succeeds without a warning.
    ASSERT_TRUE(tdn_gpu_program_create_empty(0, &bare, "bare"));
    EXPECT_TRUE(TDN_C_GpuProgram_Set_Uniform_1f(0, bare, "anything", 1, true));
    EXPECT_FALSE(t.contains("uniform anything"));
}

// ---- Blocks and the program's GPU buffer ----

TEST_F(Uniforms, BlockQueriesWriteOnlyAfterTheLookups) {
    // An arbitrary start value that none of the queries would write, so an output left alone can
    // be told from one that was written.
    unsigned int index = 77;
    EXPECT_FALSE(tdn_gpu_program_get_interface_block_index(0, id, "GL_UNIFORM_BLOCK", nullptr, &index));
    EXPECT_FALSE(tdn_gpu_program_get_interface_block_index(0, id + 1000, "GL_UNIFORM_BLOCK", "b", &index));
    EXPECT_EQ(index, 77u);
    // An unknown interface name is not a failed lookup: the program was found, so the call
    // succeeds and writes 0xFFFFFFFF, the value GL uses for an invalid index.
    EXPECT_TRUE(tdn_gpu_program_get_interface_block_index(0, id, "GL_NO_SUCH", "b", &index));
    EXPECT_EQ(index, 0xFFFFFFFFu);
    unsigned long long size = 5;
    EXPECT_FALSE(tdn_gpu_program_get_uniform_block_size(0, id + 1000, nullptr, 0, &size));
    EXPECT_EQ(size, 5u);
    // The null block name is accepted here because the index 0 picks the block. The 64 bytes
    // reported are the size that limits the buffer writes in the next test.
    EXPECT_TRUE(tdn_gpu_program_get_uniform_block_size(0, id, nullptr, 0, &size));
    EXPECT_EQ(size, 64u);
    int o = -1;
    // One null output pointer refuses the whole call, and the other output keeps its -1.
    EXPECT_FALSE(tdn_gpu_program_get_uniform_size_and_offset(0, id, "m", nullptr, &o));
    EXPECT_EQ(o, -1);
}

TEST_F(Uniforms, GpuBufferSettersRefuseWritesPastTheBlock) {
    struct Case {
        unsigned long long offset;
        bool ok;
    };
    // A vec4 takes 16 bytes of the 64 byte block: 48 + 16 = 64 just fits and 49 + 16 = 65 does
    // not. The largest offset guards against overflow: added to 16 it wraps round to 15, so a
    // check that simply adds would let it through.
    const Case cases[] = {{0, true}, {48, true}, {49, false}, {64, false}, {~0ull, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(tdn_gpu_program_gpu_buffer_set_uniform_4f(0, id, c.offset, 1, 2, 3, 4), c.ok);
    }
    // The same limit for four byte values: 60 + 4 = 64 fits and 61 + 4 = 65 does not.
    EXPECT_TRUE(tdn_gpu_program_gpu_buffer_set_uniform_1i(0, id, 60, 3));
    EXPECT_FALSE(tdn_gpu_program_gpu_buffer_set_uniform_1f(0, id, 61, 3));
    // All the writes above share one buffer of the block's size; a second create line would mean
    // that a setter had made its own.
    EXPECT_EQ(lines("renderer.buffer_create uniform 4 64").size(), 1u);
    tdc::Journal::get().clear();
    // Activating the program has to bind that buffer too, exactly once, or the shader would not
    // see the values written into it.
    EXPECT_TRUE(TDN_C_GpuProgram_Activate(0, id));
    EXPECT_EQ(lines("renderer.buffer_bind_base").size(), 1u);
}

// ---- Matrices ----

TEST_F(Uniforms, KeywordsChooseByTheirFirstMatchingWord) {
    const int c = camera(), o = object();
    tdc::Camera* cam = camera_node(c);
    const glm::mat4 P = g(cam->get_projection_matrix()), V = g(cam->get_view_matrix());
    struct Case {
        const char* keyword;
        int node;
        bool ok;
        // Separate from ok because a call can succeed and still set nothing, as "camera other"
        // does: the node is a camera, but no matrix word follows.
        bool sets;
        glm::mat4 expected;
    };
    // Words are found anywhere in the keyword, and the order of the tests decides, not the place
    // in the text. The first case holds both inv_view and view_projection and gives P * V, so
    // view_projection is tried earlier. Likewise inv_projection contains projection, so the longer
    // word must be tried first. "object camera" counts as a camera keyword, and the object's id
    // then fails the camera lookup.
    const Case cases[] = {
        {"camera inv_view view_projection", c, true, true, P * V},
        {"camera_inv_view", c, true, true, glm::inverse(V)},
        {"camera projection", c, true, true, P},
        {"camera inv_projection", c, true, true, glm::inverse(P)},
        {"camera other", c, true, false, {}},
        {"object camera", o, false, false, {}},
        {"object global_transform", o, true, true, g(object_node(o)->get_absolute_transform())},
        {"neither", 987654, true, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keyword);
        tdn::failure_traces_reset();
        gpu_test::Traces t;
        // The keyword doubles as the uniform name, which gives every case a record of its own. The
        // last argument keeps the value instead of sending it, so the matrix can be read back.
        EXPECT_EQ(tdn_gpu_program_set_uniform_matrix(0, id, k.node, k.keyword, k.keyword, false), k.ok);
        EXPECT_EQ(recorded(k.keyword) != nullptr, k.sets);
        if (k.sets) expect_near(recorded_mat4(k.keyword), k.expected, k.keyword);
        // The id belongs to no node. An empty trace shows that a keyword with neither word returns
        // before the lookup, which would have reported it.
        if (k.node == 987654) {
            EXPECT_EQ(t.all(), "");  // the node is not looked up
        }
    }
}

TEST_F(Uniforms, ProductsOfCamerasAndObjects) {
    const int c = camera(), o = object();
    const glm::mat4 P = g(camera_node(c)->get_projection_matrix()), V = g(camera_node(c)->get_view_matrix()),
                    M = g(object_node(o)->get_absolute_transform());
    // One call sets two uniforms from the same lookups: the full product, and the view times the
    // object's transform alone.
    EXPECT_TRUE(tdn_gpu_program_set_uniform_modelviewproj_matrices(0, id, c, o, "mvp", "mv", false));
    expect_near(recorded_mat4("mvp"), P * (V * M), "mvp");
    expect_near(recorded_mat4("mv"), V * M, "mv");
    // An empty name and a null name both mean that the matrix is not wanted; the third is still
    // set, and no record with an empty name appears.
    EXPECT_TRUE(tdn_gpu_program_set_uniform_camera_matrices(0, id, c, "", nullptr, "vp", false));
    expect_near(recorded_mat4("vp"), P * V, "vp");
    EXPECT_EQ(recorded(""), nullptr);
    // Failed lookups come first: nothing of the call is set.
    EXPECT_FALSE(
        tdn_gpu_program_set_uniform_modelviewproj_matrices(0, id, c, c + 5000, "mvp2", "mv2", false));
    EXPECT_EQ(recorded("mvp2"), nullptr);
    // An object's id where the camera belongs: found, but of the wrong type, so the call is
    // refused.
    EXPECT_FALSE(tdn_gpu_program_set_uniform_camera_matrices_v2(0, id, o, "v", "iv", "p", "ip", false));
    EXPECT_EQ(recorded("v"), nullptr);

    // The update forms send at once: a null view name skips the projection too, an empty one not.
    tdc::Journal::get().clear();
    EXPECT_TRUE(TDN_C_GpuProgram_Update_Model_View_Proj_Matrices(0, id, c, nullptr, "proj1", o, "model"));
    // With no object name the object id 0 does no harm, since no object is needed.
    EXPECT_TRUE(TDN_C_GpuProgram_Update_Model_View_Proj_Matrices(0, id, c, "", "proj2", 0, nullptr));
    EXPECT_TRUE(lines(sent("proj1")).empty());
    EXPECT_EQ(lines(sent("proj2")).size(), 1u);
    // The first call above passed a null view name, yet its object matrix was sent: the camera
    // part and the object part are decided separately.
    EXPECT_EQ(lines(sent("model")).size(), 1u);
    // P·V for a null object in the pointer form; the record then shows what was sent.
    EXPECT_TRUE(TDN_C_GpuProgram_Update_MVP_Matrix_ptr(w->renderer, program, "pv", camera_node(c), nullptr));
    EXPECT_EQ(lines(sent("pv")).size(), 1u);
    // A null object stands for no transform, but there is no such reading for a null camera, so
    // that is refused.
    EXPECT_FALSE(TDN_C_GpuProgram_Update_MVP_Matrix_ptr(w->renderer, program, "pv", nullptr, nullptr));
}

TEST_F(Uniforms, ComposedTransformsByOrder) {
    // The scale differs per axis on purpose. A uniform scale commutes with a rotation, and T * R *
    // S and T * S * R would then be equal.
    float position[3] = {1, 2, 3}, angles[3] = {0.3f, -0.2f, 0.7f}, scale[3] = {2, 3, 4};
    // Laid out as x, y, z, w, whereas glm's constructor takes w first, hence 0.9 in front where Rq
    // is built. Its squared length is 0.95 and not 1, so the expected matrix holds only if the
    // entry normalizes the quaternion.
    float rotation[4] = {0.2f, 0.3f, -0.1f, 0.9f};
    const glm::mat4 T = glm::translate(glm::mat4(1), glm::vec3(1, 2, 3)),
                    S = glm::scale(glm::mat4(1), glm::vec3(2, 3, 4));
    tdc::quat e;
    // The angles are turned into a quaternion by the engine's own from_euler, so this test checks
    // the order of the factors and not the Euler convention.
    e.from_euler(0.3f, -0.2f, 0.7f);
    const glm::mat4 Re = glm::mat4_cast(glm::normalize(glm::quat(e.w, e.x, e.y, e.z)));
    const glm::mat4 Rq = glm::mat4_cast(glm::normalize(glm::quat(0.9f, 0.2f, 0.3f, -0.1f)));
    for (int quaternion = 0; quaternion < 2; ++quaternion) {
        const glm::mat4& R = quaternion ? Rq : Re;
        // Indexed by the order argument. The fifth entry stands for an order outside 0 to 3, which
        // gives the identity and still succeeds.
        const glm::mat4 expected[] = {T * R * S, R * T * S, T * S * R, R * S * T, glm::mat4(1)};
        for (int order = 0; order < 5; ++order) {
            // The two digits are the rotation form and the order: t13 is the quaternion form with
            // order 3, R * S * T.
            const std::string name = "t" + std::to_string(quaternion) + std::to_string(order);
            SCOPED_TRACE(name);
            EXPECT_TRUE(quaternion ? tdn_gpu_program_set_uniform_transform_matrix_v2(
                                         0, id, name.c_str(), position, rotation, scale, order, false)
                                   : tdn_gpu_program_set_uniform_transform_matrix_v1(
                                         0, id, name.c_str(), position, angles, scale, order, false));
            expect_near(recorded_mat4(name), expected[order], name);
        }
    }
    EXPECT_FALSE(
        tdn_gpu_program_set_uniform_transform_matrix_v1(0, id, "x", position, nullptr, scale, 0, false));
    float m[16] = {};
    // This entry returns true even for an id without a program, so its result does not tell
    // whether anything was set; a null matrix is what makes it false.
    EXPECT_TRUE(tdn_gpu_program_set_uniform_4x4_matrix(0, id + 1000, "m", m, false));
    EXPECT_FALSE(tdn_gpu_program_set_uniform_4x4_matrix(0, id, "m", nullptr, false));
}

TEST_F(Uniforms, ShadowTextureMatrix) {
    const int shadow = camera(), view = camera();
    // Moved away from the shadow camera. With equal views the inverse view would cancel against
    // the shadow view and leave just the projection.
    ASSERT_TRUE(tdn_camera_set_position(view, -3.0f, 1.0f, 4.0f));
    // Maps clip coordinates from -1..1 to the 0..1 of a texture: halved and then shifted by a
    // half, -1 becomes 0 and 1 becomes 1. The scale has to act first, so it stands on the right.
    const glm::mat4 B =
        glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    const glm::mat4 PV =
        g(camera_node(shadow)->get_projection_matrix()) * g(camera_node(shadow)->get_view_matrix());
    EXPECT_TRUE(tdn_gpu_program_shadow_mapping_set_texture_matrix(0, 0, shadow, id, "plain"));
    expect_near(recorded_mat4("plain"), B * PV, "without a view camera");
    EXPECT_TRUE(tdn_gpu_program_shadow_mapping_set_texture_matrix(0, view, shadow, id, "viewed"));
    // With a view camera the matrix starts from positions in that camera's space, so the inverse
    // view first brings them back to the world and the shadow camera takes over from there.
    expect_near(recorded_mat4("viewed"), B * PV * glm::inverse(g(camera_node(view)->get_view_matrix())),
                "with a view camera");
    // A missing program still gives true here, while the program's id in the place of the shadow
    // camera gives false.
    EXPECT_TRUE(tdn_gpu_program_shadow_mapping_set_texture_matrix(0, view, shadow, id + 1000, "none"));
    EXPECT_FALSE(tdn_gpu_program_shadow_mapping_set_texture_matrix(0, view, id, id, "bad"));
}

// ---- td_gpu_program ----

TEST_F(Uniforms, ScriptEntriesConvertAndWalkTheirTables) {
    struct Case {
        const char* code;
        const char* name;
        const char* journal;  // after the name, at the upload
    };
    // For 2.5 the signed form gives 0, because the number is no integer, while the unsigned form
    // cuts it to 2. In the vec2 table the 5 is no table and is passed over without using up an
    // element, so {x = 3} becomes the second vector, its missing y read as 0. A list shorter than
    // its count is filled with zeros.
    const Case cases[] = {
        {"uniform1i(P, 'i', 2.5)", "i", "int 1x1 0"},
        {"uniform1ui(P, 'u', 2.5)", "u", "uint 1x1 2"},
        {"uniform2fv(P, 'v', 2, {{x = 1, y = 2}, 5, {x = 3}})", "v", "float 2x2 1 2 3 0"},
        {"uniform1iv(P, 'a', 4, {7, 8})", "a", "int 1x4 7 8 0 0"},
        {"uniform1ui64v(P, 'w', 1, {2^40})", "w", "uint64 1x1 1099511627776"},
        {"uniform4f_array(P, 'f4', 1, 2, 3, 4)", "f4", "float 4x1 1 2 3 4"},
        {"uniform_4d(P, 'd4', 1, 2, 3, 4)", "d4", "double 4x1 1 2 3 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string code = std::string("td_gpu_program.") + c.code;
        // Puts the program's id in the place of the P after the bracket.
        code.replace(code.find("(P"), 2, "(" + p());
        EXPECT_EQ(run(code), "");
        tdc::Journal::get().clear();
        EXPECT_EQ(run("td_gpu_program.upload_uniforms(" + p() + ")"), "");
        EXPECT_EQ(lines(sent(c.name)), std::vector<std::string>{sent(c.name) + c.journal});
    }
    // A string for the table raises the type error before anything is read; counts of 0 or past the
    // limit set nothing (the latter with a warning).
    EXPECT_NE(run("td_gpu_program.uniform1fv(" + p() + ", 's', 1, 'table')").find("table expected"),
              std::string::npos);
    EXPECT_EQ(recorded("s"), nullptr);
    tdn::failure_traces_reset();
    gpu_test::Traces t;
    EXPECT_EQ(run("td_gpu_program.uniform3fv(" + p() + ", 'big', 2^40, {})"), "");
    EXPECT_EQ(run("td_gpu_program.uniform1iv(" + p() + ", 'zero', 0, {1})"), "");
    EXPECT_EQ(recorded("big"), nullptr);
    EXPECT_EQ(recorded("zero"), nullptr);
    EXPECT_TRUE(t.contains("td_gpu_program.uniform3fv")) << t.all();
    // Getters push their defaults on failure.
    EXPECT_EQ(eval("return td_gpu_program.get_interface_block_index(" + p() + ", 'GL_UNIFORM_BLOCK')"),
              "4294967295");
    // No program has the id 0, so the lookup fails and the script still receives two numbers
    // instead of nil.
    EXPECT_EQ(eval("local s, o = td_gpu_program.get_uniform_size_and_offset(0, 'm') return s .. ',' .. o"),
              "0,0");
    EXPECT_EQ(eval("return td_gpu_program.get_uniform_block_size(" + p() + ", 0)"), "64");
    // gpu_ entries send at once.
    tdc::Journal::get().clear();
    EXPECT_EQ(run("td_gpu_program.gpu_uniform4f(" + p() + ", 'g', 1, 2, 3, 4)"), "");
    EXPECT_EQ(lines(sent("g")).size(), 1u);
}

TEST_F(Uniforms, PointerEntriesTakeOnlyLiveNodesOfTheirKind) {
    const int c = camera(), o = object();
    lua_State* L = lua();
    // Light userdata carries an address and no type, so the entries have to judge the pointer by
    // comparing it with the nodes they know.
    auto set_pointer = [&](const char* global, void* address) {
        lua_pushlightuserdata(L, address);
        lua_setglobal(L, global);
    };
    set_pointer("R", w->renderer);
    set_pointer("PROG", program);
    set_pointer("CAM", camera_node(c));
    set_pointer("OBJ", object_node(o));
    tdc::Texture texture;
    set_pointer("TEX", &texture);
    tdc::Journal::get().clear();
    // One line per name is expected from these four calls; update_mvp_matrix_ptr appears twice
    // because a nil object is allowed.
    EXPECT_EQ(run("td_gpu_program.uniform4f_ptr(R, PROG, 'live', 1, 2, 3, 4)"
                  " td_gpu_program.update_mvp_matrix_ptr(R, PROG, 'mvp', CAM, OBJ)"
                  " td_gpu_program.update_mvp_matrix_ptr(R, PROG, 'pv', CAM, nil)"
                  " td_gpu_program.update_modelviewproj_matrices_ptr(R, PROG, CAM, 'v', 'p', OBJ, 'm')"),
              "");
    for (const char* name : {"live", "mvp", "pv", "v", "p", "m"})
        EXPECT_EQ(lines(sent(name)).size(), 1u) << name;

    // A killed program's address, then pointers of the wrong kind.
    {
        // The program dies at the closing brace and its address stays in the script global. The
        // entry must reject it without reading through it, as the memory no longer holds an
        // object.
        tdc::GpuProgram killed;
        set_pointer("KILLED", &killed);
    }
    // The first is a full userdata of another library, the next two are addresses of real engine
    // objects of another kind, and the last is the dead program.
    const char* wrong[] = {
        "td_gpu_program.uniform1f_ptr(R, io.stdout, 'x', 1)",
        "td_gpu_program.uniform2f_ptr(R, TEX, 'x', 1, 2)",
        "td_gpu_program.update_mvp_matrix_ptr(R, PROG, 'x', OBJ, nil)",
        "td_gpu_program.uniform1i_ptr(R, KILLED, 'x', 1)",
    };
    for (const char* code : wrong) {
        SCOPED_TRACE(code);
        tdn::failure_traces_reset();
        gpu_test::Traces t;
        tdc::Journal::get().clear();
        // A bad pointer is reported in a trace and the script carries on; no Lua error is raised.
        EXPECT_EQ(run(code), "");
        EXPECT_TRUE(lines("renderer.gpu_program_set_uniform").empty());
        EXPECT_EQ(t.count("is no live node"), 1) << t.all();
    }
}

TEST_F(Uniforms, TheLibraryHoldsItsEntriesAndSharedPairs) {
    // With a null prefix the library registers under tdn_gpu_program, and its contents must be the
    // same as under td_.
    for (const char* prefix : {"td_", static_cast<const char*>(nullptr)}) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        // The open call leaves the library table on the stack, and the next line takes it off as
        // the global lib, so the pairs below are looked up without regard to the prefix.
        ASSERT_TRUE(luaopen_td_gpu_program(L, prefix));
        lua_setglobal(L, "lib");
        const std::string name = prefix ? "td_gpu_program" : "tdn_gpu_program";
        EXPECT_EQ(tdn::test::eval(L, "local n = 0 for _ in pairs(" + name + ") do n = n + 1 end return n"),
                  "132");
        // The two names of a pair must hold the very same function: Lua compares functions by
        // identity, so a second function that merely behaves alike would fail.
        const char* pairs[][2] = {{"uniform1d", "uniform_1d"},
                                  {"uniform2d", "uniform_2d"},
                                  {"uniform3d", "uniform_3d"},
                                  {"uniform4d", "uniform_4d"},
                                  {"uniform1ui64v", "uniform_1ui64v"},
                                  {"uniform1ui64", "uniform_1ui64"},
                                  {"set_uniform_subroutine", "uniform_subroutine"},
                                  {"bind_ptr", "activate_ptr"},
                                  {"unbind_ptr", "deactivate_ptr"}};
        for (const auto& pr : pairs)
            EXPECT_EQ(tdn::test::eval(L, "return lib." + std::string(pr[0]) + " == lib." + pr[1]), "true")
                << pr[0];
        lua_close(L);
    }
    const tdn::lua::LibCopy copy = tdn::lua::lib_copy("gpu_program");
    // One more than the 132 keys counted above: the list also holds the marker _stop_dump_ at
    // index 117. Adding or removing an entry changes both counts, and the index too if it comes
    // before the marker.
    ASSERT_EQ(copy.count, 133u);
    EXPECT_STREQ(copy.entries[117].name, "_stop_dump_");
    // Entries after the marker stay callable.
    EXPECT_EQ(run("td_gpu_program.update_mvp_matrix(" + p() + ", 'n', 0, 0)"), "");
}

}  // namespace
