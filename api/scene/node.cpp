// The exported node family: names, core pointers, children, render states and kill.
#include "tdn/node.h"

#include "api/scene/window_rules.h"
#include "engine/caller_text.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "tdc/node.h"
#include "tdc/renderer.h"

namespace {

using tdn::CallSite;
using tdn::Kernel;
using tdn::RegistryRecord;
using tdn::SceneRegistry;
using tdn::Window3d;

// Exported ids are signed and registry ids unsigned: -1 is looked up as 4294967295.
u32 as_id(int id) { return static_cast<u32>(id); }

// The current window; null without an engine (untraced) or a window (traced as the caller's).
Window3d* current_window(const CallSite& site = CallSite::current()) {
    Kernel* k = tdn::engine_kernel();
    return k ? tdn::scene_current_window(k, site) : nullptr;
}

// The core node of the id in the window's copy, of whatever type.
tdc::Node* find_node(Window3d* w, int id, const CallSite& site = CallSite::current()) {
    // A null window has been dealt with by current_window, so nothing more is traced. This lets
    // callers pass its result straight in.
    if (!w) return nullptr;
    tdc::Node* node = tdn::scene_registry_get_core_node(w->registry.get(), as_id(id));
    if (!node) {
        // Two different misses are told apart in the trace: the id has a record that holds no core
        // node, or the copy does not know the id at all.
        if (tdn::scene_registry_find_by_id(w->registry.get(), as_id(id)))
            tdn::fail_at(site, "record %d of %s has no core node", id, tdn::window3d_label(*w).c_str());
        else
            tdn::fail_at(site, "%s has no node %d", tdn::window3d_label(*w).c_str(), id);
    }
    return node;
}

// The caller's buffer must have room for TDN_NODE_NAME_BUFFER_SIZE characters. The result is
// always true, so that callers can end with this call.
bool copy_name(char* buffer, const char* text) {
    tdn::copy_text_to_caller(buffer, TDN_NODE_NAME_BUFFER_SIZE, text ? text : "");
    return true;
}

// The name of the id in one registry: its core node's, else its record's; null for neither.
const char* name_in(SceneRegistry* registry, int id) {
    // A core node without a name falls through to the record. The returned pointer belongs to the
    // node or the record, so it has to be copied out before either is renamed or killed.
    if (tdc::Node* node = tdn::scene_registry_get_core_node(registry, as_id(id)))
        if (const char* name = node->get_name()) return name;
    RegistryRecord* r = tdn::scene_registry_find_by_id(registry, as_id(id));
    return r ? r->name.c_str() : nullptr;
}

// The record whose own core node this is, if any.
RegistryRecord* record_of(Kernel* k, const tdc::Node* node) {
    RegistryRecord* r = tdn::scene_registry_find_by_id(tdn::kernel_scene_registry(k), node->getid());
    // The id alone is not enough, as the record found under it may hold another core node; only
    // the same pointer counts.
    return r && r->core_node() == node ? r : nullptr;
}

// A node without a record leaves the scene registry and the killing window (other copies keep it
// until they refresh, and it lives until then), with what was entered below it; its owner lets go
// of it first, so that it is released once.
void kill_record_less(Kernel* k, Window3d* w, tdc::Node* node) {
    SceneRegistry* scene = tdn::kernel_scene_registry(k);
    SceneRegistry* copy = w->registry.get();
    const u32 id = node->getid();
    // This has to be looked up before the detach below, which cuts the link to the owner that the
    // search follows.
    RegistryRecord* above = tdn::scene3d_record_above(k, node);  // found through the owner
    // Both registries drop the id before the node is detached and retired, so that neither one can
    // hand out a node that is on its way out.
    tdn::scene_registry_unmap_core_node(scene, id, node);
    tdn::scene_registry_unmap_core_node(copy, id, node);
    if (above) tdn::scene_registry_forget_record_less_below(scene, above, id, copy);
    if (node->get_owner()) node->detach_from_owner();  // the owner's reference is the kill's now
    // Retiring comes last because the lines above still use the node; nothing here may touch it
    // afterwards.
    tdn::scene_registry_retire_node(scene, node, w->renderer);
}

bool set_render_state(int id, int state, bool self, bool children,
                      const CallSite& site = CallSite::current()) {
    // Window and node are both looked up with the exported function's site, so either miss is
    // traced there.
    tdc::Node* node = find_node(current_window(site), id, site);
    if (!node) return false;
    // The flag picks which of the two states is set. Any state but 0 means on, so 2 and -1 both
    // switch it on, and without self the core gets a null node.
    if (children)
        node->set_children_render_state(state != 0, self ? node : nullptr);
    else
        node->set_render_state(state != 0, self ? node : nullptr);
    return true;
}

}  // namespace

