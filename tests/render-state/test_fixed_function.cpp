// Fixed-function matrices and shadow-map passes on the recording renderer: which matrices reach the
// renderer for each camera and object case, the calling thread's window, the light pass's lookups,
// and bad input.

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "engine/node_factories.h"
#include "engine/registry_records.h"
#include "fakes/captured_traces.h"
#include "render_state_fixture.h"
#include "tdc/camera.h"
#include "tdc/gpu_program.h"
#include "tdn/fixed_function.h"

namespace {

using render_state_test::Calls;
using render_state_test::RenderStateTest;
using Matrix = std::array<float, 16>;

// Copies the elements into a std::array, which compares by value and can sit in the optionals of
// the recorded matrices.
Matrix values(const tdc::mat4& m) {
    Matrix out;
    for (int i = 0; i < 16; ++i) out[i] = m.m[i];
    return out;
}

// Gives each element its own value, so a swapped, transposed or partly copied matrix compares
// unequal. numbered(1) holds 1 to 16 and numbered(-3) holds -3 to 12, so projection and view
// cannot be mistaken for each other.
tdc::mat4 numbered(float first) {
    tdc::mat4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = first + static_cast<float>(i);
    return m;
}

// Prepares one window on the recording renderer and a camera, an object and a mesh, known by their
// ids as well as by their nodes. Tests call an entry, read the journal with calls() and look at
// the matrices the recorder kept.
class FixedFunctionTest : public RenderStateTest {
protected:
    void SetUp() override {
        RenderStateTest::SetUp();
        w = add_window();
        tdn::RegistryRecord* c = tdn::create_camera_record(kernel());
        camera_id = id_of(c);
        camera = static_cast<tdc::Camera*>(c->core_node());
        camera->set_projection_matrix(numbered(1));
        camera->set_view_matrix(numbered(-3));
        tdn::RegistryRecord* o = tdn::create_object_record(kernel());
        object_id = id_of(o);
        object = static_cast<tdc::Object*>(o->core_node());
        // A position off the origin keeps the object's transform from being the identity, so
        // leaving it out of a product shows.
        object->set_position(1, 2, 3);
        mesh_id = id_of(tdn::create_mesh_record(kernel()));
        // Drops what the preparation journalled, so that a test's first calls() holds only its own
        // calls.
        calls();
    }
    // The matrices of the latest load only; a later load replaces them, so tests read them after
    // each call.
    tdc::NullRenderer::FixedFunctionMatrices loaded() { return recorder(w)->last_fixed_function_matrices(); }

