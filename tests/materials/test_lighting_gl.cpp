// Lights and materials on the OpenGL renderer, drawn through the renderer seam: a lit sphere
// shaded by its material's colour, and a quad textured through its material.

#include <gmock/gmock.h>

#include "geometry-seam/seam_fixture.h"
#include "tdc/lighting.h"
#include "tdc/mesh.h"
#include "tdc/resource.h"

namespace seam {
namespace {

using MaterialsGlTest = GlSeamTest;

// The mesh's positions and normals (three floats each) and its faces in buffers of the current
// window, and the layout that draws them.
struct MeshBuffers {
    // The layout below holds raw pointers to these buffers, so the buffers must stay alive for as
    // long as the layout is set on a renderer.
    tdc::BufferObjectPtr positions, normals, indices;
    tdc::VertexLayout layout;
    // Counts indices, not faces: three for each face, as draw_indexed expects.
    u32 index_count = 0;

    MeshBuffers(tdc::Renderer& r, const tdc::MeshData& d) {
        std::vector<float> p, n;
        for (u64 i = 0; i < d.num_vertices(); ++i) {
            // Room for four floats, but only the first three are copied out, to match the
            // components = 3 of both attributes.
            float v[4];
            d.get_vertex(i, tdc::MESH_ATTRIB_POSITION, v);
            p.insert(p.end(), v, v + 3);
            d.get_vertex(i, tdc::MESH_ATTRIB_NORMAL, v);
            n.insert(n.end(), v, v + 3);
        }
        // Faces are flattened to three consecutive indices each, so two faces give six entries
        // that draw as two triangles.
        std::vector<u32> faces;
        for (u64 j = 0; j < d.num_faces(); ++j) {
            u32 f[3];
            d.get_face(j, f);
            faces.insert(faces.end(), f, f + 3);
        }
        positions = make_buffer(r, tdc::BUFFER_OBJECT_TARGET_VERTEX, p);
        normals = make_buffer(r, tdc::BUFFER_OBJECT_TARGET_VERTEX, n);
        indices = make_buffer(r, tdc::BUFFER_OBJECT_TARGET_INDEX, faces);
        layout.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 3, .buffer = positions.get()});
        layout.add({.location = tdc::VERTEX_ATTRIB_NORMAL, .components = 3, .buffer = normals.get()});
        layout.index_buffer = indices.get();
        // Must match the u32 elements of faces, or the draw would read the index buffer at the
        // wrong stride.
        layout.index_bits = 32;
        index_count = static_cast<u32>(faces.size());
    }
};

TEST_F(MaterialsGlTest, ALitSphereTakesItsMaterialsColourBrightestFacingTheLight) {
    tdc::Renderer* r = backend_->add_renderer();
    tdc::RenderWindow* w = backend_->open(r);
    tdc::MeshSphere sphere;
    // The test sets no camera, so the sphere is placed straight in the -1 to 1 range. At 16 pixels
    // across, pixel 8 is centred at 0.0625 and pixel 2 at -0.6875, both inside the 0.8 radius,
    // while the corner pixels at 0.9375 from the middle on each axis fall outside it.
    sphere.set_build_params(0.8f, 32, 16);
    ASSERT_TRUE(sphere.build(nullptr));
    MeshBuffers mesh(*r, *sphere.get_mesh_data());

    tdc::Light light;  // white, in front of the sphere
    light.set_position(0, 0, 5);
    tdc::Material* material = tdc::MaterialMgr::get().create_material(nullptr);
    // Red is four times green and blue, so the checks for more than twice as much leave room for
    // light that adds equally to the three channels.
    material->set_diffuse(0.8f, 0.2f, 0.2f, 1);

    // The back half would cover the front one without a depth buffer.
    tdc::gl_current_functions()->glEnable(GL_CULL_FACE);
    r->clear_color_buffer_4f(0, 0, 0, 1);
    // Binding the light also turns lighting on, and unbinding the material is not relied on to
    // undo that; the test switches it off itself at the end.
    ASSERT_TRUE(light.bind(r));
    ASSERT_TRUE(material->bind(r));
    ASSERT_TRUE(r->set_vertex_layout(&mesh.layout));
    ASSERT_TRUE(r->draw_indexed(tdc::PRIMITIVE_TRIANGLES, 0, mesh.index_count, 1));
    EXPECT_TRUE(material->unbind(r));
    // The layout was passed by address and lives in a local, so it is taken off the renderer
    // before the local goes away.
    EXPECT_TRUE(r->set_vertex_layout(nullptr));
    tdc::gl_current_functions()->glDisable(GL_CULL_FACE);

    const tdc::PresentedImage img = present(*r, w);
    const Rgba centre = pixel(img, 8, row_of(8)), rim = pixel(img, 2, row_of(8));
    // Full diffuse red would be 0.8 * 255 = 204, so 150 leaves a margin. The unary plus makes a
    // failure print the channel as a number instead of a character.
    EXPECT_GT(centre[0], 150) << +centre[0];
    EXPECT_GT(centre[0], 2 * centre[1]);
    EXPECT_GT(centre[0], 2 * centre[2]);
    // Near the edge the surface turns away from the light, so the diffuse part falls off; a flat,
    // unlit colour would fail here.
    EXPECT_LT(rim[0], centre[0] - 30) << +rim[0];
    EXPECT_GT(rim[0], rim[1]);
    // The corners still show the clear colour, which proves the sphere did not fill the window.
    EXPECT_EQ(pixel(img, 0, row_of(0)), kBlack);
    EXPECT_EQ(pixel(img, 15, row_of(15)), kBlack);
    EXPECT_TRUE(r->set_lighting(false));
    EXPECT_EQ(tdc::MaterialMgr::get().release_resource(nullptr, material), 1);
}

