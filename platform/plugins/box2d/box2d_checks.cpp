/*
 * Repeats the arithmetic that Box2D asserts on and fills a b2 shape only after the input has
 * passed it. Each maker returns null with the shape set, or a literal reason with the shape
 * untouched. make_polygon sends its points through weld, wrap and check_hull before Set, while
 * make_box hands its corners straight to check_hull. check_mass reads a finished shape, so it runs
 * after a maker. Nothing is kept between calls, and the copied steps have to match those of the
 * Box2D that is linked.
 */
#include "box2d_checks.h"

#include <cmath>

namespace box2d_plugin {

namespace {

// The points b2PolygonShape::Set keeps: those not within half the linear slop of one kept before.
int weld(const b2Vec2* points, int count, b2Vec2* out) {
    // Squared, to compare with b2DistanceSquared: a slop of 0.005 gives 0.0025 squared, 6.25e-6.
    // Points are measured against kept ones only, so of x = 0, 0.002 and 0.004 the second goes and
    // the third stays.
    constexpr float kWeld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        bool unique = true;
        for (int j = 0; j < kept; ++j)
            if (b2DistanceSquared(points[i], out[j]) < kWeld) unique = false;
        if (unique) out[kept++] = points[i];
    }
    return kept;
}

// The hull of b2PolygonShape::Set, by the same gift wrapping, so that it comes out the same; the
// number of hull points, or 0 when Set would run past its limit.
int wrap(const b2Vec2* ps, int n, b2Vec2* hull) {
    // The rightmost point, the lowest on a tie, is a corner of the hull, so the wrap can start and
    // end there.
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int index[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        // Rounding can keep the walk from coming back to i0; without this stop it would write past
        // index. check_hull refuses the 0.
        if (m >= b2_maxPolygonVertices) return 0;
        index[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[index[m]];
            const b2Vec2 v = ps[j] - ps[index[m]];
            const float c = b2Cross(r, v);
            // A negative cross product puts j to the right of the line to ie, so the hull comes
            // out counterclockwise. On one line the farther point wins, which drops points in the
            // middle of an edge.
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    for (int i = 0; i < m; ++i) hull[i] = ps[index[i]];
    return m;
}

// The area that b2PolygonShape::ComputeMass (and the centroid of Set) asserts, computed alike.
float polygon_area(const b2Vec2* vs, int count) {
    const b2Vec2 s = vs[0];
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        // A fan of triangles from the first vertex, positive for counterclockwise corners. A unit
        // square sums to 0 + 0.5 + 0.5 + 0 = 1.
        const b2Vec2 e1 = vs[i] - s;
        const b2Vec2 e2 = i + 1 < count ? vs[i + 1] - s : vs[0] - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    return area;
}

const char* check_hull(const b2Vec2* hull, int m) {
    if (m < 3) return "the points lie on a line or on one point";
    for (int i = 0; i < m; ++i) {
        const b2Vec2 edge = hull[i + 1 < m ? i + 1 : 0] - hull[i];
        // The negated comparison refuses a NaN too.
        if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon)) return "two points of the hull coincide";
    }
    const float area = polygon_area(hull, m);
    if (!std::isfinite(area)) return "the polygon's area is too large";
    if (!(area > b2_epsilon)) return "the polygon has no area";
    return nullptr;
}

}  // namespace

bool finite(float v) { return std::isfinite(v); }
bool finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

const char* point_problem(b2Vec2 p) {
    if (!finite(p)) return "is not finite";
    if (std::fabs(p.x) > tdc::kBox2dMaxCoordinate || std::fabs(p.y) > tdc::kBox2dMaxCoordinate)
        return "lies farther than 1e+15 from the origin";
    return nullptr;
}

