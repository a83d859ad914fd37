// The core library's 3D objects: math types, the node graph and its owners, render states, the
// live-node set, and object transforms through parents.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "tdc/tdc.h"

namespace {

// Checks the 3D objects from the bottom up: vectors, quaternions and matrices first, then objects
// that build a transform from position, orientation and scale, then the node tree. Transforms,
// drawing and updates pass from parent to child through that tree, and reference counts decide
// when its nodes die. A process-wide set of live nodes answers whether an address is a node of a
// given type. Tests that make nodes with new must release their own reference, because a parent
// takes one of its own.
constexpr float kHalfPi = 1.57079632679f;
// An absolute tolerance, enough for the rounding of a few float products and trigonometric calls
// on the small values used here.
constexpr float kEps = 1e-5f;

// The length of the list decides how many floats are read, so got must point to at least that
// many. A short list checks just a part, such as four values from data() + 12 for the last column.
void expect_floats(const float* got, std::initializer_list<float> want, const char* what) {
    int i = 0;
    for (float w : want) {
        EXPECT_NEAR(got[i], w, kEps) << what << " [" << i << "]";
        ++i;
    }
}

// Leaves w out; tests that depend on w compare it themselves.
void expect_vec(const tdc::vec4& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, kEps) << what;
    EXPECT_NEAR(v.y, y, kEps) << what;
    EXPECT_NEAR(v.z, z, kEps) << what;
}

tdc::quat about_z(float angle) {
    tdc::quat q;
    q.from_euler(0, 0, angle);
    return q;
}

// A direction turned by a rotation.
tdc::vec4 turn(const tdc::quat& q, const tdc::vec4& v) {
    // Goes through the matrix, whose first three columns are the turned x, y and z axes. For a
    // quarter turn about z, r[0] to r[2] are 0, 1, 0, so the x axis comes out as y.
    tdc::mat4 r;
    r.from_quat(q);
    return {r[0] * v.x + r[4] * v.y + r[8] * v.z, r[1] * v.x + r[5] * v.y + r[9] * v.z,
            r[2] * v.x + r[6] * v.y + r[10] * v.z, 0};
}

TEST(Math, MatricesAreColumnMajorAndMultiplyRightToLeft) {
    tdc::mat4 t, s, r;
    expect_floats(t.data(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "identity");
    t.init_translate(1, 2, 3);
    expect_floats(t.data() + 12, {1, 2, 3, 1}, "translation");
    s.init_scale(2, 3, 4);
    // Scale applies first: the translation is not scaled.
    const tdc::mat4 ts = t * s;
    // The other order, S * T, would scale the translation as well and end in 2, 6, 12 instead of
    // 1, 2, 3.
    expect_floats(ts.data(), {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1}, "T*S");
    r.from_quat(about_z(kHalfPi));
    expect_floats(r.data(), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "x turns to y");
    tdc::mat4 copy = t;
    copy *= s;
    EXPECT_EQ(copy, ts);
    // A null pointer gives the identity matrix.
    EXPECT_EQ(tdc::mat4(nullptr), tdc::mat4());
}

TEST(Math, NormalizeWorksOnTheDirectionAndKeepsZero) {
    struct Case {
        tdc::vec4 in, out;
    } cases[] = {
        {{3, 4, 0, 1}, {0.6f, 0.8f, 0, 1}},
        {{0, 0, -2, 0}, {0, 0, -1, 0}},
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        tdc::vec4 v = c.in;
        // Divides x, y and z by their own length and leaves w alone: (3, 4, 0) has length 5 and
        // becomes (0.6, 0.8, 0). A zero direction has no length to divide by and stays as it is.
        v.normalize();
        expect_vec(v, c.out.x, c.out.y, c.out.z, "normalised");
        EXPECT_EQ(v.w, c.out.w);
    }
    EXPECT_NEAR((tdc::vec4(1, 2, 3, 1) - tdc::vec4(1, 2, 3, 1)).length(), 0.0f, kEps);
    // The square root of 4 + 9 + 36 is 7; counting w would give about 7.07.
    EXPECT_NEAR(tdc::vec4(2, 3, 6, 1).length(), 7.0f, kEps);
}

TEST(Math, RotationBetweenTwoDirections) {
    // The lengths differ on purpose, since only directions matter. Equal and opposite directions
    // have a zero cross product, so the rotation axis cannot come from it.
    struct Case {
        const char* what;
        tdc::vec4 from, to;
    } cases[] = {
        {"perpendicular", {1, 0, 0, 1}, {0, 2, 0, 1}},
        {"oblique", {1, 1, 0, 1}, {0, 0, 3, 1}},
        {"equal", {0, 3, 0, 1}, {0, 1, 0, 1}},
        {"opposite", {1, 0, 0, 1}, {-4, 0, 0, 1}},
        {"opposite along y", {0, 1, 0, 1}, {0, -1, 0, 1}},
    };
    for (const Case& c : cases) {
        tdc::quat q;
        q.from_vector_rotation(c.from, c.to);
        tdc::vec4 from = c.from, to = c.to;
        from.normalize();
        to.normalize();
        // The rotation is judged by its effect, because for opposite directions many axes are
        // equally right.
        const tdc::vec4 got = turn(q, from);
        expect_vec(got, to.x, to.y, to.z, c.what);
        EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1.0f, kEps) << c.what;
    }
    // A half turn about an axis perpendicular to the directions.
    tdc::quat half;
    half.from_vector_rotation({0, 0, 1, 1}, {0, 0, -1, 1});
    // A half turn has w = cos(90 degrees) = 0, and an axis perpendicular to z has no z part. The
    // split between x and y is left open.
    EXPECT_NEAR(half.w, 0.0f, kEps);
    EXPECT_NEAR(half.z, 0.0f, kEps);
    const float nan = std::nanf("");
    for (const tdc::vec4& zero :
         {tdc::vec4(0, 0, 0, 1), tdc::vec4(nan, 0, 0, 1), tdc::vec4(INFINITY, 0, 0, 1)}) {
        // Starts away from the identity, so a call that merely left q untouched would fail. Zero,
        // NaN and infinite vectors have no direction, and on either side they must reset q to the
        // identity.
        tdc::quat q(0.5f, 0.5f, 0.5f, 0.5f);
        q.from_vector_rotation(zero, {1, 0, 0, 1});
        EXPECT_EQ(q, tdc::quat());
        q.from_vector_rotation({1, 0, 0, 1}, zero);
        EXPECT_EQ(q, tdc::quat());
    }
}

