// Collisions of the stepped particles with the collision planes and the shapes.

#include <algorithm>
#include <cmath>

#include "pbd.h"
#include "pbd_math.h"

namespace pbd {

namespace {

// A contact: the signed distance from the surface and its outward normal, in the shape's frame.
struct Contact {
    // Negative inside the surface, so the push that Solver::collide_shapes_and_planes derives from
    // it grows with penetration.
    float distance = 0.0f;
    V3 normal;
};

// Tests the corner and edge regions in turn from the dot products d1 to d6, and falls through to
// the face. With a (0,0,0), b (1,0,0), c (0,1,0) and p (0.5,-1,0), vc is -1, so the edge ab
// answers with (0.5,0,0).
V3 closest_on_triangle(V3 p, V3 a, V3 b, V3 c) {
    const V3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const V3 bp = p - b;
    const float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const V3 cp = p - c;
    const float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

Contact sphere_contact(V3 p, float radius) {
    const float len = length(p);
    // At the very centre no direction exists, so up is taken; the division by a length near 0 is
    // avoided.
    const V3 n = len > 1e-9f ? p * (1.0f / len) : V3{0.0f, 1.0f, 0.0f};
    return {len - radius, n};
}

Contact box_contact(V3 p, const std::array<float, 3>& half) {
    const V3 q{std::fabs(p.x) - half[0], std::fabs(p.y) - half[1], std::fabs(p.z) - half[2]};
    // A coordinate of 0 counts as positive, so a particle at the box's centre still gets a usable
    // normal.
    const V3 sign{p.x < 0.0f ? -1.0f : 1.0f, p.y < 0.0f ? -1.0f : 1.0f, p.z < 0.0f ? -1.0f : 1.0f};
    if (q.x > 0.0f || q.y > 0.0f || q.z > 0.0f) {
        // Axes within the box's extent add nothing, which makes this the offset from the nearest
        // face, edge or corner: q of (3,4,-1) gives a distance of 5.
        const V3 out{std::max(q.x, 0.0f) * sign.x, std::max(q.y, 0.0f) * sign.y,
                     std::max(q.z, 0.0f) * sign.z};
        const float len = length(out);
        return {len, out * (1.0f / len)};
    }
    // Inside: out through the nearest face.
    if (q.x >= q.y && q.x >= q.z) return {q.x, {sign.x, 0.0f, 0.0f}};
    // The largest q is the nearest face, since each is 0 or less here. Half-extents of 1 and p
    // (0.2,0.9,0) give q (-0.8,-0.1,-1), hence the y face at -0.1.
    if (q.y >= q.z) return {q.y, {0.0f, sign.y, 0.0f}};
    return {q.z, {0.0f, 0.0f, sign.z}};
}

// The nearest triangle's contact; a particle that crossed a triangle during the sub-step (from
// `from`) is pushed back to the side it came from. False when no triangle is within `reach`.
bool mesh_contact(const Shape& s, V3 p, V3 from, float reach, Contact* out) {
    // Cheap rejection by the bounds make_mesh computed, before the walk over the triangles.
    for (int k = 0; k < 3; ++k) {
        const float c = k == 0 ? p.x : k == 1 ? p.y : p.z;
        if (c < s.lower[k] - reach || c > s.upper[k] + reach) return false;
    }
    float best = reach;
    bool found = false;
    const float* v = s.vertices.data();
    for (size_t t = 0; t + 2 < s.triangles.size(); t += 3) {
        const V3 a = load(v + 3 * size_t{s.triangles[t]}), b = load(v + 3 * size_t{s.triangles[t + 1]}),
                 c = load(v + 3 * size_t{s.triangles[t + 2]});
        const V3 q = closest_on_triangle(p, a, b, c);
        const float d = length(p - q);
        // On equal distances the earlier triangle stays.
        if (d >= best) continue;
        V3 face = cross(b - a, c - a);
        const float fl = length(face);
        face = fl > 1e-12f ? face * (1.0f / fl) : V3{0.0f, 1.0f, 0.0f};
        const float was = dot(from - q, face), is = dot(p - q, face);
        // From here the face normal points to the side the particle started the sub-step on,
        // whatever the triangle's winding.
        if (was < 0.0f) face = face * -1.0f;
        best = d;
        found = true;
        // Opposite signs mean the particle crossed. A distance of -0.02 with a contact distance of
        // 0.1 makes the caller push 0.12, back through the face to 0.1 in front of it.
        if ((was < 0.0f) != (is < 0.0f) && is != 0.0f)
            *out = {-d, face};
        else
            *out = {d, d > 1e-7f ? (p - q) * (1.0f / d) : face};
    }
    return found;
}

}  // namespace

// Planes come first, then shapes, and each contact starts from the position the previous one left.
// x_ still holds the sub-step's start, which friction and the mesh test measure from.
void Solver::collide_shapes_and_planes() {
    const Settings& s = settings_;
    const float cd = s.contact_distance();
    const uint32_t m = static_cast<uint32_t>(stepped_.size());
    for (uint32_t k = 0; k < m; ++k) {
        const uint32_t i = stepped_[k];
        if (x_[4 * size_t{i} + 3] <= 0.0f) continue;
        V3 p = load(&p_[3 * size_t{k}]);
        const V3 start = load(&x_[4 * size_t{i}]);
        const uint32_t channels = static_cast<uint32_t>(phases_[i]) >> 24;
        // Pushes p out to the contact distance along n, with friction on what it moved sideways.
        auto resolve = [&](float distance, V3 n) {
            if (distance >= cd) return;
            const float depth = cd - distance;
            p = p + n * depth;
            const V3 moved = p - start;
            const V3 tangent = moved - n * dot(moved, n);
            const float tl = length(tangent);
            if (tl > 0.0f) {
                // With a static friction of 0.5 and a depth of 0.06, a sideways move under 0.03 is
                // cancelled whole. A longer one loses the dynamic friction times the depth, at
                // most its full length.
                if (tl < s.static_friction * depth)
                    p = p - tangent;
                else if (s.dynamic_friction > 0.0f)
                    p = p - tangent * std::min(1.0f, s.dynamic_friction * depth / tl);
            }
            // The last contact resolved wins; update_velocities uses this normal for restitution
            // and adhesion.
            store(&normal_[3 * size_t{k}], n);
        };
        for (int pl = 0; pl < s.num_planes; ++pl) {
            const auto& q = s.planes[static_cast<size_t>(pl)];
            const V3 n{q[0], q[1], q[2]};
            resolve(dot(n, p) + q[3], n);
        }
        for (const Shape& sh : shapes_) {
            // A mask of 0 on either side collides with everything; otherwise one shared bit is
            // needed.
            if (sh.channels && channels && !(sh.channels & channels)) continue;
            const V3 origin = load(sh.position.data());
            const V3 local = unrotate(sh.rotation, p - origin);
            Contact c;
            switch (sh.type) {
                case Shape::Type::sphere:
                    c = sphere_contact(local, sh.radius);
                    break;
                case Shape::Type::capsule: {
                    // The capsule's axis is local x. Taking off the nearest point of its segment
                    // leaves a sphere test: local x 2 with half-length 1.5 leaves 0.5.
                    const float x = std::clamp(local.x, -sh.half_length, sh.half_length);
                    c = sphere_contact(local - V3{x, 0.0f, 0.0f}, sh.radius);
                    break;
                }
                case Shape::Type::box:
                    c = box_contact(local, sh.half);
                    break;
                case Shape::Type::mesh:
                    // The start goes through the same pose as p, so both lie in the mesh's frame.
                    if (!mesh_contact(sh, local, unrotate(sh.rotation, start - origin),
                                      cd + s.shape_collision_margin, &c))
                        continue;
                    break;
                case Shape::Type::none:
                    continue;
            }
            resolve(c.distance, rotate(sh.rotation, c.normal));
        }
        store(&p_[3 * size_t{k}], p);
    }
}

}  // namespace pbd
