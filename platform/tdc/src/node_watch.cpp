/*
 * Maps keys to node pointers and turns a pointer null once its node is destroyed. start registers
 * a destroy listener, which keep requires before it stores a node; stop empties the map and
 * unregisters. One mutex guards the map and the listener id.
 */
#include "tdc/node_watch.h"

#include "tdc/destroy_notice.h"

namespace tdc {

NodeWatch::~NodeWatch() { stop(); }

void NodeWatch::start() {
    {
        std::lock_guard lock(mutex_);
        if (listener_) return;
    }
    // Added and removed outside our lock: a destroy notice holds the listener list's lock when it
    // takes ours, so ours is never held while the list's is taken.
    const int listener = resource_add_destroy_listener([this](ResourceKind kind, const void* object) {
        if (kind == ResourceKind::NODE) node_destroyed(object);
    });
    // Two threads may both pass the first check and register; the later one finds listener_ set
    // and removes its own registration.
    int extra = 0;
    {
        std::lock_guard lock(mutex_);
        (listener_ ? extra : listener_) = listener;
    }
    if (extra) resource_remove_destroy_listener(extra);
}

void NodeWatch::stop() {
    int listener = 0;
    {
        std::lock_guard lock(mutex_);
        listener = listener_;
        listener_ = 0;
        kept_.clear();
    }
    if (listener) resource_remove_destroy_listener(listener);
}

bool NodeWatch::keep(Key key, Node* node) {
    std::lock_guard lock(mutex_);
    if (!node) {
        kept_.erase(key);
        return true;
    }
    if (!listener_) return false;
    kept_[key] = node;
    return true;
}

Node* NodeWatch::find(Key key) const {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(key);
    return it == kept_.end() ? nullptr : it->second;
}

void NodeWatch::forget(Key key) {
    std::lock_guard lock(mutex_);
    kept_.erase(key);
}

size_t NodeWatch::size() const {
    std::lock_guard lock(mutex_);
    return kept_.size();
}

// Compares addresses only. Entries are nulled, not erased, so size still counts them until forget
// or stop.
void NodeWatch::node_destroyed(const void* node) {
    std::lock_guard lock(mutex_);
    for (auto& [key, kept] : kept_)
        if (kept == node) kept = nullptr;
}

}  // namespace tdc
