// Render state and the fixed-function passes on the OpenGL renderer: quads drawn with LuaGL in
// normalised device coordinates, pixels read from the presented image.

#include <gtest/gtest.h>

#include <cstdlib>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/node_factories.h"
#include "engine/registry_records.h"
#include "gl_renderer.h"
#include "gpu-programs/gpu_test_support.h"
#include "lua-libs/lua_test_state.h"
#include "scripting/lua_libs.h"
#include "tdc/camera.h"
#include "tdn/render_state.h"

namespace {

using gpu_test::Rgba;
// Each colour is opaque, and tests compare all four channels with EXPECT_EQ, so the alpha left in
// the image counts as much as the colour does.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// quad(x0, y0, x1, y1, z, r, g, b, a, clockwise) in normalised device coordinates; `box` the same
// from (0, 0) to (1, 1) of texture coordinates.
constexpr const char* kShapes = R"(
function quad(x0, y0, x1, y1, z, r, g, b, a, clockwise)
    gl.Color(r, g, b, a or 1)
    gl.Normal(0, 0, 1)
    gl.Begin('QUADS')
    if clockwise then
        gl.Vertex(x0, y0, z) gl.Vertex(x0, y1, z) gl.Vertex(x1, y1, z) gl.Vertex(x1, y0, z)
    else
        gl.TexCoord(0, 0) gl.Vertex(x0, y0, z) gl.TexCoord(1, 0) gl.Vertex(x1, y0, z)
        gl.TexCoord(1, 1) gl.Vertex(x1, y1, z) gl.TexCoord(0, 1) gl.Vertex(x0, y1, z)
    end
    gl.End()
end
function full(z, r, g, b, a) quad(-1, -1, 1, 1, z, r, g, b, a) end
)";

// Ties one Lua state to one window on the OpenGL renderer. A test calls open() first, because
// there is no window to draw into or read back before it; then lua() sets state and draws, and
// presented() shows the frame and reads it back for at() to pick pixels from. Render state carries
// over from one lua() call to the next, so tests put back what a later step must not inherit.
class RenderStateGl : public gpu_test::EngineTest {
protected:
    // The engine comes up before its libraries are registered on the Lua state. A fatal failure
    // here makes gtest skip the test body, so tests can rely on the libraries, `quad` and `full`.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(lua_host_register_libraries(nullptr, L, false));
        ASSERT_TRUE(lua_host_register_td_libraries(L, "td_"));
        ASSERT_EQ(tdn::test::run(L, kShapes), "");
    }
    void TearDown() override {
        // Closing the state runs its finalisers, so it is closed while the engine still stands.
        // Left to the member's destructor, it would close only after the engine's own tear-down.
        state_.reset();
        EngineTest::TearDown();
    }

    // With the default 16 x 16 window one unit of device coordinates spans 8 pixels, so pixel (8,
    // 8) is the one just right of and above the centre.
    tdn::Window3d* open(int width = 16, int height = 16) {
        w_ = add_gl_window(width, height);
        return w_;
    }
    // A Lua error is printed with the code that raised it. The fatal assertion leaves only this
    // helper; the calling test goes on.
    void lua(const std::string& code) { ASSERT_EQ(tdn::test::run(L, code), "") << code; }
    // The frame is presented first and read afterwards, since the read takes the presented image.
    // EXPECT is used because gtest's fatal assertions cannot stand in a function that returns a
    // value.
    tdc::PresentedImage presented() {
        tdc::PresentedImage img;
        EXPECT_TRUE(w_->renderer->present(w_->gpu, w_->render_window));
        EXPECT_TRUE(w_->renderer->read_presented_image(w_->render_window, &img));
        return img;
    }
    // The pixel at x and y counted from the bottom, as OpenGL counts.
    static Rgba at(const tdc::PresentedImage& img, tdc::u32 x, tdc::u32 y) {
        // The image's rows run from the top down, so y is turned over. In a 16 x 16 image (8, 2)
        // is row 16 - 1 - 2 = 13, pixel 13 * 16 + 8 = 216, byte 864.
        const size_t i = (static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4;
        return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
    }
    // Compares each channel, alpha included, within the tolerance. Blended and lit colours need
    // this because the rounding to 8 bits may differ by a step between drivers.
    static bool near(Rgba a, Rgba b, int tolerance = 2) {
        for (int i = 0; i < 4; ++i)
            if (std::abs(int{a[i]} - int{b[i]}) > tolerance) return false;
        return true;
    }

    std::unique_ptr<lua_State, tdn::test::StateCloser> state_{luaL_newstate()};
    // Must stay below `state_`: members are initialised in the order of their declaration, and
    // this one reads the pointer out of it.
    lua_State* L = state_.get();
    tdn::Window3d* w_ = nullptr;
};