TEST(Math, EulerAnglesAndMatrixRotationsRoundTrip) {
    for (const tdc::vec3& e :
         {tdc::vec3(0.3f, -0.4f, 1.2f), tdc::vec3(-2.0f, 0.7f, 0.1f), tdc::vec3(0, 0, 0)}) {
        tdc::quat q;
        q.from_euler(e.x, e.y, e.z);
        // 9 lies outside the range of the angles, so an output that was not written would show.
        // The y angles tested stay within a quarter turn either way, where the same three angles
        // come back and not another triple for the same rotation.
        float x = 9, y = 9, z = 9;
        q.to_euler(&x, &y, &z);
        EXPECT_NEAR(x, e.x, kEps);
        EXPECT_NEAR(y, e.y, kEps);
        EXPECT_NEAR(z, e.z, kEps);
        // Outputs that are not wanted may be null.
        q.to_euler(nullptr, nullptr, &z);
        // The matrix of a scaled rotation gives the rotation back.
        tdc::mat4 r, s;
        r.from_quat(q);
        // Multiplied on the right, the scale stretches the columns of r by 2, 0.5 and 3, and
        // to_quat has to divide that out again.
        s.init_scale(2, 0.5f, 3);
        tdc::quat back;
        (r * s).to_quat(back);
        // q and -q are the same rotation, so unit quaternions match when their dot product is 1 or
        // -1.
        const float dot = back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w;
        EXPECT_NEAR(std::fabs(dot), 1.0f, kEps);
    }
    // About x first, then about y (fixed axes): z turns to -y, then stays on the y axis.
    tdc::quat q;
    q.from_euler(kHalfPi, kHalfPi, 0);
    // The result tells the order: turning about y first would take z to x, and the turn about x
    // would leave it there.
    expect_vec(turn(q, {0, 0, 1, 0}), 0, -1, 0, "x then y");
    // A matrix without a rotation leaves the quaternion as it was.
    tdc::mat4 flat;
    // The zero scale wipes out the y column, so no direction is left to read a rotation from.
    flat.init_scale(1, 0, 1);
    tdc::quat kept(0, 0, 1, 0);
    flat.to_quat(kept);
    EXPECT_EQ(kept, tdc::quat(0, 0, 1, 0));
}