bool tdn_node_getid(int* id, const char* name) {
    if (!id || !name) return TDN_FAIL("no place for the id, or no name");
    Window3d* w = current_window();
    if (!w) return false;
    // Names are searched among the records of the window's copy, so a node that has no record
    // cannot be found this way even if it has a name. On failure the caller's id is left alone.
    RegistryRecord* r = tdn::scene_registry_find_by_name(w->registry.get(), name);
    if (!r) return TDN_FAIL("%s has no record named %s", tdn::window3d_label(*w).c_str(), name);
    *id = static_cast<int>(r->id);
    return true;
}

bool tdn_node_getptr(int id, void** ptr) {
    if (!ptr) return TDN_FAIL("no place for the pointer of node %d", id);
    *ptr = nullptr;
    // The pointer has been cleared by now, so a failed lookup leaves the caller with null instead
    // of an old value.
    tdc::Node* node = find_node(current_window(), id);
    if (!node) return false;
    *ptr = node;
    return true;
}

bool tdn_node_get_name(int id, char* name) {
    if (!name) return TDN_FAIL("no buffer for the name of node %d", id);
    Window3d* w = current_window();
    if (!w) return false;
    const char* text = name_in(w->registry.get(), id);
    if (!text) {
        // The window's copy may lack an id that the scene has. This second try reads the record's
        // name only, not that of a core node without a record.
        RegistryRecord* r =
            tdn::scene_registry_find_by_id(tdn::kernel_scene_registry(tdn::engine_kernel()), as_id(id));
        text = r ? r->name.c_str() : nullptr;
    }
    if (!text) return TDN_FAIL("%s and the scene have no node %d", tdn::window3d_label(*w).c_str(), id);
    return copy_name(name, text);
}

bool tdn_node_set_name(int id, const char* name) {
    Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    if (!name) return TDN_FAIL("no name for node %d", id);
    // A record in the scene registry takes the name without a current window. Only an id that has
    // no record there is looked for in the window's copy.
    if (RegistryRecord* r = tdn::scene_registry_find_by_id(tdn::kernel_scene_registry(k), as_id(id))) {
        r->set_name(name);
        return true;
    }
    tdc::Node* node = find_node(current_window(), id);
    if (!node) return false;
    node->set_name(name);
    return true;
}

bool tdn_node_get_name_core3d(int id, char* name) {
    if (!name) return TDN_FAIL("no buffer for the name of node %d", id);
    Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    // The scene registry is asked directly, so this works without a current window.
    const char* text = name_in(tdn::kernel_scene_registry(k), id);
    if (!text) return TDN_FAIL("the scene has no node %d", id);
    return copy_name(name, text);
}

bool tdn_node_set_name_core3d(int id, const char* name) {
    Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    if (!name) return TDN_FAIL("no name for node %d", id);
    SceneRegistry* scene = tdn::kernel_scene_registry(k);
    // Record and core node are renamed separately, and either may be missing. This remembers that
    // the record took the name, so that a record without a core node still counts as success
    // below.
    bool renamed = false;
    if (RegistryRecord* r = tdn::scene_registry_find_by_id(scene, as_id(id))) {
        r->set_name(name);
        renamed = true;
    }
    if (tdc::Node* node = tdn::scene_registry_get_core_node(scene, as_id(id))) {
        node->set_name(name);
        return true;
    }
    // Reached only without a core node: true if the record was renamed, else the failure is
    // traced.
    return renamed || TDN_FAIL("the scene has no node %d", id);
}

