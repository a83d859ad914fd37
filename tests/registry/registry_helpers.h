#pragma once
// Small builders shared by the registry tests.

#include <vector>

#include "engine/scene_registry.h"
#include "tdc/node.h"

namespace registry_test {

// Attaches a fresh core node to the record and leaves the record's reference as the only one
// (besides the manager's, for the kinds that enter one on init).
template <class Core = tdc::Mesh>
Core* attach_new(tdn::RegistryRecord* record, bool init = true) {
    auto* node = new Core;
    if (init) node->init(nullptr, nullptr);
    record->set_core_node(nullptr, node);
    node->release();
    return node;
}

inline tdn::RegistryRecord* new_record(tdn::u32 kind, bool with_node = false) {
    auto* r = new tdn::RegistryRecord(kind);
    if (with_node) attach_new(r);
    return r;
}

// A record that notes its destruction.
class ProbeRecord : public tdn::RegistryRecord {
public:
    ProbeRecord(tdn::u32 kind, std::vector<tdn::u32>* destroyed)
        : RegistryRecord(kind), destroyed_(destroyed) {}
    ~ProbeRecord() override { destroyed_->push_back(kind); }

private:
    std::vector<tdn::u32>* destroyed_;
};

// A core node that notes its destruction.
class ProbeNode : public tdc::Mesh {
public:
    explicit ProbeNode(bool* destroyed) : destroyed_(destroyed) {}
    ~ProbeNode() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

}  // namespace registry_test
