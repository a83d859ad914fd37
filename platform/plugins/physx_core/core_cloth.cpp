// The core's cloths: soft bodies made from meshes, their colliders, and the copies of their nodes
// into and out of meshes.

#include <BulletSoftBody/btSoftBodyHelpers.h>

#include <cmath>

#include "core.h"
#include "tdc/mesh.h"
#include "tdc/node.h"

namespace physx_core {

using bullet_glue::finite;

// Turns triangle meshes into Bullet soft bodies, gives them fixed colliders, and copies their
// nodes to and from meshes. Each cloth is found by id and remembers the id of its scene, whose
// world holds both the soft body and the colliders. Node i stands for mesh vertex i in both
// directions, and nodes live in world space because the starting frame is baked in at creation. An
// unknown id or bad argument is reported through refuse and ends the call.
Cloth* Core::find_cloth(int cloth, const char* op) {
    Cloth* c = cloths_.find(cloth);
    if (!c) refuse(op, "no cloth %d", cloth);
    return c;
}

namespace {

tdc::MeshData* mesh_data(tdc::Node* node) {
    if (!node || !node->is_type_of(tdc::NODE_TYPE_MESH)) return nullptr;
    return static_cast<tdc::Mesh*>(node)->get_mesh_data();
}

}  // namespace

// Returns the new cloth's id, or 0 after a refusal. All input is checked and copied before an id
// is taken, so a refused call adds nothing to cloths_ or to the world.
int Core::create_cloth(bool flag, int scene, tdc::Node* mesh, const float* position, const float* orientation,
                       const float* acceleration) {
    constexpr const char* op = "cloth_create_from_mesh";
    Scene* s = find_scene(scene, op);
    if (!s) return 0;
    tdc::MeshData* data = mesh_data(mesh);
    if (!data) return refuse(op, "no mesh"), 0;
    if (!position || !orientation || !acceleration) return refuse(op, "no frame or acceleration"), 0;
    const btVector3 at(position[0], position[1], position[2]);
    const btVector3 acc(acceleration[0], acceleration[1], acceleration[2]);
    const btQuaternion q(orientation[0], orientation[1], orientation[2], orientation[3]);
    const float length = q.length();
    if (!check_point(at, "position", op) || !check_point(acc, "acceleration", op)) return 0;
    // The length is tested as well as the components: finite components such as 1e20 overflow when
    // squared in single precision, and dividing by a zero or infinite length would spoil the
    // frame.
    if (!bullet_glue::all_finite({q.x(), q.y(), q.z(), q.w()}) || !(length > 0.0f) || !std::isfinite(length))
        return refuse(op, "the orientation is not a finite rotation"), 0;
    if (data->num_faces() == 0 || data->num_vertices() < 3) return refuse(op, "the mesh has no faces"), 0;
    // The limit is 4194304 faces and as many vertices, so the largest array below has 12582912
    // entries, and the later casts of face counts to int cannot overflow.
    if (data->num_faces() > (1u << 22) || data->num_vertices() > (1u << 22))
        return refuse(op, "the mesh is too large for a cloth"), 0;
    // The triangles, copied, at the frame.
    const btTransform frame(q / length, at);
    // Three scalars per vertex, packed: vertex 2 fills entries 6, 7 and 8. They hold world
    // positions, as the frame is applied to each vertex here, and the mesh itself is left as it
    // was.
    std::vector<btScalar> vertices(3 * data->num_vertices());
    for (tdc::u64 i = 0; i < data->num_vertices(); ++i) {
        float v[4];
        data->get_vertex(i, tdc::MESH_ATTRIB_POSITION, v);
        if (!bullet_glue::all_finite({v[0], v[1], v[2]}))
            return refuse(op, "a vertex position is not finite"), 0;
        const btVector3 p = frame * btVector3(v[0], v[1], v[2]);
        for (int k = 0; k < 3; ++k) vertices[3 * i + k] = p[k];
    }
    std::vector<int> triangles(3 * data->num_faces());
    for (tdc::u64 f = 0; f < data->num_faces(); ++f) {
        tdc::u32 v[3] = {};
        if (!data->get_face(f, v))
            return refuse(op, "face %llu names no vertex", static_cast<unsigned long long>(f)), 0;
        for (int k = 0; k < 3; ++k) triangles[3 * f + k] = static_cast<int>(v[k]);
    }
    // The last step that can refuse; after it the cloth is stored and filled in.
    const int id = next_id(op);
    if (!id) return 0;
    Cloth& c = cloths_.add(id);
    c.scene = scene;
    c.flag = flag;
    c.acceleration = acc;
    // The soft body keeps a pointer to the world's info, so the scene's world must outlive it. The
    // final false tells Bullet not to shuffle the order of the constraints.
    c.body.reset(btSoftBodyHelpers::CreateFromTriMesh(s->world->getWorldInfo(), vertices.data(),
                                                      triangles.data(), static_cast<int>(data->num_faces()),
                                                      false));
    // One node per vertex, of mass 1 each; soft-rigid collisions by signed distance.
    c.body->setTotalMass(static_cast<btScalar>(c.body->m_nodes.size()));
    // Solver iterations and dynamic friction are constants for each cloth made here; they do not
    // follow settings_.position_iterations, which create_scene gives to the rigid solver.
    c.body->m_cfg.piterations = 4;
    c.body->m_cfg.kDF = 0.5f;
    c.body->getCollisionShape()->setMargin(0.02f);
    // The world stores only the raw pointer while the Cloth owns the body, so the body has to be
    // removed from the world before the Cloth is erased, as clear does.
    s->world->addSoftBody(c.body.get());
    return id;
}

// Reads four floats: a plane as normal and offset, or a sphere as centre and radius. The collider
// is an ordinary static body in the scene's world, so it also stops the scene's dynamic bodies,
// not just this cloth.
bool Core::add_cloth_collider(int cloth, const float* v, bool plane, const char* op) {
    Cloth* c = find_cloth(cloth, op);
    if (!c) return false;
    if (!v) return refuse(op, "no values");
    if (!bullet_glue::all_finite({v[0], v[1], v[2], v[3]}) || std::fabs(v[3]) > tdc::kPhysXMaxCoordinate)
        return refuse(op, "the values (%g, %g, %g, %g) are not finite", v[0], v[1], v[2], v[3]);
    std::unique_ptr<btCollisionShape> shape;
    btTransform at;
    at.setIdentity();
    if (plane) {
        const btVector3 n(v[0], v[1], v[2]);
        if (!(n.length() > 0.0f) || !check_point(n, "normal", op))
            return refuse(op, "the plane's normal has no length");
        // Converts n.p + d = 0 to Bullet's n.p = c with a unit normal. For (0, 2, 0, -4) the
        // length is 2, so the normal becomes (0, 1, 0) and c is 4 / 2 = 2, the plane y = 2.
        shape = std::make_unique<btStaticPlaneShape>(n.normalized(), -v[3] / n.length());
    } else {
        if (!check_point(btVector3(v[0], v[1], v[2]), "centre", op)) return false;
        if (const char* why = bullet_glue::size_problem(v[3], tdc::kPhysXMaxCoordinate))
            return refuse(op, "the radius %g %s", v[3], why);
        shape = std::make_unique<btSphereShape>(v[3]);
        at.setOrigin(btVector3(v[0], v[1], v[2]));
    }
    // Mass 0 makes the body static, and without a motion state its pose comes from
    // m_startWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
    info.m_startWorldTransform = at;
    c->colliders.push_back(std::make_unique<btRigidBody>(info));
    // The body holds a raw pointer to the shape, so the cloth keeps the shape as long as the body.
    // Moving the unique_ptr does not change the shape's address.
    c->collider_shapes.push_back(std::move(shape));
    c->colliders.back()->setUserIndex(0);
    // Relies on the cloth's scene still existing; clear keeps to this by erasing cloths before
    // scenes.
    scenes_.find(c->scene)->world->addRigidBody(c->colliders.back().get());
    return true;
}

// Writes world positions, without undoing the frame given at creation. Vertices beyond the node
// count keep their old values.
bool Core::cloth_to_mesh(int cloth, tdc::Node* mesh, bool positions, bool normals) {
    constexpr const char* op = "cloth_update_mesh_vertex_data";
    Cloth* c = find_cloth(cloth, op);
    if (!c) return false;
    tdc::MeshData* data = mesh_data(mesh);
    if (!data) return refuse(op, "no mesh");
    // Bullet makes nodes only up to the highest vertex index a face uses, so the mesh can have
    // more vertices than the cloth has nodes.
    const tdc::u64 n =
        std::min<tdc::u64>(data->num_vertices(), static_cast<tdc::u64>(c->body->m_nodes.size()));
    for (tdc::u64 i = 0; i < n; ++i) {
        const btSoftBody::Node& node = c->body->m_nodes[static_cast<int>(i)];
        if (positions) {
            const float p[4] = {node.m_x.x(), node.m_x.y(), node.m_x.z(), 1.0f};
            data->set_vertex(i, tdc::MESH_ATTRIB_POSITION, p);
        }
        if (normals) {
            // A normal is a direction, hence w = 0, where a position has w = 1.
            const float nv[4] = {node.m_n.x(), node.m_n.y(), node.m_n.z(), 0.0f};
            data->set_vertex(i, tdc::MESH_ATTRIB_NORMAL, nv);
        }
    }
    return true;
}

// Collects every new position before moving a node, so a value that is not finite leaves the cloth
// untouched.
bool Core::cloth_from_mesh_particles(int cloth, tdc::Node* mesh) {
    constexpr const char* op = "cloth_update_particles_from_mesh_particles";
    Cloth* c = find_cloth(cloth, op);
    if (!c) return false;
    tdc::MeshData* data = mesh_data(mesh);
    if (!data) return refuse(op, "no mesh");
    const int n = c->body->m_nodes.size();
    std::vector<btVector3> moved;
    for (int i = 0; i < n; ++i) {
        tdc::vec4 v;
        // The first vertex without a particle ends the copy: if vertices 0 to 9 have one and 10
        // has none, ten nodes move and the rest stay.
        if (!data->get_vertex_particle(static_cast<tdc::u64>(i), &v)) break;
        if (!bullet_glue::all_finite({v.x, v.y, v.z}))
            return refuse(op, "particle %d is not finite: nothing moves", i);
        moved.emplace_back(v.x, v.y, v.z);
    }
    for (size_t i = 0; i < moved.size(); ++i) {
        btSoftBody::Node& node = c->body->m_nodes[static_cast<int>(i)];
        // m_q is the node's previous position, and Bullet derives velocity from the difference
        // between the two. Setting both keeps the jump from turning into speed.
        node.m_x = node.m_q = moved[i];
    }
    // Wakes a sleeping cloth, which would otherwise not react to its moved nodes.
    c->body->activate(true);
    return true;
}

}  // namespace physx_core