TEST_F(RenderStateGl, ClearsKeepWithinTheViewportAndTheScissorBox) {
    open();
    // The viewport starts at 2 and is 8 wide, so it covers pixels 2 to 9. OpenGL's own clear
    // ignores the viewport, so the red clear stays inside it only because the renderer limits it.
    lua("td_renderer.clear_color_buffer(0, 0, 0, 1) td_renderer.set_viewport(2, 2, 8, 8) "
        "td_renderer.clear_color_buffer(1, 0, 0, 1)");
    // A box inside the viewport limits the next clear to the box.
    lua("td_renderer.set_scissor(4, 4, 2, 2) td_renderer.set_scissor_state(1) "
        "td_renderer.clear_color_depth_buffers(0, 1, 0, 1, 1) td_renderer.set_scissor_state(0)");
    const tdc::PresentedImage img = presented();
    // Each pair of pixels straddles an edge: 1 and 2 at the viewport's near corner, 9 and 10 at
    // its far one. The scissor box from 4, 2 wide, covers 4 and 5, so 6 is red again.
    EXPECT_EQ(at(img, 1, 1), kBlack);
    EXPECT_EQ(at(img, 2, 2), kRed);
    EXPECT_EQ(at(img, 9, 9), kRed);
    EXPECT_EQ(at(img, 10, 10), kBlack);
    EXPECT_EQ(at(img, 4, 4), kGreen);
    EXPECT_EQ(at(img, 5, 5), kGreen);
    EXPECT_EQ(at(img, 6, 6), kRed);
}

TEST_F(RenderStateGl, AScissorTestOnANewWindowClipsNothing) {
    open();
    // No box is set before the test is switched on. Red in two opposite corners shows that the box
    // in force from the start covers the whole window; a smaller or empty one would cut the quad
    // off.
    lua("td_renderer.set_scissor_state(1) td_renderer.clear_color_buffer(0, 0, 1, 1) full(0, 1, 0, 0)");
    const tdc::PresentedImage img = presented();
    EXPECT_EQ(at(img, 0, 0), kRed);
    EXPECT_EQ(at(img, 15, 15), kRed);
}

// A red quad at depth 0.5, then a green one at 0.75 tested with each function.
TEST_F(RenderStateGl, EachDepthFunctionDecidesBetweenTwoQuads) {
    open();
    // Indexed by the function's number. Green is the farther quad, so functions 0 to 3 turn down a
    // depth of 0.75 against a stored 0.5, and 4 to 7 let it through.
    const Rgba expected[] = {kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen};
    for (int function = 0; function < 8; ++function) {
        SCOPED_TRACE(function);
        // Each round clears the depth to 1 and goes back to function 1 before the red quad,
        // because the round before left its own depths and function behind. The quads' z of 0 and
        // 0.5 become depths (z + 1) / 2 = 0.5 and 0.75.
        lua("td_renderer.clear_color_depth_buffers(0, 0, 0, 1, 1) td_renderer.set_depth_test_state(1) "
            "td_renderer.set_depth_test_func(1) full(0, 1, 0, 0) td_renderer.set_depth_test_func(" +
            std::to_string(function) + ") full(0.5, 0, 1, 0) td_renderer.set_depth_test_state(0)");
        EXPECT_EQ(at(presented(), 8, 8), expected[function]);
    }
}

