// The PhysX families' render sets (include/tdn/physx_grb.h): making, filling and freeing them is one
// operation under the three prefixes; drawing is a template over the kind's traits, since it asks
// that kind's plugin for the poses.

#include "tdn/physx_grb.h"

#include <atomic>
#include <new>

#include "api/physics/physx_common.h"
#include "engine/scene_registry.h"
#include "engine/window3d.h"
#include "tdc/node.h"
#include "tdc/thread.h"

namespace {

namespace px = tdn::physx;
using tdn::CallSite;
using tdn::GrbActorEntry;
using tdn::GrbActorSet;
using tdn::GrbActorSetSlot;

// Making, finding and freeing sets all go through this one list in the kernel state. The missing
// kernel is traced here, so callers just return on null.
tdn::GrbActorSetList* set_list(const CallSite& site) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) tdn::fail_at(site, "no kernel state");
    return k ? &k->physics_actor_sets : nullptr;
}

// The set of that id, held for the caller; null (traced) when none has it.
std::shared_ptr<GrbActorSet> find_set(int id, const CallSite& site) {
    tdn::GrbActorSetList* list = set_list(site);
    if (!list) return nullptr;
    std::shared_ptr<GrbActorSet> found;
    // The shared pointer is copied during the visit, so the caller owns a share of the set.
    // Freeing the id afterwards takes the set out of the list but does not destroy it under the
    // caller.
    list->visit_first_if([id](const GrbActorSetSlot& s) { return s.set->id == id; },
                         [&found](const GrbActorSetSlot& s) { found = s.set; });
    if (!found) tdn::fail_at(site, "no render set %d", id);
    return found;
}

// Relaxed atomics let one thread change an entry while another draws: each field is read whole,
// but nothing orders one field against another. A drawing may see a new actor id together with the
// old render state.
tdc::u32 load(const tdc::u32& field) {
    return std::atomic_ref<const tdc::u32>(field).load(std::memory_order_relaxed);
}
void store(tdc::u32& field, tdc::u32 v) {
    std::atomic_ref<tdc::u32>(field).store(v, std::memory_order_relaxed);
}

// The entry at the index; null (traced) past the set's count.
GrbActorEntry* entry_of(GrbActorSet& set, tdc::u64 index, const CallSite& site) {
    // The index is unsigned, so this single comparison is the whole range check. The count is
    // written before the set enters the list and is not changed by the operations here.
    if (index >= set.count) {
        tdn::fail_at(site, "render set %d has no entry %llu (it has %llu)", set.id,
                     static_cast<unsigned long long>(index), static_cast<unsigned long long>(set.count));
        return nullptr;
    }
    return &set.actors[index];
}

// Answers the new set's id, or 0 on failure. A count of 0 is accepted and gives an empty set that
// can be found and freed like any other.
int alloc_actors(tdc::u64 count, const CallSite& site) {
    tdn::GrbActorSetList* list = set_list(site);
    if (!list) return 0;
    // Refused before allocating, so an absurd count from the caller never reaches new.
    if (count > tdn::kGrbMaxActors)
        return tdn::fail_at(site, "%llu entries are more than a render set holds (%llu)",
                            static_cast<unsigned long long>(count),
                            static_cast<unsigned long long>(tdn::kGrbMaxActors)),
               0;
    auto set = std::make_shared<GrbActorSet>();
    // The parentheses value-initialise the entries, so their plain fields do not start with
    // leftover memory. The nothrow form turns a lack of memory into a null that is traced below.
    set->actors.reset(new (std::nothrow) GrbActorEntry[count]());
    if (!set->actors && count > 0)
        return tdn::fail_at(site, "no memory for %llu entries", static_cast<unsigned long long>(count)), 0;
    set->count = count;
    set->id = static_cast<tdc::i32>(tdc::GenId::next());
    // Read now because the set is moved into its slot on the next line, which leaves this pointer
    // null.
    const int id = set->id;
    // Added last, when count, entries and id are in place: from here on other callers can find the
    // set.
    list->add(std::make_unique<GrbActorSetSlot>(GrbActorSetSlot{std::move(set)}));
    return id;
}

