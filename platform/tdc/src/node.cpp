#include "tdc/node.h"

#include "tdc/thread.h"

namespace tdc {

Node::Node(u32 type) : type_(type), id_(GenId::next()) {}

Node::~Node() = default;

bool Node::init(Renderer* renderer, Node* parent) {
    renderer_ = renderer;
    parent_ = parent;
    return true;
}

void Node::set_name(const char* name) {
    has_name_ = name != nullptr;
    name_ = name ? name : "";
}

bool Node::is_type_of(u32 type) const {
    if (type == type_) return true;
    if (type == NODE_TYPE_OBJECT) return (family_ & FAMILY_OBJECT) != 0;
    if (type == NODE_TYPE_MESH) return (family_ & FAMILY_MESH) != 0;
    return false;
}

i32 Node::add_ref() { return refs_.fetch_add(1, std::memory_order_acq_rel) + 1; }

i32 Node::release() {
    const i32 left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

ParticleSystem::~ParticleSystem() {
    for (ParticleEmitter* e : emitters_) e->release();
    for (ParticleAction* a : actions_) a->release();
}

ParticleEmitter* ParticleSystem::create_emitter() {
    auto* e = new ParticleEmitter;
    e->init(get_renderer(), this);
    emitters_.push_back(e);
    return e;
}

ParticleAction* ParticleSystem::create_action() {
    auto* a = new ParticleAction;
    a->init(get_renderer(), this);
    actions_.push_back(a);
    return a;
}

ParticleEmitter* ParticleSystem::get_emitter_by_index(u32 index) const {
    return index < emitters_.size() ? emitters_[index] : nullptr;
}

ParticleAction* ParticleSystem::get_action_by_index(u32 index) const {
    return index < actions_.size() ? actions_[index] : nullptr;
}

}  // namespace tdc