TEST(Object, PartsMakeTheTransformInItsOrder) {
    tdc::Object o;
    o.set_position(1, 0, 0);
    o.set_orientation(about_z(kHalfPi));
    o.set_scale(2, 2, 2);
    // Scale, rotate, translate.
    expect_floats(o.get_transform_float_ptr(), {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1}, "T*R*S");
    // The rotation now comes after the translation and carries the position (1, 0, 0) to (0, 1,
    // 0). The matrix must follow the new order without a part being set again.
    EXPECT_TRUE(o.get_tripod()->set_transform_order(tdc::TRANSFORM_ORDER_SCALE_TRANSLATE_ROTATE));
    expect_floats(o.get_transform_float_ptr() + 12, {0, 1, 0, 1}, "R*T*S turns the position");
    // Values on both sides of the valid range are refused, and the last accepted order stays.
    EXPECT_FALSE(o.get_tripod()->set_transform_order(6));
    EXPECT_FALSE(o.get_tripod()->set_transform_order(-1));
    EXPECT_EQ(o.get_tripod()->get_transform_order(), tdc::TRANSFORM_ORDER_SCALE_TRANSLATE_ROTATE);

    o.set_orientation_euler_xyz(0.1f, 0.2f, 0.3f);
    float x = 0, y = 0, z = 0;
    o.get_orientation_euler_angles(&x, nullptr, &z);
    EXPECT_NEAR(x, 0.1f, kEps);
    EXPECT_NEAR(z, 0.3f, kEps);
    o.get_orientation_euler_angles(nullptr, &y, nullptr);
    EXPECT_NEAR(y, 0.2f, kEps);
    // The position is read from the stored part. In this order the matrix's last column holds the
    // turned position, which is different.
    expect_vec(o.get_position(), 1, 0, 0, "position");
    EXPECT_EQ(o.get_position().w, 1.0f);
}

TEST(Object, SetTransformKeepsTheMatrixAndReadsItsParts) {
    tdc::Object o;
    tdc::mat4 r, s, t;
    r.from_quat(about_z(kHalfPi));
    s.init_scale(2, 3, 4);
    t.init_translate(5, 6, 7);
    tdc::mat4 m = t * r * s;
    m[3] = 0.25f;  // not a pure transform: still kept as given
    o.set_transform(m.data());
    EXPECT_EQ(o.get_transform(), m);
    expect_vec(o.get_position(), 5, 6, 7, "position");
    // The first column is (0, 2, 0), which gives the x scale 2. The 0.25 in m[3] must stay out of
    // that length, or the scale would be about 2.016.
    EXPECT_NEAR(o.get_scale().x, 2.0f, kEps);
    EXPECT_NEAR(o.get_scale().z, 4.0f, kEps);
    expect_vec(turn(o.get_orientation(), {1, 0, 0, 0}), 0, 1, 0, "orientation");
    // Null is ignored and the matrix stays as it was.
    o.set_transform(static_cast<const float*>(nullptr));
    EXPECT_EQ(o.get_transform(), m);

    // The storage itself: changing it touches nothing else.
    (*o.get_transform_mat4_ptr())[12] = 50;
    EXPECT_EQ(o.get_transform_float_ptr()[12], 50.0f);
    expect_vec(o.get_position(), 5, 6, 7, "position after a direct change");
    // A change of a part builds the matrix again from the parts.
    o.set_position(0, 0, 0);
    // The 0.25 and the 50 were only in the matrix, so building it from the parts drops them.
    EXPECT_EQ(o.get_transform()[3], 0.0f);
    // The y axis scaled by 3 and turned a quarter points along -x, so the orientation and scale
    // read from the given matrix are still in use.
    EXPECT_NEAR(o.get_transform()[4], -3.0f, kEps);
}