bool tdn_node_kill(int window, int id) {
    Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    Window3d* w = tdn::scene_argument_window(k, as_id(window));
    SceneRegistry* scene = tdn::kernel_scene_registry(k);
    if (!w || !scene) return false;
    tdc::Renderer* renderer = w->renderer;
    if (RegistryRecord* r = tdn::scene_registry_find_by_id(scene, as_id(id))) {
        // The window's own copy lets go of the record first, while the scene registry still has
        // it. The kill comes second, and r is not used after it.
        tdn::scene_registry_remove(w->registry.get(), r);
        // The node is detached now and released once no copy can still reach it; only the
        // window that holds its GPU side hands its renderer.
        tdn::scene_registry_kill_record(scene, r, r->owner_key == w->id ? renderer : nullptr, true);
    } else if (tdc::Node* node = tdn::scene_registry_get_core_node(scene, as_id(id))) {
        kill_record_less(k, w, node);
    } else {
        return TDN_FAIL("the scene has no node %d", id);
    }
    // Both kinds of kill end here, after the registries have changed. An unknown id has returned
    // earlier and causes no notice.
    if (renderer) renderer->after_kill_notify();
    return true;
}

bool tdn_node_get_num_children(int id, u64* count) {
    if (!count) return TDN_FAIL("no place for the count of node %d", id);
    tdc::Node* node = find_node(current_window(), id);
    if (!node) return false;
    *count = node->get_num_children();
    return true;
}

bool tdn_node_get_child_by_index(int id, u64 index, int* child) {
    if (!child) return TDN_FAIL("no place for the child of node %d", id);
    Window3d* w = current_window();
    if (!w) return false;
    tdc::Node* node = find_node(w, id);
    // An unknown node and an index without a child both give null here, and both set the caller's
    // child to -1.
    tdc::Node* c = node ? node->get_child(index) : nullptr;
    if (!c) {
        *child = -1;
        // find_node has already traced a missing node, so the second message is left for a node
        // that exists but has no such child.
        return node && TDN_FAIL("node %d has no child %llu", id, static_cast<unsigned long long>(index));
    }
    *child = static_cast<int>(c->getid());
    // A node the core library made (a part of a loaded model) is entered, so that ids reach it.
    if (tdn::scene_registry_get_core_node(w->registry.get(), c->getid())) return true;
    // The child's id has been stored before this step, so the caller has it even when entering the
    // node fails and false is returned.
    return tdn::scene3d_enter_record_less_node(tdn::engine_kernel(), w, c) ||
           TDN_FAIL("child %u of node %d could not be entered", c->getid(), id);
}

bool tdn_node_add_child(int parent, int child) {
    Window3d* w = current_window();
    tdc::Node* p = find_node(w, parent);
    // The child is looked up only once the parent is found, so two bad ids give one trace, for the
    // parent.
    tdc::Node* c = p ? find_node(w, child) : nullptr;
    if (!c) return false;
    return p->add_child(c) || TDN_FAIL("node %d cannot take node %d as its child", parent, child);
}

bool tdn_node_remove_child(int parent, int child) {
    Window3d* w = current_window();
    tdc::Node* p = find_node(w, parent);
    tdc::Node* c = p ? find_node(w, child) : nullptr;
    if (!c) return false;
    // With a count of 1 the parent's reference is the last one, and removing the child would free
    // a node that the registries can still reach by id. A node with a record, or with a count of
    // 2, passes.
    if (c->get_parent() == p && c->ref_count() <= 1 && !record_of(tdn::engine_kernel(), c))
        return TDN_FAIL("node %d has no record and only its parent holds it: kill it instead", child);
    p->remove_child(c);
    return true;
}

bool tdn_node_set_render_state(int id, int state, int self) {
    // Only a positive self counts, so -1 means no, whereas a state of -1 means on.
    return set_render_state(id, state, self > 0, false);
}

bool tdn_node_get_render_state(int id, int* state) {
    if (!state) return TDN_FAIL("no place for the render state of node %d", id);
    tdc::Node* node = find_node(current_window(), id);
    if (!node) return false;
    *state = node->get_render_state() ? 1 : 0;
    return true;
}

bool tdn_node_set_children_render_state(int id, int state, int self) {
    // For an int this is the same test as self > 0 in the single-node call; the last argument is
    // what sends the state to the children.
    return set_render_state(id, state, self >= 1, true);
}

bool tdn_node_get_children_render_state(int id, int* state) {
    if (!state) return TDN_FAIL("no place for the children's render state of node %d", id);
    tdc::Node* node = find_node(current_window(), id);
    if (!node) return false;
    *state = node->get_children_render_state() ? 1 : 0;
    return true;
}