TEST_F(MaterialsGlTest, AQuadShowsItsMaterialsTextureInEachQuarter) {
    tdc::Renderer* r = backend_->add_renderer();
    tdc::RenderWindow* w = backend_->open(r);
    tdc::Texture* t = tdc::TextureMgr::get().load_texture_from_file(TDN_TEST_FIXTURES "/rgba_2x2.png");
    ASSERT_NE(t, nullptr);
    tdc::Material* material = tdc::MaterialMgr::get().create_material(nullptr);
    ASSERT_TRUE(material->add_texture(t));
    // Two triangles cover the whole window. Each texture coordinate below is (position + 1) / 2 of
    // the vertex in the same place, so (1, -1) gets (1, 0).
    auto positions = make_buffer(*r, tdc::BUFFER_OBJECT_TARGET_VERTEX,
                                 std::vector<float>{-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1});
    auto uvs = make_buffer(*r, tdc::BUFFER_OBJECT_TARGET_VERTEX,
                           std::vector<float>{0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1});
    tdc::VertexLayout l;
    l.add({.location = tdc::VERTEX_ATTRIB_POSITION, .components = 2, .buffer = positions.get()});
    l.add({.location = tdc::VERTEX_ATTRIB_TEXCOORD0, .components = 2, .buffer = uvs.get()});
    r->clear_color_buffer_4f(0, 0, 0, 1);
    ASSERT_TRUE(material->bind(r));
    ASSERT_TRUE(r->set_vertex_layout(&l));
    // Six vertices without an index buffer, so the two corners on the shared diagonal appear twice
    // in both arrays.
    ASSERT_TRUE(r->draw_arrays(tdc::PRIMITIVE_TRIANGLES, 0, 6, 1));
    EXPECT_TRUE(material->unbind(r));
    EXPECT_TRUE(r->set_vertex_layout(nullptr));

    // The image's first row at t = 0, the bottom; linear filtering blends a little at the centres.
    const tdc::PresentedImage img = present(*r, w);
    // Compares red, green and blue and ignores alpha; a failure carries the colour that was read.
    auto near = [](Rgba got, Rgba want) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(got[i] - want[i]) > 32)
                return ::testing::AssertionFailure() << +got[0] << " " << +got[1] << " " << +got[2];
        return ::testing::AssertionSuccess();
    };
    // Pixel 4 samples at 4.5 / 16 = 0.28125, a sixteenth of a texel past the texel centre at 0.25.
    // Blending on both axes keeps about 0.88 of a full channel, 225 of 255, which is just within
    // the tolerance of 32. Pixel 11 mirrors this at 0.71875.
    EXPECT_TRUE(near(pixel(img, 4, row_of(4)), kRed));
    EXPECT_TRUE(near(pixel(img, 11, row_of(4)), kGreen));
    EXPECT_TRUE(near(pixel(img, 4, row_of(11)), kBlue));
    EXPECT_TRUE(near(pixel(img, 11, row_of(11)), kWhite));
    // The material is released before the texture that was added to it.
    EXPECT_EQ(tdc::MaterialMgr::get().release_resource(nullptr, material), 1);
    EXPECT_EQ(tdc::TextureMgr::get().release_texture(nullptr, t, nullptr), 1);
}

}  // namespace
}  // namespace seam