TEST(Object, AbsoluteTransformFollowsTheParentsByItsMode) {
    tdc::Object* parent = new tdc::Object;
    tdc::Node* group = new tdc::Node(tdc::NODE_TYPE_NODE);  // no transform of its own
    tdc::Object* child = new tdc::Object;
    ASSERT_TRUE(parent->add_child(group));
    ASSERT_TRUE(group->add_child(child));
    // add_child took a reference for the parent, so the test gives up the ones from new. The
    // release of the parent at the end then frees the whole chain.
    group->release();
    child->release();
    parent->set_position(1, 0, 0);
    parent->set_orientation(about_z(kHalfPi));
    child->set_position(1, 0, 0);
    child->set_orientation(about_z(kHalfPi));

    // The parent's quarter turn takes the child's (1, 0, 0) to (0, 1, 0), and its position adds
    // (1, 0, 0). The plain node between them changes nothing and must not break the chain.
    expect_vec(child->get_absolute_position(), 1, 1, 0, "through the parent");
    float vx[4], vz[4] = {9, 9, 9, 9};
    child->get_absolute_orientation_vectors_v2(vx, nullptr, vz);
    expect_floats(vx, {-1, 0, 0, 0}, "absolute x axis: two quarter turns");
    expect_floats(vz, {0, 0, 1, 0}, "absolute z axis");
    child->get_orientation_vectors_v2(vx, nullptr, nullptr);
    expect_floats(vx, {0, 1, 0, 0}, "own x axis");
    float az = 0;
    child->get_absolute_orientation_euler_angles(nullptr, nullptr, &az);
    // Two quarter turns make a half turn, which may come out as plus or minus pi.
    EXPECT_NEAR(std::fabs(az), 2 * kHalfPi, kEps);
    child->get_absolute_orientation(nullptr);
    EXPECT_EQ(child->get_absolute_transform_float_ptr()[12], child->get_absolute_position().x);

    // From here the parents are ignored and the absolute values equal the child's own.
    EXPECT_TRUE(child->absolute_transform_set_update_mode(tdc::ABSOLUTE_TRANSFORM_UPDATE_LOCAL_ONLY));
    expect_vec(child->get_absolute_position(), 1, 0, 0, "own transform only");
    tdc::quat q;
    child->get_absolute_orientation(&q);
    expect_vec(turn(q, {1, 0, 0, 0}), 0, 1, 0, "own orientation only");
    EXPECT_FALSE(child->absolute_transform_set_update_mode(7));
    EXPECT_EQ(child->absolute_transform_get_update_mode(), tdc::ABSOLUTE_TRANSFORM_UPDATE_LOCAL_ONLY);
    parent->release();
}

TEST(Object, RotateTurnsAboutItsOwnOrItsParentsAxes) {
    tdc::quat about_x;
    about_x.from_euler(kHalfPi, 0, 0);
    struct Case {
        tdc::i32 mode;
        float zx, zy, zz;
    } cases[] = {{tdc::ROTATE_MODE_LOCAL, 1, 0, 0}, {tdc::ROTATE_MODE_PARENT, 0, -1, 0}};
    for (const Case& c : cases) {
        tdc::Object o;
        o.set_orientation(about_z(kHalfPi));
        EXPECT_TRUE(o.rotate(about_x, c.mode));
        float vz[4];
        o.get_orientation_vectors_v2(nullptr, nullptr, vz);
        expect_floats(vz, {c.zx, c.zy, c.zz, 0}, "z axis");
    }
    tdc::Object o;
    // An unknown mode is refused and leaves the orientation alone.
    EXPECT_FALSE(o.rotate(about_x, 2));
    EXPECT_EQ(o.get_orientation(), tdc::quat());
}

// Adds itself to a list shared by the whole tree when drawn, so the list shows which nodes were
// drawn and in what order. The list is borrowed and must outlive the nodes.
struct DrawnNode : tdc::Object {
    explicit DrawnNode(std::vector<const tdc::Node*>* drawn) : drawn_(drawn) {}
    void _render(tdc::Renderer*) override { drawn_->push_back(this); }
    void _update(tdc::f32 dt) override { stepped += dt; }
    std::vector<const tdc::Node*>* drawn_;
    float stepped = 0;
};

