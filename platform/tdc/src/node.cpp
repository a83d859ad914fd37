/*
 * Keeps a reference-counted scene tree and a process-wide table of the nodes now alive.
 * Constructing a node enters its address with its type, and destroying it takes the address out,
 * so a raw address can be checked without being dereferenced. A parent holds one reference on each
 * entry of children_, and reparenting moves that reference instead of taking a new one. Particle
 * systems hold emitters and actions in lists of their own, linked through the same parent and
 * owner pointers but absent from children_.
 */
#include "tdc/node.h"

#include <algorithm>

#include "tdc/thread.h"

namespace tdc {

namespace {

// Erases the first matching pointer and leaves the reference count alone, so the caller decides
// whether the reference is released or handed on.
template <class T>
bool erase_one(std::vector<T*>& nodes, const Node* node) {
    auto it = std::find(nodes.begin(), nodes.end(), node);
    if (it == nodes.end()) return false;
    nodes.erase(it);
    return true;
}

}  // namespace

LiveNodes& LiveNodes::get() {
    static LiveNodes* set = new LiveNodes;  // nodes may outlive every static: never destroyed
    return *set;
}

// Type and families are copied into the entry so that find can test them without reading the
// node's memory.
void LiveNodes::enter(Node* node, u32 type, u32 families) {
    std::lock_guard lock(mutex_);
    nodes_[node] = Entry{type, families};
}

void LiveNodes::leave(const Node* node) {
    std::lock_guard lock(mutex_);
    nodes_.erase(node);
}

// A type of 0 accepts any live node. The result carries no added reference.
Node* LiveNodes::find(const void* address, u32 type) const {
    if (!address) return nullptr;
    std::lock_guard lock(mutex_);
    auto it = nodes_.find(address);
    if (it == nodes_.end()) return nullptr;
    if (type != 0 && !Node::type_matches(it->second.type, it->second.families, type)) return nullptr;
    // The key was entered from this very node pointer.
    return static_cast<Node*>(const_cast<void*>(it->first));
}

size_t LiveNodes::size() const {
    std::lock_guard lock(mutex_);
    return nodes_.size();
}

Node::Node(u32 type, u32 families) : type_(type), family_(families), id_(GenId::next()) {
    LiveNodes::get().enter(this, type_, family_);
}

// The address leaves the table first, so lookups stop finding this node before its children are
// let go. Each child is unlinked before its release because one with other references lives on and
// must not point at a dead parent.
Node::~Node() {
    LiveNodes::get().leave(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->owner_ = nullptr;
        child->release();
    }
}

// The renderer is stored even when add_child refuses the parent and the result is false.
bool Node::init(Renderer* renderer, Node* parent) {
    renderer_ = renderer;
    if (parent && parent != parent_) return parent->add_child(this);
    return true;
}

void Node::set_name(const char* name) {
    has_name_ = name != nullptr;
    name_ = name ? name : "";
}

// An exact type matches at once. Only the object and mesh types also match through a family bit,
// so a node of another type with FAMILY_MESH answers to NODE_TYPE_MESH.
bool Node::type_matches(u32 node_type, u32 families, u32 wanted) {
    if (wanted == node_type) return true;
    if (wanted == NODE_TYPE_OBJECT) return (families & FAMILY_OBJECT) != 0;
    if (wanted == NODE_TYPE_MESH) return (families & FAMILY_MESH) != 0;
    return false;
}

i32 Node::add_ref() { return refs_.fetch_add(1, std::memory_order_acq_rel) + 1; }

// fetch_sub returns the count before the step, so going from 1 gives 0 and deletes the node. The
// local copy is returned because no member may be read after that.
i32 Node::release() {
    const i32 left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

i32 Node::release(Renderer*, Node*) { return release(); }

bool Node::is_ancestor_of(const Node* node) const {
    for (const Node* n = node ? node->parent_ : nullptr; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

// Refuses whatever would make a loop: with A above B above C, C cannot take A, since A is an
// ancestor of C.
bool Node::add_child(Node* child) {
    if (!child || child == this || child->parent_ == this || child->is_ancestor_of(this)) return false;
    if (Node* old = child->parent_) {
        // The old parent's reference comes along; a node that is owned without being a child (an
        // emitter of its particle system) stays where it is.
        if (!erase_one(old->children_, child)) return false;
    } else {
        child->add_ref();
    }
    child->parent_ = this;
    child->owner_ = this;
    children_.push_back(child);
    return true;
}

// The links are cleared before the release, which may delete the child.
bool Node::remove_child(Node* child) {
    if (!child || child->parent_ != this || !erase_one(children_, child)) return false;
    child->parent_ = nullptr;
    child->owner_ = nullptr;
    child->release();
    return true;
}

bool Node::detach_from_owner() { return owner_ ? owner_->detach_owned(this) : false; }

// Unlike remove_child this does not release: the reference the parent held passes to the caller.
bool Node::detach_owned(Node* owned) {
    if (!owned || owned->owner_ != this || !erase_one(children_, owned)) return false;
    disown(owned);
    return true;
}

void Node::own(Node* owned) {
    owned->owner_ = this;
    owned->parent_ = this;
}

void Node::disown(Node* owned) {
    owned->owner_ = nullptr;
    owned->parent_ = nullptr;
}

// The member pointer lets one recursion serve both render flags.
void Node::set_subtree_state(bool Node::*flag, bool state) {
    this->*flag = state;
    for (Node* child : children_) child->set_subtree_state(flag, state);
}

// A non-null node limits the change to this object; null spreads it over the subtree.
void Node::set_render_state(bool state, Node* node) {
    if (node)
        render_state_ = state;
    else
        set_subtree_state(&Node::render_state_, state);
}

void Node::set_children_render_state(bool state, Node* node) {
    if (node)
        children_render_state_ = state;
    else
        set_subtree_state(&Node::children_render_state_, state);
}

// render_state_ hides this node's own drawing only, while children_render_state_ cuts off
// everything below it.
void Node::render(Renderer* renderer, Node* node) {
    if (render_state_) _render(renderer);
    if (!children_render_state_) return;
    for (u64 i = 0; i < children_.size(); ++i) children_[i]->render(renderer, children_[i]);
}

void Node::update(f32 dt) {
    _update(dt);
    for (u64 i = 0; i < children_.size(); ++i) children_[i]->update(dt);
}

void Node::cleanup(Renderer* renderer) {
    for (Node* child : children_) child->cleanup(renderer);
}

// Runs before the base destructor, which then releases children_. Emitters and actions are not in
// that list, so each is released once.
ParticleSystem::~ParticleSystem() {
    for (ParticleEmitter* e : emitters_) {
        disown(e);
        e->release();
    }
    for (ParticleAction* a : actions_) {
        disown(a);
        a->release();
    }
}

// The null parent keeps init from calling add_child; own sets the links instead. No reference is
// added, yet the destructor releases one for each entry.
ParticleEmitter* ParticleSystem::create_emitter() {
    auto* e = new ParticleEmitter;
    e->init(get_renderer(), nullptr);
    own(e);
    emitters_.push_back(e);
    return e;
}

ParticleAction* ParticleSystem::create_action() {
    auto* a = new ParticleAction;
    a->init(get_renderer(), nullptr);
    own(a);
    actions_.push_back(a);
    return a;
}

ParticleEmitter* ParticleSystem::get_emitter_by_index(u32 index) const {
    return index < emitters_.size() ? emitters_[index] : nullptr;
}

ParticleAction* ParticleSystem::get_action_by_index(u32 index) const {
    return index < actions_.size() ? actions_[index] : nullptr;
}

bool ParticleSystem::detach_emitter(ParticleEmitter* emitter) { return detach_owned(emitter); }

bool ParticleSystem::detach_action(ParticleAction* action) { return detach_owned(action); }

// Stops at the first list that holds the node, then falls back to the ordinary children. The
// list's reference goes to the caller.
bool ParticleSystem::detach_owned(Node* owned) {
    if (erase_one(emitters_, owned) || erase_one(actions_, owned)) {
        disown(owned);
        return true;
    }
    return Object::detach_owned(owned);
}

void ParticleSystem::cleanup(Renderer* renderer) {
    for (ParticleEmitter* e : emitters_) e->cleanup(renderer);
    for (ParticleAction* a : actions_) a->cleanup(renderer);
    Object::cleanup(renderer);
}

}  // namespace tdc