const char* make_polygon(const b2Vec2* points, int count, b2PolygonShape* shape) {
    if (count < 3 || count > b2_maxPolygonVertices) return "a polygon has 3 to 8 points";
    for (int i = 0; i < count; ++i)
        if (point_problem(points[i])) return "a point is not finite or too far out";
    b2Vec2 welded[b2_maxPolygonVertices];
    const int n = weld(points, count, welded);
    if (n < 3) return "fewer than 3 points are apart";
    b2Vec2 hull[b2_maxPolygonVertices];
    if (const char* why = check_hull(hull, wrap(welded, n, hull))) return why;
    shape->Set(points, count);
    return nullptr;
}

const char* make_box(float half_x, float half_y, b2PolygonShape* shape) {
    if (point_problem(b2Vec2(half_x, half_y))) return "a box size is not finite or too large";
    if (!(half_x > 0.0f) || !(half_y > 0.0f)) return "a box's half-sizes must be greater than 0";
    // Counterclockwise, or the area would be negative. Half-sizes of 0.0001 pass the edge test,
    // but their area of 4e-8 is under b2_epsilon, about 1.2e-7.
    const b2Vec2 corners[4] = {{-half_x, -half_y}, {half_x, -half_y}, {half_x, half_y}, {-half_x, half_y}};
    if (const char* why = check_hull(corners, 4)) return why;
    shape->SetAsBox(half_x, half_y);
    return nullptr;
}

const char* make_circle(float radius, b2CircleShape* shape) {
    if (point_problem(b2Vec2(radius, 0.0f))) return "the radius is not finite or too large";
    if (!(radius > 0.0f)) return "the radius must be greater than 0";
    shape->m_radius = radius;
    return nullptr;
}

const char* make_chain(const std::vector<b2Vec2>& points, b2ChainShape* shape) {
    std::vector<b2Vec2> kept;
    kept.reserve(points.size());
    for (const b2Vec2& p : points) {
        if (point_problem(p)) return "a point is not finite or too far out";
        // b2ChainShape asserts that neighbours lie farther apart than the slop.
        if (kept.empty() || b2DistanceSquared(kept.back(), p) > b2_linearSlop * b2_linearSlop)
            kept.push_back(p);
    }
    if (kept.size() < 2) return "a chain needs 2 points apart";
    const size_t n = kept.size();
    // Ghost vertices that continue the chain straight on at both ends.
    const b2Vec2 before = kept[0] + (kept[0] - kept[1]);
    // The points (0, 0) and (1, 0) get ghosts at (-1, 0) and (2, 0).
    const b2Vec2 after = kept[n - 1] + (kept[n - 1] - kept[n - 2]);
    if (!finite(before) || !finite(after)) return "the chain's points are too large";
    // CreateChain copies the points, so kept may go when this returns.
    shape->CreateChain(kept.data(), static_cast<int32>(n), before, after);
    return nullptr;
}

const char* check_material(float density, float friction, float restitution) {
    if (!finite(density) || !finite(friction) || !finite(restitution))
        return "a material number is not finite";
    if (density < 0.0f) return "the density is negative";
    // Box2D mixes frictions by their product's square root.
    if (friction < 0.0f) return "the friction is negative";
    return nullptr;
}

const char* check_mass(const b2Shape& shape, float density) {
    if (density == 0.0f || shape.GetType() == b2Shape::e_chain || shape.GetType() == b2Shape::e_edge)
        return nullptr;
    b2MassData md;
    shape.ComputeMass(&md, density);
    if (!finite(md.mass) || !finite(md.I) || !finite(md.center)) return "the shape's mass is too large";
    // b2Body::ResetMassData, for one fixture.
    b2Vec2 center = md.mass * md.center;
    if (md.mass > 0.0f) center *= 1.0f / md.mass;
    float inertia = md.I;
    if (inertia > 0.0f) {
        // Moves the inertia from the body's origin to the centre of mass. For a shape 0.01 across
        // at 1000 from the origin the squared distance is 1e6, where floats lie 0.0625 apart, so
        // the shape's own share is lost.
        inertia -= md.mass * b2Dot(center, center);
        if (!(inertia > 0.0f)) return "the shape is too small for its distance from the body's origin";
    }
    return nullptr;
}

}  // namespace box2d_plugin
