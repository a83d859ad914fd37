// Fixed-function lights, material and texture units on both renderers: the journal of the
// recording renderer, the context's state and pixels of the OpenGL renderer.

#include <gmock/gmock.h>

#include <functional>

#include "seam_fixture.h"
#include "tdc/gpu_program.h"
#include "tdc/resource.h"

namespace seam {
namespace {

using Floats = std::array<float, 4>;

// The array starts at zero and the driver overwrites it. Ambient, diffuse, specular and position
// each fill all four floats, so the result can be compared whole. A context must be current, since
// the function table belongs to it.
Floats light_value(GLenum light, GLenum parameter) {
    Floats v{};
    tdc::gl_current_functions()->glGetLightfv(light, parameter, v.data());
    return v;
}

// The face must be GL_FRONT or GL_BACK, because the query takes no combined face. GL_SHININESS
// writes a single float, so only element 0 means anything for it.
Floats material_value(GLenum face, GLenum parameter) {
    Floats v{};
    tdc::gl_current_functions()->glGetMaterialfv(face, parameter, v.data());
    return v;
}

TEST_P(SeamTest, LightAndMaterialOperationsReachTheContext) {
    // Quarters and halves are exact in binary, so the context's answers can be compared with ==
    // and the journal prints them short. The value differs from the default light and material
    // colours, so untouched state can't pass.
    static constexpr Floats kColour{0.25f, 0.5f, 0.75f, 1};
    struct Case {
        std::function<bool(tdc::Renderer&)> call;
        const char* journal;
        std::function<bool()> in_context;
    };
    // All rows run in one context and its state carries over, so order matters. Light 3 is
    // switched on before the row that switches it off, as lights start disabled and an "off" row
    // alone would prove nothing.
    const Case cases[] = {
        {[](auto& r) { return r.light_set_ambient(1, kColour.data()); },
         "renderer.light_set_ambient 1 0.25 0.5 0.75 1",
         [] { return light_value(GL_LIGHT1, GL_AMBIENT) == kColour; }},
        {[](auto& r) { return r.light_set_diffuse(0, kColour.data()); },
         "renderer.light_set_diffuse 0 0.25 0.5 0.75 1",
         [] { return light_value(GL_LIGHT0, GL_DIFFUSE) == kColour; }},
        {[](auto& r) { return r.light_set_specular(7, kColour.data()); },
         "renderer.light_set_specular 7 0.25 0.5 0.75 1",
         [] { return light_value(GL_LIGHT7, GL_SPECULAR) == kColour; }},
        // The modelview is the identity here, so the position stays as given.
        {[](auto& r) { return r.light_set_position(2, kColour.data()); },
         "renderer.light_set_position 2 0.25 0.5 0.75 1",
         [] { return light_value(GL_LIGHT2, GL_POSITION) == kColour; }},
        {[](auto& r) { return r.light_set_state(3, true); }, "renderer.light_set_state 3 on",
         [] { return tdc::gl_current_functions()->glIsEnabled(GL_LIGHT3) == GL_TRUE; }},
        {[](auto& r) { return r.light_set_state(3, false); }, "renderer.light_set_state 3 off",
         [] { return tdc::gl_current_functions()->glIsEnabled(GL_LIGHT3) == GL_FALSE; }},
        {[](auto& r) { return r.material_set_ambient(kColour.data(), tdc::MATERIAL_FACE_FRONT); },
         "renderer.material_set_ambient 0.25 0.5 0.75 1 2",
         [] {
             // The other face is checked too, which catches a call that sets both. The last number
             // in the journal is the face argument: 2 for front, 1 for back, 3 for both.
             return material_value(GL_FRONT, GL_AMBIENT) == kColour &&
                    material_value(GL_BACK, GL_AMBIENT) != kColour;
         }},
        {[](auto& r) { return r.material_set_diffuse(kColour.data(), tdc::MATERIAL_FACE_BACK); },
         "renderer.material_set_diffuse 0.25 0.5 0.75 1 1",
         [] {
             return material_value(GL_BACK, GL_DIFFUSE) == kColour &&
                    material_value(GL_FRONT, GL_DIFFUSE) != kColour;
         }},
        {[](auto& r) { return r.material_set_specular(kColour.data(), tdc::MATERIAL_FACE_FRONT_AND_BACK); },
         "renderer.material_set_specular 0.25 0.5 0.75 1 3",
         [] {
             return material_value(GL_FRONT, GL_SPECULAR) == kColour &&
                    material_value(GL_BACK, GL_SPECULAR) == kColour;
         }},
        // Held to the API's range.
        {[](auto& r) { return r.material_set_shininess(200); }, "renderer.material_set_shininess 200",
         [] { return material_value(GL_FRONT, GL_SHININESS)[0] == 128; }},
    };
    tdc::Renderer* r = backend_->add_renderer();
    EXPECT_EQ(r->get_max_lights(), 0u);  // no window is current yet
    backend_->open(r);
    EXPECT_EQ(r->get_max_lights(), 8u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        // Drops what opening the window or the previous row recorded, so that the comparison below
        // sees this call alone.
        tdc::Journal::get().clear();
        EXPECT_TRUE(c.call(*r));
        if (backend_->gl()) {
            EXPECT_TRUE(c.in_context());
            // Reading the error also clears it, so an error is reported under the row that raised
            // it.
            EXPECT_EQ(tdc::gl_current_functions()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        } else {
            // The whole journal is compared, so a second entry would fail as well. The recorder
            // notes arguments as given: shininess stays 200 here, while the context holds 128.
            EXPECT_EQ(tdc::Journal::get().entries(), std::vector<std::string>{c.journal});
        }
    }
}

TEST_P(SeamTest, LightNumbersFacesAndValuesOutsideTheContextAreRefused) {
    const float v[4] = {1, 1, 1, 1};
    // Each row breaks one limit. Light 8 is one past the last of 0 to 7, and 0xFFFFFFFF would wrap
    // round if simply added to GL_LIGHT0. Face 0 selects no side and 4 lies beyond the combined
    // value 3. The texture unit equals the unit count, so it is refused even with a null texture,
    // which on a valid unit means unbind.
    const std::function<bool(tdc::Renderer&)> refused[] = {
        [&](auto& r) { return r.light_set_ambient(8, v); },
        [&](auto& r) { return r.light_set_position(0xFFFFFFFFu, v); },
        [&](auto& r) { return r.light_set_state(8, true); },
        [&](auto& r) { return r.light_set_diffuse(0, nullptr); },
        [&](auto& r) { return r.material_set_diffuse(v, 0); },
        [&](auto& r) { return r.material_set_ambient(v, 4); },
        [&](auto& r) { return r.material_set_specular(nullptr, tdc::MATERIAL_FACE_FRONT); },
        [&](auto& r) { return r.texture_bind(r.get_max_texture_units(), nullptr); },
    };
    tdc::Renderer* r = backend_->add_renderer();
    // The window comes first, because without one the light limit is 0 and even light 0 would be
    // out of range.
    backend_->open(r);
    for (size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(refused[i](*r));
        if (backend_->gl()) {
            // Nothing reached the driver.
            EXPECT_EQ(tdc::gl_current_functions()->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
}

// A 2 x 2 texture of four colours over a quad that fills the window: each quarter shows its texel
// (the image's first row at t = 0, the bottom of the window).
TEST_P(SeamTest, ABoundTextureTexturesFixedFunctionDrawsUntilUnbound) {
    tdc::Renderer* r = backend_->add_renderer();
    tdc::RenderWindow* w = backend_->open(r);
    tdc::Texture* t = tdc::TextureMgr::get().load_texture_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png");
    ASSERT_NE(t, nullptr);
    EXPECT_GT(r->get_max_texture_units(), 0u);
    tdc::Journal::get().clear();
    // Not uploaded yet: binding uploads it into this window's group first.
    ASSERT_TRUE(r->texture_bind(0, t));
    // Two triangles cover -1 to 1 on both axes. The layout is given raw pointers to these buffers,
    // so they have to stay alive while it is set.
    auto positions = make_buffer(*r, tdc::BUFFER_OBJECT_TARGET_VERTEX,
                                 std::vector<float>{-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1});
    auto uvs = make_buffer(*r, tdc::BUFFER_OBJECT_TARGET_VERTEX,
                           std::vector<float>{0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1});
    tdc::VertexLayout l;
    l.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = positions.get()});
    l.add({.location = tdc::VERTEX_ATTRIB_TEXCOORD0, .components = 2, .buffer = uvs.get()});
    ASSERT_TRUE(r->set_vertex_layout(&l));
    r->clear_color_buffer_4f(0, 0, 0, 1);
    ASSERT_TRUE(r->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 6, 1));
    if (backend_->gl()) {
        const tdc::PresentedImage img = present(*r, w);
        // Linear filtering blends a little of the neighbouring texels into each quarter's centre.
        auto near = [](Rgba got, Rgba want) {
            // Alpha is left out of the comparison. The unary plus makes narrow channel values
            // print as numbers.
            for (int i = 0; i < 3; ++i)
                if (std::abs(got[i] - want[i]) > 32)
                    return ::testing::AssertionFailure() << +got[0] << " " << +got[1] << " " << +got[2];
            return ::testing::AssertionSuccess();
        };
        // One sample for each quarter. Flipped rows would swap red with blue and green with white,
        // and exchanged axes would swap green with blue.
        EXPECT_TRUE(near(pixel(img, 4, row_of(4)), kRed));
        EXPECT_TRUE(near(pixel(img, 11, row_of(4)), kGreen));
        EXPECT_TRUE(near(pixel(img, 4, row_of(11)), kBlue));
        EXPECT_TRUE(near(pixel(img, 11, row_of(11)), kWhite));
    } else {
        EXPECT_EQ(journal({"renderer.texture_bind"}),
                  std::vector<std::string>{"renderer.texture_bind 0 " + std::to_string(t->getid())});
    }
    // Unbound, the same draw takes the current colour.
    ASSERT_TRUE(r->texture_bind(0, nullptr));
    // Blue differs from the red that the texture put at the pixel sampled below, so a texture
    // still in use would show.
    ASSERT_TRUE(r->set_color(0, 0, 1, 1));
    ASSERT_TRUE(r->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 6, 1));
    if (backend_->gl()) {
        EXPECT_EQ(pixel(present(*r, w), 4, row_of(4)), kBlue);
    }
    // Detaches the layout before the local buffers go out of scope.
    EXPECT_TRUE(r->set_vertex_layout(nullptr));
    EXPECT_EQ(tdc::TextureMgr::get().release_texture(nullptr, t, nullptr), 1);
}

// A texture uploaded in one context group is uploaded again in another before it is bound there,
// never bound under the first group's name.
TEST_F(GlSeamTest, BindingInAnotherGroupUploadsThereFirst) {
    tdc::Renderer* r = backend_->add_renderer();
    // The cast gives access to texture_name, which answers for the group of the current window:
    // nonzero after the upload, 0 once the second window is current.
    auto* gl = static_cast<tdc::GlRenderer*>(r);
    backend_->open(r);
    tdc::Texture* t = tdc::TextureMgr::get().load_texture_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(r->texture_upload(t));
    EXPECT_NE(gl->texture_name(t), 0u);
    backend_->open(r);  // a window of a group of its own, current now
    EXPECT_EQ(gl->texture_name(t), 0u);
    ASSERT_TRUE(r->texture_bind(1, t));
    // Not compared with the first name, since separate groups may hand out the same number.
    const u32 second = gl->texture_name(t);
    EXPECT_NE(second, 0u);
    GLint bound = 0;
    const tdc::GlFunctions* f = tdc::gl_current_functions();
    // The binding query reads the active unit only, so unit 1 is selected for it and unit 0
    // restored afterwards.
    f->glActiveTexture(GL_TEXTURE1);
    f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    f->glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<u32>(bound), second);
    EXPECT_TRUE(f->glIsTexture(second));
    EXPECT_TRUE(r->texture_bind(1, nullptr));
    EXPECT_EQ(tdc::TextureMgr::get().release_texture(nullptr, t, nullptr), 1);
}

// Runs each SeamTest case once per renderer. GlSeamTest cases are plain fixtures and are not
// multiplied.
INSTANTIATE_TEST_SUITE_P(Renderers, SeamTest, ::testing::Values("null", "gl"), renderer_name);

}  // namespace
}  // namespace seam
