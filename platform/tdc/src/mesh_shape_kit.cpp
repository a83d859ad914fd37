/*
 * Builds the vertices and triangles of grids, tubes, polygons, spheres and Platonic solids by
 * appending them to a ShapeGeometry. The grid, tube and sphere builders reserve their full counts
 * first and return false before adding anything if that fails, which also keeps the later 32-bit
 * indices in range. They note the vertex count at the start and offset their faces by it, so a
 * geometry may already hold other parts. Grids and tubes share grid_faces for their triangles,
 * while the Platonic solids pass each face to polygon, which sorts out the winding.
 */
#include "mesh_shape_kit.h"

#include <map>
#include <utility>

namespace tdc::shape_kit {

// Both triangles of a cell share the diagonal from k to k + row + 1. With a = 2 a row has 3
// vertices, so the first cell gives (0,1,4) and (0,4,3), or (0,4,1) and (0,3,4) with flip. The
// counts must already have passed reserve, as the loops and indices are 32 bits wide.
void grid_faces(ShapeGeometry* g, u32 first, u64 a, u64 b, bool flip) {
    const u32 row = static_cast<u32>(a + 1);
    for (u32 j = 0; j < b; ++j)
        for (u32 i = 0; i < a; ++i) {
            const u32 k = first + j * row + i;
            if (flip) {
                g->face(k, k + row + 1, k + 1);
                g->face(k, k + row, k + row + 1);
            } else {
                g->face(k, k + 1, k + row + 1);
                g->face(k, k + row + 1, k + row);
            }
        }
}

namespace {

// Central differences along s and t; the division by 2h is left out because only the direction is
// used. At the borders this samples f slightly outside 0..1, at -0.001 for s = 0, so f has to
// accept that.
vec3 surface_normal(const Surface& f, f32 s, f32 t, bool flip) {
    constexpr f32 h = 1e-3f;
    // Where a derivative vanishes the cross product has no direction, so the sample moves toward
    // the middle: s = 0 is retried at 0.01 and 0.05, s = 1 at 0.99 and 0.95. If all three fail,
    // the normal is +y.
    for (f32 nudge : {0.0f, 1e-2f, 5e-2f}) {
        const f32 s1 = s < 0.5f ? s + nudge : s - nudge, t1 = t < 0.5f ? t + nudge : t - nudge;
        const vec3 ds = f(s1 + h, t1) - f(s1 - h, t1), dt = f(s1, t1 + h) - f(s1, t1 - h);
        vec3 n = flip ? dt.cross(ds) : ds.cross(dt);
        if (n.length() > 1e-12f) return unit(n);
    }
    return {0, 1, 0};
}

}  // namespace

// a and b must be at least 1, as they divide the parameters. On a closed surface the first and
// last columns coincide but keep separate vertices, so the texture coordinate can run to a full 1.
bool surface(ShapeGeometry* g, u64 a, u64 b, const Surface& f, bool flip) {
    if (!g->reserve(times(a + 1, b + 1), times(times(a, b), 2))) return false;
    const u32 first = static_cast<u32>(g->positions.size());
    for (u64 j = 0; j <= b; ++j)
        for (u64 i = 0; i <= a; ++i) {
            const f32 s = static_cast<f32>(i) / static_cast<f32>(a),
                      t = static_cast<f32>(j) / static_cast<f32>(b);
            g->add(f(s, t), surface_normal(f, s, t, flip), {s, t});
        }
    grid_faces(g, first, a, b, flip);
    return true;
}

// One ring of sides + 1 vertices for each step along the curve. c is also sampled just below 0, at
// -0.001 on the first ring, so it must continue periodically there.
bool tube(ShapeGeometry* g, u64 segments, u64 sides, f32 radius, const std::function<vec3(f32)>& c) {
    if (!g->reserve(times(segments + 1, sides + 1), times(times(segments, sides), 2))) return false;
    const u32 first = static_cast<u32>(g->positions.size());
    constexpr f32 h = 1e-3f;
    for (u64 i = 0; i <= segments; ++i) {
        // The curve's frame: the tangent, and the normal toward the centre of curvature (any
        // perpendicular where the curve runs straight).
        const f32 t = static_cast<f32>(i % segments) / static_cast<f32>(segments);
        const vec3 before = c(t - h), at = c(t), after = c(t + h);
        vec3 tangent = unit(after - before);
        // A normalized vector has length 1, so a length below 0.5 means there was no direction to
        // normalize, as where the curve stands still.
        if (tangent.length() < 0.5f) tangent = {1, 0, 0};
        // The second difference, which points along the curve's acceleration. Removing its part
        // along the tangent leaves a vector at right angles to it, so the ring is a true circle
        // across the curve.
        const vec3 bend = after + before - at * 2;
        vec3 normal = unit(bend - tangent * bend.dot(tangent));
        if (normal.length() < 0.5f) normal = perpendicular(tangent);
        const vec3 binormal = tangent.cross(normal);
        for (u64 j = 0; j <= sides; ++j) {
            const f32 v = static_cast<f32>(j) / static_cast<f32>(sides), a = v * 2 * kPi;
            const vec3 out = normal * std::cos(a) + binormal * std::sin(a);
            // The wrapped t puts the last ring exactly on the first, while the texture coordinate
            // uses the plain i and reaches 1. With 4 segments, ring 4 is sampled at t = 0 but
            // stores 1.
            g->add(at + out * radius, out, {static_cast<f32>(i) / static_cast<f32>(segments), v});
        }
    }
    // Around the curve, then along it: their cross product points out of the tube.
    grid_faces(g, first, sides, segments, false);
    return true;
}

// Takes the corners by value because it sorts them. The fan starts at one corner, so the polygon
// has to be convex; fewer than three corners add nothing.
void polygon(ShapeGeometry* g, std::vector<vec3> corners, const vec3& normal) {
    if (corners.size() < 3) return;
    vec3 centre;
    for (const vec3& p : corners) centre = centre + p;
    centre = centre * (1.0f / static_cast<f32>(corners.size()));
    // e1, e2 and the normal form a right-handed frame, so growing angles run counter-clockwise
    // seen from the normal: with normal +z and e1 = +x, e2 is +y.
    const vec3 e1 = unit(corners[0] - centre), e2 = normal.cross(e1);
    auto angle = [&](const vec3& p) { return std::atan2((p - centre).dot(e2), (p - centre).dot(e1)); };
    std::sort(corners.begin(), corners.end(),
              [&](const vec3& a, const vec3& b) { return angle(a) < angle(b); });
    const u32 first = static_cast<u32>(g->positions.size());
    for (const vec3& p : corners)
        g->add(p, normal, {0.5f + (p - centre).dot(e1) * 0.5f, 0.5f + (p - centre).dot(e2) * 0.5f});
    // n corners give n - 2 triangles, so a pentagon gives 3.
    for (u32 i = 1; i + 1 < corners.size(); ++i) g->face(first, first + i, first + i + 1);
}

bool subdivided_sphere(ShapeGeometry* g, std::vector<vec3> points, std::vector<u32> faces, u64 n,
                       f32 radius) {
    if (n > 15) return false;
    // Each step makes four faces of one, so this is 4 to the power n. An icosahedron with n = 2
    // has 20 * 16 = 320 faces and 320 / 2 + 2 = 162 vertices.
    const u64 split = u64{1} << (2 * n);
    // Euler's formula on a closed triangulated solid: V = F / 2 + 2.
    const u64 face_count = times(faces.size() / 3, split);
    if (!g->reserve(face_count / 2 + 2, face_count)) return false;
    for (u64 step = 0; step < n; ++step) {
        // Holds the midpoints of one step's edges. The key is the ordered pair, so edge (3,7) and
        // its neighbour's (7,3) get the same vertex; without that the sphere would fall into
        // unconnected triangles and exceed the reserved count.
        std::map<std::pair<u32, u32>, u32> middle;
        auto mid = [&](u32 a, u32 b) {
            const auto key = std::minmax(a, b);
            auto [it, fresh] = middle.try_emplace(key, static_cast<u32>(points.size()));
            if (fresh) points.push_back(unit(points[a] + points[b]));
            return it->second;
        };
        std::vector<u32> next;
        next.reserve(faces.size() * 4);
        for (size_t f = 0; f < faces.size(); f += 3) {
            const u32 a = faces[f], b = faces[f + 1], c = faces[f + 2];
            const u32 ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            // Three corner triangles and the middle one, all wound like the face they replace.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        faces.swap(next);
    }
    const u32 first = static_cast<u32>(g->positions.size());
    // Points are unit length, so each is its own normal and its y can go straight into asin.
    // (1,0,0) maps to (0.5, 0.5), and (0,1,0) has a second coordinate of 1.
    for (const vec3& q : points)
        g->add(q * radius, q, {0.5f + std::atan2(q.z, q.x) / (2 * kPi), 0.5f + std::asin(q.y) / kPi});
    for (u32 i : faces) g->faces.push_back(first + i);
    return true;
}

// The corners are those of three golden rectangles at right angles to one another. All lie at the
// same distance from the origin, about 1.902, before they are scaled to 1.
void icosahedron(std::vector<vec3>* points, std::vector<u32>* faces) {
    const f32 p = (1 + std::sqrt(5.0f)) / 2;
    const vec3 corners[12] = {{-1, p, 0},  {1, p, 0},  {-1, -p, 0}, {1, -p, 0}, {0, -1, p},  {0, 1, p},
                              {0, -1, -p}, {0, 1, -p}, {p, 0, -1},  {p, 0, 1},  {-p, 0, -1}, {-p, 0, 1}};
    points->clear();
    for (const vec3& c : corners) points->push_back(unit(c));
    *faces = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
              4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
              6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
}

void octahedron(std::vector<vec3>* points, std::vector<u32>* faces) {
    *points = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    *faces = {0, 2, 4, 4, 2, 1, 1, 2, 5, 5, 2, 0, 4, 3, 0, 1, 3, 4, 5, 3, 1, 0, 3, 5};
}

// Rows run from the +y pole down. Each pole is a whole row of coinciding vertices, so that every
// slice has its own texture coordinate there. s and t must be at least 1.
bool uv_sphere(ShapeGeometry* g, f32 radius, u64 s, u64 t) {
    if (!g->reserve(times(s + 1, t + 1), times(s, t - 1) * 2)) return false;
    const u32 first = static_cast<u32>(g->positions.size());
    for (u64 j = 0; j <= t; ++j) {
        const f32 v = static_cast<f32>(j) / static_cast<f32>(t), polar = v * kPi;
        for (u64 i = 0; i <= s; ++i) {
            const f32 u = static_cast<f32>(i) / static_cast<f32>(s), azimuth = u * 2 * kPi;
            const vec3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                         -std::sin(polar) * std::sin(azimuth)};
            g->add(n * radius, n, {u, 1 - v});
        }
    }
    const u32 row = static_cast<u32>(s + 1);
    for (u32 j = 0; j < t; ++j)
        for (u32 i = 0; i < s; ++i) {
            const u32 k = first + j * row + i;
            // Beside a pole two corners of the cell coincide, so only one of its triangles is
            // made. With s = 4 and t = 2 each of the two bands gives 4 faces, 8 in all.
            if (j != 0) g->face(k, k + row + 1, k + 1);
            if (j + 1 != t) g->face(k, k + row, k + row + 1);
        }
    return true;
}

// Each case only lists corners and which of them belong to a face, in any order and at any scale;
// the common end sets the radius and polygon sorts the corners. Every face gets its own vertices,
// which keeps the shading flat.
bool platonic_solid(ShapeGeometry* g, i32 solid, f32 radius) {
    std::vector<vec3> points;
    std::vector<std::vector<u32>> faces;
    auto triangles = [&](const std::vector<u32>& flat) {
        for (size_t f = 0; f < flat.size(); f += 3) faces.push_back({flat[f], flat[f + 1], flat[f + 2]});
    };
    switch (solid) {
        case 0:
            points = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
            triangles({0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3});
            break;
        case 1:
            for (int i = 0; i < 8; ++i)
                points.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
            for (int axis = 0; axis < 3; ++axis)
                for (int side = 0; side < 2; ++side) {
                    // The bits of a corner's number are the signs of x, y and z, so a face is the
                    // four corners that agree in one bit: axis 0, side 1 takes 1, 3, 5 and 7.
                    std::vector<u32> face;
                    for (u32 i = 0; i < 8; ++i)
                        if (((i >> axis) & 1) == static_cast<u32>(side)) face.push_back(i);
                    faces.push_back(face);
                }
            break;
        case 2: {
            std::vector<u32> flat;
            octahedron(&points, &flat);
            triangles(flat);
            break;
        }
        case 3: {
            // The dual of the icosahedron: a corner at the middle of each of its faces, a face
            // around each of its corners.
            std::vector<vec3> ico;
            std::vector<u32> flat;
            icosahedron(&ico, &flat);
            for (size_t f = 0; f < flat.size(); f += 3)
                points.push_back(ico[flat[f]] + ico[flat[f + 1]] + ico[flat[f + 2]]);
            for (u32 corner = 0; corner < ico.size(); ++corner) {
                std::vector<u32> face;
                // Point f / 3 came from triangle f / 3 above, so the five triangles touching a
                // corner name the pentagon's corners.
                for (size_t f = 0; f < flat.size(); f += 3)
                    if (flat[f] == corner || flat[f + 1] == corner || flat[f + 2] == corner)
                        face.push_back(static_cast<u32>(f / 3));
                faces.push_back(face);
            }
            break;
        }
        case 4: {
            std::vector<u32> flat;
            icosahedron(&points, &flat);
            triangles(flat);
            break;
        }
        default:
            return false;
    }
    // Enough for the largest cases: 12 pentagons or 20 triangles need 60 vertices, and 12
    // pentagons need 36 triangles.
    g->reserve(60, 36);
    for (vec3& p : points) p = unit(p) * radius;
    for (const std::vector<u32>& face : faces) {
        std::vector<vec3> corners;
        vec3 centre;
        for (u32 i : face) {
            corners.push_back(points[i]);
            centre = centre + points[i];
        }
        // A face of a solid around the origin faces away from it.
        polygon(g, corners, unit(centre));
    }
    return true;
}

// The length of the cross product is twice the triangle's area, which gives the weighting. Sums go
// by index, so vertices that only share a position keep separate normals. A vertex without faces,
// or whose sum cancels out, gets +y.
void normals_from_faces(ShapeGeometry* g) {
    std::vector<vec3> sums(g->positions.size());
    for (size_t f = 0; f + 2 < g->faces.size(); f += 3) {
        const u32 a = g->faces[f], b = g->faces[f + 1], c = g->faces[f + 2];
        const vec3 n = (g->positions[b] - g->positions[a]).cross(g->positions[c] - g->positions[a]);
        for (u32 i : {a, b, c}) sums[i] = sums[i] + n;
    }
    for (size_t i = 0; i < sums.size(); ++i) {
        vec3 n = unit(sums[i]);
        g->normals[i] = n.length() > 0.5f ? n : vec3{0, 1, 0};
    }
}

}  // namespace tdc::shape_kit