// An id that was already freed is no longer in the list, so a second call is traced like an
// unknown id.
bool free_actors(int id, const CallSite& site) {
    tdn::GrbActorSetList* list = set_list(site);
    if (!list) return false;
    // Out of the list now; freed once no drawing holds it.
    auto slot = list->take_first_if([id](const GrbActorSetSlot& s) { return s.set->id == id; });
    return slot || tdn::fail_at(site, "no render set %d", id);
}

// The actor id is kept as unsigned bits and cast back to int when drawing, so negative ids
// survive: -1 is stored as 4294967295 and reaches the plugin as -1.
bool set_actor_id(int id, tdc::u64 index, int actor, const CallSite& site) {
    std::shared_ptr<GrbActorSet> set = find_set(id, site);
    GrbActorEntry* e = set ? entry_of(*set, index, site) : nullptr;
    if (!e) return false;
    store(e->actor_id, static_cast<tdc::u32>(actor));
    return true;
}

// Drawing tests the state only against zero: 0 hides the entry and every other value, negative
// ones included, shows it.
bool set_render_state(int id, tdc::u64 index, int state, const CallSite& site) {
    std::shared_ptr<GrbActorSet> set = find_set(id, site);
    GrbActorEntry* e = set ? entry_of(*set, index, site) : nullptr;
    if (!e) return false;
    store(e->render_state, static_cast<tdc::u32>(state));
    return true;
}

// The kind's interface for the render sets, never loading it: PhysX 3's from the kernel record,
// the others' from the cache.
template <class T>
px::Plugin<T>* grb_plugin(const CallSite& site) {
    // Decided at compile time; the branch not taken is not instantiated for that kind.
    if constexpr (T::number == 3)
        return px::recorded<T>(site);
    else
        return px::cached<T>(site);
}

// The node of window 0's registry, quietly.
tdc::Node* window_node(tdn::Window3d* w, int id) {
    return w ? tdn::scene_registry_get_core_node(w->registry.get(), static_cast<tdc::u32>(id)) : nullptr;
}

template <class T>
bool tie_actor(int id, tdc::u64 index, int actor, int mesh, const CallSite& site) {
    // The id is recorded first, and this is the only step that can make the call fail. Whatever
    // happens to the tie below, the answer stays true.
    if (!set_actor_id(id, index, actor, site)) return false;
    // The tie is the plugin's: an absent kind or a mesh id that names no 3D object only skips it, so
    // the cache is read quietly.
    tdn::Kernel* k = tdn::engine_kernel();
    // Acquire, so that if the plugin's pointer was published with release order, its construction
    // is visible before it is used.
    tdc::Plugin* loaded = tdn::engine_state_plugin_slot(*tdn::engine_state_get(), px::kind_of<T>)
                              .load(std::memory_order_acquire);
    // Gives null both for an empty slot and for a plugin that is not this kind's interface, so one
    // test covers the two.
    auto* p = dynamic_cast<px::Plugin<T>*>(loaded);
    if (!p || !k) return true;
    tdc::Node* node = window_node(tdn::kernel_get_window3d(k, 0), mesh);
    // The mesh id comes from the caller and may name a node of another type, so the type is tested
    // before the plugin is given the node.
    if (node && node->is_type_of(tdc::NODE_TYPE_OBJECT))
        p->actor_set_3d_object(actor, node, static_cast<int>(index));
    return true;
}