    tdn::Window3d* w = nullptr;
    int camera_id = 0, object_id = 0, mesh_id = 0;
    tdc::Camera* camera = nullptr;
    tdc::Object* object = nullptr;
};

TEST_F(FixedFunctionTest, EachCameraAndObjectCaseLoadsItsMatrices) {
    const Matrix projection = values(camera->get_projection_matrix());
    const Matrix view = values(camera->get_view_matrix());
    const Matrix transform = values(object->get_absolute_transform());
    const Matrix modelview = values(camera->get_view_matrix() * object->get_absolute_transform());
    struct Case {
        const char* what;
        int camera;
        bool projection, view;
        int object;
        // An empty optional means that this matrix is not handed to the renderer at all, which is
        // different from handing it an identity.
        std::optional<Matrix> p, mv;
    };
    // The modelview is built from what is found: the view, the object's transform, or view *
    // transform in that order. A mesh id is no camera, so both camera matrices drop out and the
    // transform remains. A camera does pass as the object, because only its transform is needed.
    const Case cases[] = {
        {"camera and view, no object", camera_id, true, true, 0, projection, view},
        {"view only", camera_id, false, true, 0, std::nullopt, view},
        {"object without the view", camera_id, true, false, object_id, projection, transform},
        {"view times the object's transform", camera_id, true, true, object_id, projection, modelview},
        {"a mesh id as camera", mesh_id, true, true, object_id, std::nullopt, transform},
        {"nothing", 0, true, true, 0, std::nullopt, std::nullopt},
        {"a camera as object", camera_id, false, false, camera_id, std::nullopt,
         values(camera->get_absolute_transform())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tdn_renderer_update_fixed_mvp_matrices(7, c.camera, c.projection, c.view, c.object));
        // The renderer is called once in each case, also in the one where there is no matrix to
        // load.
        EXPECT_EQ(calls().size(), 1u);
        EXPECT_EQ(loaded().projection, c.p);
        EXPECT_EQ(loaded().modelview, c.mv);
    }
    // Scripts load both matrices; the `_ptr` entry takes the nodes themselves.
    set_pointer("R", w->renderer);
    set_pointer("C", camera);
    set_pointer("O", object);
    EXPECT_EQ(run("td_renderer.update_fixed_mvp_matrices(" + std::to_string(camera_id) + ", " +
                  std::to_string(object_id) + ")"),
              "");
    EXPECT_EQ(loaded().modelview, modelview);
    // A nil object leaves the view alone as the modelview.
    EXPECT_EQ(run("td_renderer.update_fixed_mvp_matrices_ptr(R, C, nil)"), "");
    EXPECT_EQ(loaded().projection, projection);
    EXPECT_EQ(loaded().modelview, view);
    // A null camera is allowed and just leaves its matrices out, while a null renderer, two checks
    // below, makes the call fail.
    EXPECT_TRUE(tdn_renderer_update_fixed_mvp_matrices_ptr(w->renderer, nullptr, true, true, object));
    EXPECT_EQ(loaded().projection, std::nullopt);
    EXPECT_EQ(loaded().modelview, transform);
    EXPECT_FALSE(tdn_renderer_update_fixed_mvp_matrices_ptr(nullptr, camera, true, true, object));
}

TEST_F(FixedFunctionTest, MatricesGoToTheCallingThreadsWindowOnly) {
    // A thread that created no window has none, also while exactly one window exists.
    bool answer = true;
    // `answer` starts as true, so the false checked below can only come from the call. The join
    // before the check makes the read safe from a race with the thread.
    std::thread other([&] { answer = tdn_renderer_update_fixed_mvp_matrices(0, camera_id, true, true, 0); });
    other.join();
    EXPECT_FALSE(answer);
    EXPECT_EQ(calls(), Calls{});
    // Window 7 names nothing; the calling thread's window is taken all the same.
    EXPECT_TRUE(tdn_renderer_update_fixed_mvp_matrices(7, camera_id, true, true, 0));
    EXPECT_EQ(calls(), Calls{"load_fixed_function_matrices pmv"});
}

TEST_F(FixedFunctionTest, TheLightPassLooksUpItsTargetCameraAndProgram) {
    tdc::RenderTarget* target = recorder(w)->add_render_target(8, 8, 0);
    tdn::GpuProgramRecord* program = tdn::create_gpu_program_record(kernel());
    refresh(w);
    auto* data = static_cast<tdc::GpuProgram*>(program->core_node())->get_data();
    const std::string t = std::to_string(target->id);
    struct Case {
        int target, camera, program;
        std::string expected;
    };
    // An id that names nothing, or a node of the wrong type, does not stop the pass: the renderer
    // still gets the call, with "none" for the target or program and identity matrices for the
    // camera. The 5 is passed on unchanged.
    const Case cases[] = {
        {99, 99, 99, "shadow_mapping_prepare_light_pass none 5 identity identity none"},
        {static_cast<int>(target->id), camera_id, id_of(program),
         "shadow_mapping_prepare_light_pass " + t + " 5 matrix matrix " + std::to_string(data->get_id())},
        {static_cast<int>(target->id), object_id, mesh_id,
         "shadow_mapping_prepare_light_pass " + t + " 5 identity identity none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_TRUE(tdn_renderer_shadow_mapping_prepare_light_pass(0, c.target, 5, c.camera, c.program));
        // The target is looked up by its id first, and the pass then follows with what was found.
        EXPECT_EQ(calls(), (Calls{"render_target_get_by_id " + std::to_string(c.target), c.expected}));
    }
    EXPECT_TRUE(tdn_renderer_shadow_mapping_prepare_light_pass(0, 1, 5, camera_id, 0));
    // Empties the journal, so that the check of the finish below sees its own two calls only.
    calls();
    EXPECT_EQ(recorder(w)->last_shadow_pass_matrices().projection, values(camera->get_projection_matrix()));
    EXPECT_EQ(recorder(w)->last_shadow_pass_matrices().modelview, values(camera->get_view_matrix()));

    // The -1 reaches the renderer as an unsigned 32-bit number, 4294967295.
    EXPECT_EQ(run("td_renderer.shadow_mapping_finish_light_pass(" + t + ", -1)"), "");
    EXPECT_EQ(calls(),
              (Calls{"render_target_get_by_id " + t, "shadow_mapping_finish_light_pass " + t + " 4294967295"}));
    // Without a window nothing is called, and the finish is no success.
    EXPECT_FALSE(tdn_renderer_shadow_mapping_finish_light_pass(9, 1, 0));
    EXPECT_FALSE(tdn_renderer_shadow_mapping_prepare_light_pass(9, 1, 0, 0, 0));
    EXPECT_EQ(calls(), Calls{});
}

TEST_F(FixedFunctionTest, BadInputIsRefusedWithATraceAndNoCall) {
    test_fakes::CapturedTraces traces;
    float* none = nullptr;
    // The entries given window 0 have a window and fail for their missing values; those given 9
    // fail because no such window exists. Here a wrong window id is refused, unlike in the matrix
    // calls, which take the calling thread's window.
    const bool answers[] = {
        tdn_renderer_light_set_ambient(0, 0, none),          tdn_renderer_light_set_diffuse(0, 0, none),
        tdn_renderer_light_set_specular(0, 0, none),         tdn_renderer_light_set_position(0, 0, none),
        tdn_renderer_material_set_ambient(0, none, 3),       tdn_renderer_material_set_diffuse(0, none, 3),
        tdn_renderer_material_set_specular(0, none, 3),      tdn_renderer_material_set_shininess(9, 1),
        tdn_renderer_set_texture2d_state(9, true),           tdn_renderer_set_depth_bias_factors(9, 1, 1),
        tdn_renderer_shadow_mapping_enable_zpass_states(9),  tdn_renderer_light_model_double_side(9, true),
        tdn_renderer_set_texture2d_state_ptr(nullptr, true),
    };
    for (bool a : answers) EXPECT_FALSE(a);
    EXPECT_EQ(calls(), Calls{});
    EXPECT_EQ(traces.count("tdn_renderer_light_set_position: no values for light 0"), 1);
    EXPECT_EQ(traces.count("tdn_renderer_material_set_diffuse: no colour"), 1);
    // The colon in the text keeps the trace of the `_ptr` entry, whose name begins the same, out
    // of this count.
    EXPECT_EQ(traces.count("tdn_renderer_set_texture2d_state: "), 1);

    // The `_ptr` entries: other userdata traced once each, nil quiet.
    set_pointer("R", w->renderer);
    // A texture node is a real engine object of the wrong kind, while io.stdout is userdata from
    // outside the engine.
    set_pointer("T", tdn::create_texture_record(kernel())->core_node());
    for (const char* value : {"io.stdout", "T", "nil"}) {
        SCOPED_TRACE(value);
        tdn::failure_traces_reset();
        // The captured traces pile up over the rounds, so each round compares with the count at
        // its start: two more for the two entries called, none for nil.
        const int before = traces.count("td_renderer.");
        EXPECT_EQ(run(std::string("td_renderer.set_texture2d_state_ptr(") + value + ", 1)"), "");
        EXPECT_EQ(run(std::string("td_renderer.update_fixed_mvp_matrices_ptr(R, ") + value + ", nil)"), "");
        EXPECT_EQ(traces.count("td_renderer."), before + (std::string(value) == "nil" ? 0 : 2));
    }
}

}  // namespace