TEST(Node, RenderStatesChooseWhatIsDrawn) {
    std::vector<const tdc::Node*> drawn;
    auto* root = new DrawnNode(&drawn);
    auto* child = new DrawnNode(&drawn);
    auto* grandchild = new DrawnNode(&drawn);
    root->add_child(child);
    child->add_child(grandchild);
    child->release();
    grandchild->release();
    using Nodes = std::vector<const tdc::Node*>;
    struct Case {
        const char* what;
        bool self, children;
        Nodes want;
    } cases[] = {
        {"all on", true, true, {root, child, grandchild}},
        {"itself off", false, true, {child, grandchild}},
        {"children off", true, false, {root}},
        {"both off", false, false, {}},
    };
    for (const Case& c : cases) {
        // The tree is reused, so each case sets both states again. Naming root limits the change
        // to root itself, and the expected lists put a parent before its children.
        root->set_render_state(c.self, root);
        root->set_children_render_state(c.children, root);
        drawn.clear();
        root->render(nullptr, root);
        EXPECT_EQ(drawn, c.want) << c.what;
    }
    // Without a node the state goes down the whole subtree.
    root->set_render_state(false, nullptr);
    EXPECT_FALSE(grandchild->get_render_state());
    root->set_children_render_state(true, nullptr);
    root->set_render_state(true, root);
    drawn.clear();
    root->render(nullptr, root);
    // The children are visited again, but their own states are still off from the call on the
    // whole subtree, so root alone is drawn.
    EXPECT_EQ(drawn, Nodes{root});
    EXPECT_TRUE(child->get_children_render_state());

    root->update(0.5f);
    // Updates reach the grandchild although its drawing is switched off.
    EXPECT_EQ(grandchild->stepped, 0.5f);
    EXPECT_TRUE(root->build(nullptr));
    root->release();
}

// Counts destructions in an int owned by the test, which must outlive the objects. The destructor
// is virtual, so deaths through a base pointer count too.
struct CountedObject : tdc::Object {
    explicit CountedObject(int* deaths) : deaths_(deaths) {}
    ~CountedObject() override { ++*deaths_; }
    int* deaths_;
};

TEST(Node, ChildrenAreHeldByTheirParent) {
    int deaths = 0;
    auto* a = new CountedObject(&deaths);
    auto* b = new CountedObject(&deaths);
    auto* c = new CountedObject(&deaths);
    ASSERT_TRUE(a->add_child(b));
    ASSERT_TRUE(b->add_child(c));
    // One reference is from new and one is the parent's. After the releases below, the parents'
    // references alone keep b and c alive.
    EXPECT_EQ(b->ref_count(), 2);
    b->release();
    c->release();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(a->get_num_children(), 1u);
    EXPECT_EQ(a->get_child(0), b);
    EXPECT_EQ(a->get_child(1), nullptr);
    EXPECT_EQ(c->get_parent(), b);
    EXPECT_EQ(c->get_owner(), b);

    tdc::ParticleSystem ps;
    tdc::Node* emitter = ps.create_emitter();
    // The chain is a, b, c. Putting a under b or c would close a loop, in which nodes hold each
    // other forever and a walk down the tree never ends.
    struct Refused {
        const char* what;
        tdc::Node* parent;
        tdc::Node* child;
    } refused[] = {
        {"null", a, nullptr},  {"itself", a, a},        {"already a child", a, b},
        {"an ancestor", c, a}, {"a grandparent", b, a}, {"an emitter of its system", a, emitter},
    };
    for (const Refused& r : refused) EXPECT_FALSE(r.parent->add_child(r.child)) << r.what;
    // The refused emitter is still with its system and was not taken out halfway.
    EXPECT_EQ(ps.get_num_emitters(), 1u);

    // Moving a child takes its parent's reference along.
    ASSERT_TRUE(a->add_child(c));
    EXPECT_EQ(b->get_num_children(), 0u);
    EXPECT_EQ(c->ref_count(), 1);
    EXPECT_FALSE(b->remove_child(c));
    // The only reference left is a's, so removing c destroys it at once.
    EXPECT_TRUE(a->remove_child(c));
    EXPECT_EQ(deaths, 1);
    a->release();
    // The last release destroys a and, with it, b: one earlier death plus two makes three.
    EXPECT_EQ(deaths, 3);
}

