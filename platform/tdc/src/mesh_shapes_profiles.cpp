// Shapes from a profile or a field: the ellipse, the terrain and the gear.
#include "mesh_shape_kit.h"
#include "tdc/mesh_shapes.h"
#include "tdc/texture.h"

namespace tdc {

using namespace shape_kit;

void MeshEllipse::set_build_params(f32 radius_x, f32 radius_z, i32 slices, i32 rings, f32 hole) {
    radius_[0] = radius_x;
    radius_[1] = radius_z;
    slices_ = slices;
    rings_ = rings;
    hole_ = hole;
}

bool MeshEllipse::generate(ShapeGeometry* g) const {
    const u64 s = at_least(slices_, kMinSlices), r = at_least(rings_, kMinRings);
    // Each ring has one vertex more than it has slices, as the last repeats the place of the first
    // to close the grid. With 4 slices and 1 ring that makes 10 vertices and 8 triangles.
    if (!g->reserve(times(s + 1, r + 1), times(times(s, r), 2))) return false;
    // The hole is a fraction of the radius. The cap at 0.99 leaves the rings some width, and zero
    // or less gives a full disc whose innermost ring lies wholly at the centre.
    const f32 hole = hole_ > 0 ? std::min(hole_, 0.99f) : 0.0f;
    for (u64 j = 0; j <= r; ++j) {
        // Runs from the hole's edge to 1: a hole of 0.5 with two rings gives 0.5, 0.75 and 1.
        const f32 f = hole + (1 - hole) * static_cast<f32>(j) / static_cast<f32>(r);
        for (u64 i = 0; i <= s; ++i) {
            const f32 a = static_cast<f32>(i) / static_cast<f32>(s) * 2 * kPi;
            const f32 c = std::cos(a) * f, d = std::sin(a) * f;
            // The texture coordinates leave out the two radii, so the outer edge follows the
            // circle inscribed in the texture however stretched the ellipse is.
            g->add({radius_[0] * c, 0, -radius_[1] * d}, {0, 1, 0}, {0.5f + c / 2, 0.5f + d / 2});
        }
    }
    // Around, then outwards: their cross product points down.
    grid_faces(g, 0, s, r, true);
    return true;
}

void MeshTerrain::set_build_params(const Texture* texture, i32 segments, f32 width, f32 depth, f32 height) {
    // Cleared first, so a texture that cannot be read leaves no heights from an earlier call, and
    // generate() then returns false.
    heights_.clear();
    columns_ = rows_ = 0;
    const u8* pixels = texture ? texture->get_pixels() : nullptr;
    // Widened to 64 bits before the product, which could pass 32 bits for a large texture.
    const u64 count = texture ? u64{texture->get_width()} * texture->get_height() : 0;
    // The loop below reads four bytes per pixel, so a texture holding less data than that is
    // turned down.
    if (pixels && count && texture->get_data_size() >= count * 4) {
        heights_.resize(count);
        for (u64 i = 0; i < count; ++i) {
            const u8* p = pixels + i * 4;
            // Brightness from the first three bytes. The weights add up to 1, so the result lies
            // in 0..1: 255, 255, 255 gives 1, and 0, 255, 0 gives 0.587. The heights are a copy,
            // so generate() does not need the texture.
            heights_[i] = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
        }
        columns_ = texture->get_width();
        rows_ = texture->get_height();
    }
    segments_ = segments;
    width_ = width;
    depth_ = depth;
    height_ = height;
}

bool MeshTerrain::generate(ShapeGeometry* g) const {
    if (heights_.empty()) return false;
    const u64 n = at_least(segments_, kMinSegments);
    if (!g->reserve(times(n + 1, n + 1), times(times(n, n), 2))) return false;
    // The height at the grid point (i, j), bilinear between the pixel centres.
    auto at = [&](u64 i, u64 j) {
        // The first and last grid points fall exactly on the first and last pixels. With 8
        // segments over 5 columns, point 3 lands at 1.5, midway between pixels 1 and 2.
        const f32 x = static_cast<f32>(i) / static_cast<f32>(n) * static_cast<f32>(columns_ - 1),
                  y = static_cast<f32>(j) / static_cast<f32>(n) * static_cast<f32>(rows_ - 1);
        const u32 x0 = static_cast<u32>(x), y0 = static_cast<u32>(y);
        // At the far edge x0 is already the last column, so its neighbour is held there. A texture
        // one pixel wide uses that pixel for both.
        const u32 x1 = std::min(x0 + 1, columns_ - 1), y1 = std::min(y0 + 1, rows_ - 1);
        const f32 fx = x - static_cast<f32>(x0), fy = y - static_cast<f32>(y0);
        auto h = [&](u32 cx, u32 cy) { return heights_[u64{cy} * columns_ + cx]; };
        const f32 top = h(x0, y0) + (h(x1, y0) - h(x0, y0)) * fx,
                  bottom = h(x0, y1) + (h(x1, y1) - h(x0, y1)) * fx;
        return (top + (bottom - top) * fy) * height_;
    };
    const f32 dx = width_ / static_cast<f32>(n), dz = depth_ / static_cast<f32>(n);
    for (u64 j = 0; j <= n; ++j)
        for (u64 i = 0; i <= n; ++i) {
            // The slope is taken between the two neighbours, or between the point and its one
            // neighbour at a border. The indices are unsigned, so i - 1 at zero would wrap to a
            // huge value.
            const u64 il = i ? i - 1 : i, ir = std::min(i + 1, n), jf = j ? j - 1 : j,
                      jn = std::min(j + 1, n);
            const f32 run_x = static_cast<f32>(ir - il) * dx, run_z = static_cast<f32>(jn - jf) * dz;
            // A terrain of zero width or depth has no run to divide by, and its slope counts as
            // flat.
            const f32 sx = run_x != 0 ? (at(ir, j) - at(il, j)) / run_x : 0,
                      sz = run_z != 0 ? (at(i, jn) - at(i, jf)) / run_z : 0;
            const f32 u = static_cast<f32>(i) / static_cast<f32>(n),
                      v = static_cast<f32>(j) / static_cast<f32>(n);
            // A surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz) before scaling. The heights
            // from at() already carry height_, so the slopes fit the drawn surface.
            g->add({-width_ / 2 + width_ * u, at(i, j), -depth_ / 2 + depth_ * v}, unit({-sx, 1, -sz}),
                   {u, 1 - v});
        }
    // Along x, then along z: their cross product points down.
    grid_faces(g, 0, n, n, true);
    return true;
}

void MeshGear::set_build_params(f32 inner_radius, f32 outer_radius, f32 width, i32 teeth, f32 tooth_depth) {
    inner_ = inner_radius;
    outer_ = outer_radius;
    width_ = width;
    teeth_ = teeth;
    depth_ = tooth_depth;
}

bool MeshGear::generate(ShapeGeometry* g) const {
    const u64 teeth = at_least(teeth_, kMinTeeth);
    // Per tooth: three faces on either side, four outer sides and two inner ones, four corners each.
    if (!g->reserve(times(teeth, 48), times(teeth, 24))) return false;
    // The tooth depth lies half inside and half outside the outer radius: a radius of 1 with depth
    // 0.2 gives roots at 0.9 and tips at 1.1.
    const f32 r0 = inner_, r1 = outer_ - depth_ / 2, r2 = outer_ + depth_ / 2, z = width_ / 2;
    // A quarter of the angle each tooth takes up. With 8 teeth a tooth has 45 degrees and da is
    // 11.25: it rises over the first quarter, is flat over the second, falls over the third and
    // leaves the gap in the fourth.
    const f32 da = 2 * kPi / static_cast<f32>(teeth) / 4;
    auto at = [](f32 r, f32 a, f32 depth) { return vec3{r * std::cos(a), r * std::sin(a), depth}; };
    // The outline, counter-clockwise seen from +z, and the hole's, both at z = 0.
    std::vector<vec3> outline, hole;
    for (u64 t = 0; t < teeth; ++t) {
        const f32 a = static_cast<f32>(t) * 4 * da;
        outline.insert(outline.end(),
                       {at(r1, a, 0), at(r2, a + da, 0), at(r2, a + 2 * da, 0), at(r1, a + 3 * da, 0)});
        // The hole gets points only at the angles of the tooth's two root corners, so each pair
        // lines up with o[0] and o[3] below.
        hole.insert(hole.end(), {at(r0, a, 0), at(r0, a + 3 * da, 0)});
    }
    const vec3 front{0, 0, z}, back{0, 0, -z};
    for (u64 t = 0; t < teeth; ++t) {
        const vec3* o = &outline[t * 4];
        // The remainder joins the last tooth to the first and so closes the ring.
        const vec3& next_o = outline[(t * 4 + 4) % outline.size()];
        const vec3 &h0 = hole[t * 2], &h1 = hole[t * 2 + 1], &next_h = hole[(t * 2 + 2) % hole.size()];
        for (const vec3& side : {front, back}) {
            const vec3 n = side.z >= 0 ? vec3{0, 0, 1} : vec3{0, 0, -1};
            // The three faces are the body under the tooth, the body under the gap up to the next
            // tooth, and the tooth itself.
            polygon(g, {h0 + side, o[0] + side, o[3] + side, h1 + side}, n);
            polygon(g, {h1 + side, o[3] + side, next_o + side, next_h + side}, n);
            polygon(g, {o[0] + side, o[1] + side, o[2] + side, o[3] + side}, n);
        }
    }
    // Sides: an edge from p to q of a counter-clockwise outline faces (dy, -dx).
    auto sides = [&](const std::vector<vec3>& ring, f32 outwards) {
        for (size_t k = 0; k < ring.size(); ++k) {
            const vec3 &p = ring[k], &q = ring[(k + 1) % ring.size()];
            const vec3 d = q - p;
            // For the edge from (1, 0) to (0, 1), d is (-1, 1) and the direction (1, 1), away from
            // the axis. The hole runs the same way round, so its factor of -1 turns its sides
            // towards the axis.
            polygon(g, {p + front, q + front, q + back, p + back}, unit(vec3{d.y, -d.x, 0} * outwards));
        }
    };
    sides(outline, 1);
    // With no inner radius the hole's points all lie on the axis and there is no wall to draw. The
    // reservation still counts it, as an upper bound.
    if (r0 > 0) sides(hole, -1);
    return true;
}

}  // namespace tdc