template <class T>
bool render_all(int id, int mesh, const CallSite& site) {
    px::Plugin<T>* p = grb_plugin<T>(site);
    if (!p) return false;
    // Held until the function returns, so freeing the set meanwhile does not pull the entries out
    // from under the loop.
    std::shared_ptr<GrbActorSet> set = find_set(id, site);
    if (!set) return false;
    tdn::Window3d* w = tdn::window3d_or_fail(0, site);
    if (!w) return false;
    if (!w->renderer) return tdn::fail_at(site, "%s has no renderer", tdn::window3d_label(*w).c_str());
    tdc::Renderer* r = w->renderer;
    // Taken once for the whole set: all entries are drawn with the program that was current at the
    // call.
    tdc::GpuProgramData* program = r->get_current_gpu_program_data();
    tdc::Node* node = w->node(static_cast<tdc::u32>(mesh), tdc::NODE_TYPE_OBJECT, site);
    if (!node) return false;
    auto* o = static_cast<tdc::Object*>(node);
    // Geometry is prepared once and finished once around the loop; every check that can fail comes
    // before it, so no return leaves a prepare without its finish.
    o->render_geometry_prepare(r);
    for (tdc::u64 i = 0; i < set->count; ++i) {
        const GrbActorEntry& e = set->actors[i];
        if (!load(e.render_state)) continue;
        // All entries share one object, so the order matters: the entry's pose goes into the
        // object, the uniforms are bound from it, then it is drawn. Binding before the pose was
        // applied would draw with the previous entry's transform.
        p->apply_actor_transform(static_cast<int>(load(e.actor_id)), o);
        o->bind_gpu_program_uniforms(r, program, false);
        o->render_geometry_draw(r);
    }
    o->render_geometry_finish(r);
    return true;
}

// The drawn entries' poses into the mesh's instances; the number of entries so handled.
template <class T>
tdc::u64 apply_instances(px::Plugin<T>& p, const GrbActorSet& set, tdc::Mesh& mesh) {
    tdc::u64 drawn = 0;
    for (tdc::u64 i = 0; i < set.count; ++i) {
        const GrbActorEntry& e = set.actors[i];
        if (!load(e.render_state)) continue;
        p.grb_instancing_apply_transform(static_cast<int>(load(e.actor_id)), &mesh, i);
        ++drawn;
    }
    return drawn;
}

// The set and its mesh for the instancing operations; null pieces answer false.
template <class T>
bool instancing_parts(int id, int mesh, px::Plugin<T>*& p, std::shared_ptr<GrbActorSet>& set, tdc::Mesh*& m,
                      tdn::Window3d*& w, const CallSite& site) {
    // The pieces are found in a fixed order and the first one missing ends the call, so the out
    // parameters are all usable only after true. The renderer is not checked here because applying
    // poses does not need one.
    p = grb_plugin<T>(site);
    if (!p) return false;
    set = find_set(id, site);
    if (!set) return false;
    w = tdn::window3d_or_fail(0, site);
    if (!w) return false;
    tdc::Node* node = w->node(static_cast<tdc::u32>(mesh), tdc::NODE_TYPE_MESH, site);
    if (!node) return false;
    // The lookup above asked for NODE_TYPE_MESH, which is what makes this cast valid.
    m = static_cast<tdc::Mesh*>(node);
    return true;
}

template <class T>
bool render_all_instancing(int id, int mesh, const CallSite& site) {
    px::Plugin<T>* p = nullptr;
    std::shared_ptr<GrbActorSet> set;
    tdc::Mesh* m = nullptr;
    tdn::Window3d* w = nullptr;
    if (!instancing_parts<T>(id, mesh, p, set, m, w, site)) return false;
    // Checked before any pose is written, so a window that cannot draw leaves the mesh's instances
    // as they were.
    if (!w->renderer) return tdn::fail_at(site, "%s has no renderer", tdn::window3d_label(*w).c_str());
    const tdc::u64 drawn = apply_instances<T>(*p, *set, *m);
    // With no entry shown, the mesh is neither drawn nor given a new instance count, and the call
    // still succeeds.
    if (drawn > 0) {
        m->instancing_set_num_instances_to_render(drawn);
        m->render(w->renderer, nullptr);
    }
    return true;
}