TEST(Node, DetachFromTheOwnerHandsOverItsReference) {
    int deaths = 0;
    auto* parent = new CountedObject(&deaths);
    auto* part = new CountedObject(&deaths);
    parent->add_child(part);
    part->release();
    // The parent held the only reference left. Detaching passes it to the caller instead of
    // dropping it, so part outlives its parent and must be released here.
    ASSERT_TRUE(part->detach_from_owner());
    EXPECT_EQ(parent->get_num_children(), 0u);
    EXPECT_EQ(part->get_parent(), nullptr);
    EXPECT_FALSE(part->detach_from_owner());
    parent->release();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(part->release(), 0);
    EXPECT_EQ(deaths, 2);

    auto* ps = new tdc::ParticleSystem;
    // The system owns what it creates; the test has a reference to release only after detaching.
    tdc::ParticleEmitter* e0 = ps->create_emitter();
    tdc::ParticleEmitter* e1 = ps->create_emitter();
    tdc::ParticleAction* a0 = ps->create_action();
    EXPECT_EQ(e0->get_owner(), ps);
    ps->set_position(0, 5, 0);
    expect_vec(e0->get_absolute_position(), 0, 5, 0, "an emitter follows its system");
    EXPECT_TRUE(e0->detach_from_owner());
    EXPECT_EQ(ps->get_num_emitters(), 1u);
    // Taking out the first emitter moves e1 from index 1 to index 0.
    EXPECT_EQ(ps->get_emitter_by_index(0), e1);
    EXPECT_EQ(e0->get_parent(), nullptr);
    EXPECT_TRUE(ps->detach_action(a0));
    EXPECT_FALSE(ps->detach_action(a0));
    EXPECT_EQ(ps->get_num_actions(), 0u);
    tdc::ParticleSystem other;
    // A system refuses an emitter it does not own, and e1 stays with ps.
    EXPECT_FALSE(other.detach_emitter(e1));
    // The system goes with its remaining emitter; the detached ones are the caller's.
    ps->release();
    // The system at height 5 is gone, so the emitter must no longer look to it for its position.
    expect_vec(e0->get_absolute_position(), 0, 0, 0, "detached");
    e0->release();
    a0->release();
}

TEST(LiveNodes, AnswersOnlyLiveNodesOfTheAskedFamily) {
    tdc::LiveNodes& live = tdc::LiveNodes::get();
    auto* mesh = new tdc::MeshBox;
    tdc::Texture* texture = new tdc::Texture;
    int not_a_node = 0;
    // Type 0 accepts a node of any type, and a base type accepts the types derived from it: a box
    // is also a mesh and an object. An address that is no node, or null, answers null.
    struct Case {
        const void* address;
        tdc::u32 type;
        bool found;
    } cases[] = {
        {mesh, 0, true},
        {mesh, tdc::NODE_TYPE_OBJECT, true},
        {mesh, tdc::NODE_TYPE_MESH, true},
        {mesh, tdc::NODE_TYPE_MESH_BOX, true},
        {mesh, tdc::NODE_TYPE_CAMERA, false},
        {texture, tdc::NODE_TYPE_TEXTURE, true},
        {texture, tdc::NODE_TYPE_OBJECT, false},
        {&not_a_node, 0, false},
        {nullptr, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(live.find(c.address, c.type) != nullptr, c.found) << c.address << " " << c.type;
    EXPECT_EQ(live.find(mesh, tdc::NODE_TYPE_MESH), static_cast<tdc::Node*>(mesh));
    // Keeps the address for a lookup after the node is gone; it is never followed. No node is made
    // in between, so the address cannot belong to a new one.
    const void* gone = mesh;
    mesh->release();
    texture->release();
    EXPECT_EQ(live.find(gone), nullptr);
}

TEST(LiveNodes, ThreadsMakeAndDropNodesWhileOthersLook) {
    constexpr int kMakers = 3, kRounds = 300;
    std::atomic<bool> done{false};
    std::atomic<const void*> last{nullptr};
    std::atomic<long> looked{0};
    std::thread looker([&] {
        while (!done.load()) {
            // The address may be null or belong to a node that has just died, so the answer can be
            // either and is not checked. What matters is looking while other threads add and
            // remove nodes.
            tdc::LiveNodes::get().find(last.load(), tdc::NODE_TYPE_OBJECT);
            ++looked;
        }
    });
    std::vector<std::thread> makers;
    for (int t = 0; t < kMakers; ++t)
        makers.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                auto* parent = new tdc::Object;
                auto* child = new tdc::Camera;
                parent->add_child(child);
                child->release();
                last.store(child);
                // The parent still holds the child here, so it cannot die and its address cannot
                // be reused; the lookup must find exactly this node.
                EXPECT_EQ(tdc::LiveNodes::get().find(child, tdc::NODE_TYPE_CAMERA), child);
                parent->release();
            }
        });
    for (auto& m : makers) m.join();
    // Set after the makers have finished, so the looker runs beside them to the end. It must be
    // joined before the locals it uses by reference go away.
    done = true;
    looker.join();
    EXPECT_GT(looked.load(), 0);
}

}  // namespace
