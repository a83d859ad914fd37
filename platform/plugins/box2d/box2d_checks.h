#pragma once
// What the plugin checks before Box2D sees a number: Debian's Box2D is built with its assertions
// on, so a shape it cannot take would abort the process. Each check answers null when the input is
// fine, else the reason, for the warning.

#include <box2d/box2d.h>

#include <vector>

#include "tdc/box2d_plugin.h"

namespace box2d_plugin {

bool finite(float v);
bool finite(b2Vec2 v);
// Why a point (a position, a vertex, an anchor) cannot be taken: "is not finite", or "lies farther
// than 1e+15 from the origin" (Box2D squares lengths in single floats); null for a point it takes.
const char* point_problem(b2Vec2 p);

// A polygon of 3 to 8 points, welded and wrapped as b2PolygonShape::Set does, whose hull has at
// least 3 points and an area that Box2D takes. On success `shape` holds it.
const char* make_polygon(const b2Vec2* points, int count, b2PolygonShape* shape);
// A box of these half-sizes, centred on the body's origin.
const char* make_box(float half_x, float half_y, b2PolygonShape* shape);
const char* make_circle(float radius, b2CircleShape* shape);
// A chain of the points, those closer than the linear slop to the point kept before them dropped;
// 2 points must remain.
const char* make_chain(const std::vector<b2Vec2>& points, b2ChainShape* shape);

// Density, friction and restitution of a fixture.
const char* check_material(float density, float friction, float restitution);
// Whether a dynamic body whose one fixture is `shape` at `density` gets a mass and a rotational
// inertia that b2Body::ResetMassData takes (it asserts a positive inertia about the centre of mass,
// which rounding loses for a small shape far from the body's origin).
const char* check_mass(const b2Shape& shape, float density);

}  // namespace box2d_plugin