// Writes the poses and the instance count but draws nothing, so the caller can render the mesh
// itself. Unlike the drawing variant, it also stores a count of 0 when no entry is shown.
template <class T>
bool instancing_apply_transform(int id, int mesh, const CallSite& site) {
    px::Plugin<T>* p = nullptr;
    std::shared_ptr<GrbActorSet> set;
    tdc::Mesh* m = nullptr;
    tdn::Window3d* w = nullptr;
    if (!instancing_parts<T>(id, mesh, p, set, m, w, site)) return false;
    m->instancing_set_num_instances_to_render(apply_instances<T>(*p, *set, *m));
    return true;
}

using P3 = px::PhysX3Traits;
using P4 = px::PhysX4Traits;
using P5 = px::PhysX5Traits;

}  // namespace

// The prefixes differ in name only here: all three add to the same list and no kind is passed on.
// The kind comes into play when a set is tied or drawn, through the traits each export picks.
int tdn_physx3_grb_alloc_actors(u64 count) { return alloc_actors(count, CallSite::current()); }
int tdn_physx4_grb_alloc_actors(u64 count) { return alloc_actors(count, CallSite::current()); }
int tdn_physx5_grb_alloc_actors(u64 count) { return alloc_actors(count, CallSite::current()); }
bool tdn_physx3_grb_free_actors(int set) { return free_actors(set, CallSite::current()); }
bool tdn_physx4_grb_free_actors(int set) { return free_actors(set, CallSite::current()); }
bool tdn_physx5_grb_free_actors(int set) { return free_actors(set, CallSite::current()); }
// Takes no mesh and only records the id. The PhysX 4 and 5 forms below also try to tie the actor
// to a 3D object.
bool tdn_physx3_grb_set_actor_id(int set, u64 index, int actor) {
    return set_actor_id(set, index, actor, CallSite::current());
}
bool tdn_physx4_grb_set_actor_id(int set, u64 index, int actor, int mesh) {
    return tie_actor<P4>(set, index, actor, mesh, CallSite::current());
}
bool tdn_physx5_grb_set_actor_id(int set, u64 index, int actor, int mesh) {
    return tie_actor<P5>(set, index, actor, mesh, CallSite::current());
}
bool tdn_physx3_grb_set_actor_render_state(int set, u64 index, int state) {
    return set_render_state(set, index, state, CallSite::current());
}
bool tdn_physx4_grb_set_actor_render_state(int set, u64 index, int state) {
    return set_render_state(set, index, state, CallSite::current());
}
bool tdn_physx5_grb_set_actor_render_state(int set, u64 index, int state) {
    return set_render_state(set, index, state, CallSite::current());
}
// Needs a node of type object, while the instancing forms need a mesh, because they write
// per-instance poses into it.
bool tdn_physx3_grb_render_all_actors(int set, int mesh) {
    return render_all<P3>(set, mesh, CallSite::current());
}
bool tdn_physx4_grb_render_all_actors(int set, int mesh) {
    return render_all<P4>(set, mesh, CallSite::current());
}
bool tdn_physx5_grb_render_all_actors(int set, int mesh) {
    return render_all<P5>(set, mesh, CallSite::current());
}
bool tdn_physx3_grb_render_all_actors_instancing(int set, int mesh) {
    return render_all_instancing<P3>(set, mesh, CallSite::current());
}
bool tdn_physx4_grb_render_all_actors_instancing(int set, int mesh) {
    return render_all_instancing<P4>(set, mesh, CallSite::current());
}
bool tdn_physx5_grb_render_all_actors_instancing(int set, int mesh) {
    return render_all_instancing<P5>(set, mesh, CallSite::current());
}
// For PhysX 4 and 5 the pose step is also offered without the drawing, for callers that render the
// mesh on their own.
bool tdn_physx4_grb_instancing_apply_transform(int set, int mesh) {
    return instancing_apply_transform<P4>(set, mesh, CallSite::current());
}
bool tdn_physx5_grb_instancing_apply_transform(int set, int mesh) {
    return instancing_apply_transform<P5>(set, mesh, CallSite::current());
}
