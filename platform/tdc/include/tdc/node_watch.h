#pragma once
// The nodes that a plugin keeps between calls (the 3D object bound to a physics actor, a texture a
// device writes into), each under a key of the plugin's own. The watch listens for the nodes'
// destruction: a key whose node is killed reads null from then on, so a plugin never follows a
// node that is gone. What a plugin copies from a node when it is given (triangles for a collision
// shape) is no node kept, and needs no watch.
//
// Nodes are told to the watch when their Node part goes, after their subclass parts: a plugin that
// uses a kept node on one thread while another thread may kill it must serialise the two itself,
// as the engine's own families do.

#include <mutex>
#include <unordered_map>

#include "tdc/types.h"

namespace tdc {

class Node;

class NodeWatch {
public:
    using Key = u64;

    NodeWatch() = default;
    ~NodeWatch();
    NodeWatch(const NodeWatch&) = delete;
    NodeWatch& operator=(const NodeWatch&) = delete;

    // Registers the watch's one destroy listener (a plugin's initialize); a second call does nothing.
    void start();
    // Removes the listener and forgets every key (a plugin's terminate); the destructor does it too.
    void stop();

    // Keeps the node under the key, in place of what the key held; a null node forgets the key.
    // Without start the node is not kept (a killed node could not be told): false.
    bool keep(Key key, Node* node);
    // The node kept under the key: null for a key never kept, forgotten, or whose node was killed.
    Node* find(Key key) const;
    void forget(Key key);
    // Keys that hold a node, a killed one's included until forgotten.
    size_t size() const;

private:
    void node_destroyed(const void* node);

    mutable std::mutex mutex_;
    int listener_ = 0;
    std::unordered_map<Key, Node*> kept_;
};

}  // namespace tdc