TEST_F(RenderStateGl, CullingRemovesTheFacesItNames) {
    open();
    struct Case {
        const char* setting;
        Rgba left;   // a counter-clockwise quad
        Rgba right;  // a clockwise one
    };
    // The third case switches culling off, so both quads stay. In the fourth, ccw(0) makes
    // clockwise faces the front ones, so culling the back now removes the left quad instead of the
    // right one.
    const Case cases[] = {
        {"td_renderer.back_face_culling(1)", kRed, kBlack},
        {"td_renderer.front_face_culling(1)", kBlack, kGreen},
        {"td_renderer.front_face_culling(0)", kRed, kGreen},
        {"td_renderer.back_face_culling(1) td_renderer.ccw(0)", kBlack, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // The winding is set to counter-clockwise before each setting so that all cases start
        // alike. The quads meet at x = 0, which puts the left one on pixels 0 to 7 and the right
        // one on 8 to 15; the checks read 4 and 12, well inside each.
        lua(std::string("td_renderer.ccw(1) td_renderer.clear_color_buffer(0, 0, 0, 1) ") + c.setting +
            " quad(-1, -1, 0, 1, 0, 1, 0, 0) quad(0, -1, 1, 1, 0, 0, 1, 0, 1, true)");
        const tdc::PresentedImage img = presented();
        EXPECT_EQ(at(img, 4, 8), c.left);
        EXPECT_EQ(at(img, 12, 8), c.right);
    }
}

TEST_F(RenderStateGl, WireframeLeavesTheCentreOfAQuadClear) {
    open();
    // The quad spans pixels 4 to 12, so its outline runs far from (8, 8). The blue clear shows
    // through there unless the face is filled.
    lua("td_renderer.clear_color_buffer(0, 0, 1, 1) td_renderer.wireframe() quad(-0.5, -0.5, 0.5, 0.5, 0, 1, "
        "0, 0)");
    EXPECT_EQ(at(presented(), 8, 8), kBlue);
    // The pending state set without applying changes nothing yet.
    lua("td_renderer.rasterizer_set_polygon_mode(3, 2) td_renderer.clear_color_buffer(0, 0, 1, 1) "
        "quad(-0.5, -0.5, 0.5, 0.5, 0, 1, 0, 0)");
    EXPECT_EQ(at(presented(), 8, 8), kBlue);
    // The shortcut applies the polygon mode, and the same quad now fills its centre.
    lua("td_renderer.solid() quad(-0.5, -0.5, 0.5, 0.5, 0, 1, 0, 0)");
    EXPECT_EQ(at(presented(), 8, 8), kRed);
}

// A source of (0.25, 0.5, 0.75) with alpha 0.5 over a grey (0.5, 0.5, 0.5) destination.
TEST_F(RenderStateGl, EachBlendingPresetMixesAsItsNameSays) {
    open();
    struct Case {
        const char* preset;
        Rgba expected;
    };
    // With both factors 1, additive red is 0.25 + 0.5 = 0.75, or 191, and the larger sums stop at
    // 255. alpha1 scales the source by its alpha: 0.125 + 0.5 = 0.625, or 159. alpha2 also scales
    // the destination by 1 - 0.5: 0.125 + 0.25 = 0.375, or 96. multiplicative takes the product
    // 0.25 * 0.5 = 0.125, or 32. Alpha follows the same sums against a destination alpha of 1.
    const Case cases[] = {
        {"additive", {191, 255, 255, 255}},
        {"alpha1", {159, 191, 223, 255}},
        {"alpha2", {96, 128, 159, 191}},
        {"multiplicative", {32, 64, 96, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Blending is switched off again at the end, so a preset does not reach into the
        // presenting or the next case.
        lua(std::string("td_renderer.blending_off() td_renderer.clear_color_buffer(0.5, 0.5, 0.5, 1) "
                        "td_renderer.blending('") +
            c.preset + "') full(0, 0.25, 0.5, 0.75, 0.5) td_renderer.blending_off()");
        const Rgba got = at(presented(), 8, 8);
        EXPECT_TRUE(near(got, c.expected))
            << int{got[0]} << " " << int{got[1]} << " " << int{got[2]} << " " << int{got[3]};
    }
}

TEST_F(RenderStateGl, UpperLeftClipOriginTurnsTheImageOver) {
    open();
    // The quad covers the lower half, y from -1 to 0, which is pixel rows 0 to 7.
    lua("td_renderer.clear_color_buffer(0, 0, 0, 1) quad(-1, -1, 1, 0, 0, 1, 0, 0)");
    tdc::PresentedImage img = presented();
    EXPECT_EQ(at(img, 8, 2), kRed);
    EXPECT_EQ(at(img, 8, 13), kBlack);
    // The same quad lands in the upper half. The rows checked mirror each other, 15 - 2 = 13. The
    // lower left origin is set again straight after drawing, so the turned one applies to this
    // clear and quad alone.
    lua("td_renderer.set_clip_control('ORIGIN_UPPER_LEFT', 'DEPTH_MODE_NEGATIVE_ONE_TO_ONE') "
        "td_renderer.clear_color_buffer(0, 0, 0, 1) quad(-1, -1, 1, 0, 0, 1, 0, 0) "
        "td_renderer.set_clip_control('ORIGIN_LOWER_LEFT', 'DEPTH_MODE_NEGATIVE_ONE_TO_ONE')");
    img = presented();
    EXPECT_EQ(at(img, 8, 2), kBlack);
    EXPECT_EQ(at(img, 8, 13), kRed);
}

TEST_F(RenderStateGl, AStateSwitchesByItsName) {
    open();
    // Factors 1 and 1 add the blue quad to the red clear, which gives magenta. Without blending
    // the quad would replace the red, as the next step shows.
    lua("td_renderer.set_blending_factors(1, 1) td_renderer.enable_state('GL_BLEND') "
        "td_renderer.clear_color_buffer(1, 0, 0, 1) full(0, 0, 0, 1)");
    EXPECT_EQ(at(presented(), 8, 8), (Rgba{255, 0, 255, 255}));
    lua("td_renderer.disable_state('GL_BLEND') td_renderer.clear_color_buffer(1, 0, 0, 1) full(0, 0, 0, 1)");
    EXPECT_EQ(at(presented(), 8, 8), kBlue);
    // A name outside the table never reaches the driver.
    lua("td_renderer.enable_state('GL_NOT_A_STATE') assert(gl.GetError() == 'NO_ERROR')");
}

// Light 0 from the viewer's side or from behind, on a quad facing the viewer (counter-clockwise) or
// turned away (clockwise), without ambient light; the material's diffuse colour is 1.
TEST_F(RenderStateGl, AQuadIsLitByLightZeroAsItsNormalAndTheLightSay) {
    open();
    // The ambient and specular parts of the light and the material are zero, and so is the light
    // model's ambient colour. Only the diffuse term is left, so a quad the light does not reach is
    // exactly black.
    lua("td_renderer.enable_state('GL_LIGHTING') td_renderer.enable_state('GL_LIGHT0') "
        "td_renderer.light_set_ambient(0, 0, 0, 0, 1) td_renderer.light_set_diffuse(0, 1, 0, 0, 1) "
        "td_renderer.light_set_specular(0, 0, 0, 0, 1) td_renderer.material_set_ambient(0, 0, 0, 1, 3) "
        "td_renderer.material_set_diffuse(1, 1, 1, 1, 3) td_renderer.material_set_specular(0, 0, 0, 1, 3) "
        "td_renderer.material_set_shininess(1) gl.LightModel('LIGHT_MODEL_AMBIENT', {0, 0, 0, 1})");
    struct Case {
        const char* light;  // the position
        bool clockwise;
        int two_sided;
        Rgba expected;
    };
    // A position with a last component of 0 is a direction. `quad` sets the normal (0, 0, 1), so
    // light from (0, 0, 1) gives a dot product of 1 and full red, and light from (0, 0, -1) gives
    // -1, which counts as 0. Two-sided lighting turns the normal round for back faces: the
    // clockwise quad is then lit from behind and dark from the front.
    const Case cases[] = {
        {"0, 0, 1, 0", false, 0, kRed}, {"0, 0, -1, 0", false, 0, kBlack}, {"0, 0, -1, 0", true, 0, kBlack},
        {"0, 0, -1, 0", true, 1, kRed}, {"0, 0, 1, 0", true, 1, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.light) + (c.clockwise ? " back" : " front") +
                     (c.two_sided ? " two-sided" : ""));
        // The quad is drawn white, but with lighting on its colour comes from the light and the
        // material, which is why a lit quad is red.
        lua(std::string("td_renderer.clear_color_buffer(0, 0, 0, 1) td_renderer.light_set_position(0, ") +
            c.light + ") td_renderer.light_model_double_side(" + std::to_string(c.two_sided) +
            ") quad(-1, -1, 1, 1, 0, 1, 1, 1, 1, " + (c.clockwise ? "true" : "false") + ")");
        EXPECT_TRUE(near(at(presented(), 8, 8), c.expected));
    }
    // The material's colour takes part: a green diffuse under a white light.
    lua("td_renderer.light_model_double_side(0) td_renderer.light_set_position(0, 0, 0, 1, 0) "
        "td_renderer.light_set_diffuse(0, 1, 1, 1, 1) td_renderer.material_set_diffuse(0, 1, 0, 1, 3) "
        "td_renderer.clear_color_buffer(0, 0, 0, 1) full(0, 1, 1, 1)");
    // White light times the diffuse colour (0, 1, 0) leaves green.
    EXPECT_TRUE(near(at(presented(), 8, 8), kGreen));
    // With lighting off the colour given to `full` counts again.
    lua("td_renderer.disable_state('GL_LIGHTING') full(0, 0, 0, 1)");
    EXPECT_EQ(at(presented(), 8, 8), kBlue);
}

TEST_F(RenderStateGl, TwoDimensionalTexturingSwitchesOnAndOff) {
    open();
    // The texture is a single green texel, so the filter and the coordinates cannot change the
    // colour read. MODULATE multiplies it by the quad's colour.
    lua("local t = gl.GenTextures(1)[1] gl.BindTexture('TEXTURE_2D', t) "
        "gl.TexParameter('TEXTURE_2D', 'TEXTURE_MIN_FILTER', 'NEAREST') "
        "gl.TexParameter('TEXTURE_2D', 'TEXTURE_MAG_FILTER', 'NEAREST') "
        "gl.TexImage2D('TEXTURE_2D', 0, 'RGBA', 1, 1, 0, 'RGBA', 'UNSIGNED_BYTE', {0, 255, 0, 255}) "
        "gl.TexEnv('TEXTURE_ENV_MODE', 'MODULATE')");
    // The quad is white, so the product is the texel itself: green with texturing on, plain white
    // with it off.
    lua("td_renderer.set_texture2d_state(1) full(0, 1, 1, 1)");
    EXPECT_EQ(at(presented(), 8, 8), kGreen);
    lua("td_renderer.set_texture2d_state(0) full(0, 1, 1, 1)");
    EXPECT_EQ(at(presented(), 8, 8), kWhite);
}

TEST_F(RenderStateGl, ZpassStatesWriteDepthButNoColour) {
    open();
    // The quad at z = -0.5 has depth 0.25 and passes against the cleared 1. It would turn the
    // window red if colour were written.
    lua("td_renderer.clear_color_depth_buffers(0, 0, 1, 1, 1) td_renderer.set_depth_test_func(1) "
        "td_renderer.shadow_mapping_enable_zpass_states() full(-0.5, 1, 0, 0)");
    EXPECT_EQ(at(presented(), 8, 8), kBlue);
    // The depth written stops a farther quad, not a nearer one.
    lua("td_renderer.shadow_mapping_disable_zpass_states() full(0, 0, 1, 0)");
    EXPECT_EQ(at(presented(), 8, 8), kBlue);
    // At z = -0.75 the depth is 0.125, in front of the stored 0.25, so this quad is drawn, where
    // the one at z = 0, depth 0.5, was not.
    lua("full(-0.75, 1, 0, 0)");
    EXPECT_EQ(at(presented(), 8, 8), kRed);
    // z = -1 is depth 0, in front of all that was drawn before, so depth cannot be what keeps the
    // green out of the picture.
    lua("td_renderer.shadow_mapping_enable_zpass_states_v2(2) full(-1, 0, 1, 0) "
        "td_renderer.shadow_mapping_disable_zpass_states_v2(2)");
    EXPECT_EQ(at(presented(), 8, 8), kRed);
}

TEST_F(RenderStateGl, ALightPassDrawsIntoTheTargetAndFinishGivesTheWindowBack) {
    tdn::Window3d* w = open();
    // The cast holds because open() creates the window on the OpenGL renderer.
    auto* gl = static_cast<tdc::GlRenderer*>(w->renderer);
    tdc::RenderTarget* target = gl->render_target_create(8, 8);
    ASSERT_NE(target, nullptr);
    // Blue marks the window's own content, a colour that the light pass does not use.
    lua("td_renderer.clear_color_buffer(0, 0, 1, 1)");
    // Camera and program are 0, so the quad is placed by its device coordinates alone and fills
    // the left half of the target.
    lua("td_renderer.shadow_mapping_prepare_light_pass(" + std::to_string(target->id) +
        ", 1, 0, 0) td_renderer.clear_color_buffer(0, 0, 0, 1) quad(-1, -1, 0, 1, 0, 1, 0, 0) "
        "td_renderer.shadow_mapping_finish_light_pass(" +
        std::to_string(target->id) + ", 1)");
    tdc::PresentedImage img = presented();
    EXPECT_EQ(at(img, 8, 8), kBlue);  // the pass drew into the target only
    // Copying the target to the window proves that the pass did draw. The 8 x 8 target is
    // stretched over 16 x 16, so its left half covers window columns 0 to 7; unscaled, column 13
    // would still be blue.
    ASSERT_TRUE(gl->render_target_blit(target));
    img = presented();
    EXPECT_EQ(at(img, 2, 8), kRed);
    EXPECT_EQ(at(img, 13, 8), kBlack);
}

// A small quad around an object's origin, drawn after the matrices of a camera and the object were
// loaded, lands where the camera's projection puts the object.
TEST_F(RenderStateGl, AnObjectDrawnThroughTheCameraLandsWhereItsProjectionSays) {
    open(32, 32);
    tdn::RegistryRecord* c = tdn::create_camera_record(&kernel());
    auto* camera = static_cast<tdc::Camera*>(c->core_node());
    camera->build_projection_persp(60, 1, 1, 100, false);
    camera->set_position(0, 0, 10);
    camera->set_lookat(0, 0, 0);
    tdn::RegistryRecord* o = tdn::create_object_record(&kernel());
    auto* object = static_cast<tdc::Object*>(o->core_node());
    object->set_position(2, -1.5f, 0);
    // Where the projection puts the object's origin, in pixels from the bottom left.
    const tdc::mat4 mvp =
        camera->get_projection_matrix() * camera->get_view_matrix() * object->get_absolute_transform();
    // The object's origin (0, 0, 0, 1) times the matrix is its fourth column, elements 12 to 15,
    // and dividing by element 15 gives device coordinates.
    const float x = mvp.m[12] / mvp.m[15], y = mvp.m[13] / mvp.m[15];
    // Maps -1 to 1 onto 0 to 32. With a 60 degree angle and the camera 10 away, x is 1.732 * 2 /
    // 10 = 0.346, so px is 21; y is -0.26, so py is 11.
    const auto px = static_cast<tdc::u32>((x + 1) * 16), py = static_cast<tdc::u32>((y + 1) * 16);
    // The object has to lie right of and below the centre, or the checks for black at the centre
    // and at the mirrored pixel would prove nothing.
    ASSERT_GT(px, 16u);
    ASSERT_LT(py, 16u);
    lua("td_renderer.clear_color_buffer(0, 0, 0, 1) td_renderer.update_fixed_mvp_matrices(" +
        std::to_string(c->id) + ", " + std::to_string(o->id) + ") quad(-0.5, -0.5, 0.5, 0.5, 0, 1, 0, 0)");
    const tdc::PresentedImage img = presented();
    EXPECT_EQ(at(img, px, py), kRed) << px << "," << py;
    // The quad is drawn around its own origin, so without the matrices it would cover the centre.
    // The mirrored pixel below catches a flipped sign.
    EXPECT_EQ(at(img, 16, 16), kBlack);
    EXPECT_EQ(at(img, 32 - px, 32 - py), kBlack);
}

TEST_F(RenderStateGl, ProgressBarShowsTheRedBandOnBlack) {
    open(800, 600);
    // The call presents the frame itself, so the image is read directly and not through
    // presented(), which would present once more.
    ASSERT_TRUE(tdn_renderer_display_progress_bar(0, 50));
    tdc::PresentedImage img;
    ASSERT_TRUE(w_->renderer->read_presented_image(w_->render_window, &img));
    ASSERT_EQ(img.width, 800u);
    // At 50 percent the band is 800 / 2 = 400 pixels wide and 20 high around the middle, so it
    // covers columns 0 to 399 and rows 290 to 309. The pixels checked lie on both sides of these
    // edges.
    for (auto [x, y, colour] : {std::tuple{0u, 290u, kRed},
                                {399u, 309u, kRed},
                                {400u, 300u, kBlack},
                                {0u, 289u, kBlack},
                                {0u, 310u, kBlack},
                                {799u, 599u, kBlack}})
        EXPECT_EQ(at(img, x, y), colour) << x << "," << y;
    // A band of negative width is drawn as none.
    ASSERT_TRUE(tdn_renderer_display_progress_bar(0, -50));
    // The red band of the call before must be gone as well, so the window was cleared even though
    // no band was drawn.
    ASSERT_TRUE(w_->renderer->read_presented_image(w_->render_window, &img));
    EXPECT_EQ(at(img, 0, 300), kBlack);
    EXPECT_EQ(at(img, 799, 300), kBlack);
}

}  // namespace
