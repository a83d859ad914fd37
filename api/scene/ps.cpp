// The exported particle-system family.
#include "tdn/ps.h"

#include <cmath>

#include "api/scene/points_lookup.h"
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/finite_values.h"
#include "engine/kernel.h"
#include "engine/node_factories.h"
#include "engine/scene3d.h"
#include "engine/window3d.h"
#include "tdc/particles.h"

namespace {

using tdn::CallSite;

using tdn::points_lookup::find;

// A system of the current window, whatever window the caller named.
tdc::ParticleSystem* system(int ps, const CallSite& site = CallSite::current()) {
    return find<tdc::ParticleSystem>(0, ps, tdc::NODE_TYPE_PARTICLE_SYSTEM, site);
}

// The named window counts here, unlike in system(): emitters and actions are looked up in the copy
// the caller asks for.
template <class Core>
Core* part(int window, int id, u32 type, const CallSite& site = CallSite::current()) {
    return find<Core>(static_cast<u32>(window), id, type, site);
}

tdc::ParticleEmitter* emitter(int window, int id, const CallSite& site = CallSite::current()) {
    return part<tdc::ParticleEmitter>(window, id, tdc::NODE_TYPE_PARTICLE_EMITTER, site);
}

tdc::ParticleAction* action(int window, int id, const CallSite& site = CallSite::current()) {
    return part<tdc::ParticleAction>(window, id, tdc::NODE_TYPE_PARTICLE_ACTION, site);
}

// The pool's size and option are checked here, before a record is made, so that each refusal
// says why.
bool create(int window, int* id, u64 count, float lifetime, int option,
            const CallSite& site = CallSite::current()) {
    constexpr u64 kMost = tdc::ParticleSystem::kMaxParticles;
    if (count == 0 || count > kMost)
        return tdn::fail_at(site, "a system of %llu particles: it holds 1 to %llu",
                            static_cast<unsigned long long>(count), static_cast<unsigned long long>(kMost));
    if (option != 0 && option != 1) return tdn::fail_at(site, "there is no particle option %d", option);
    // Tested before any record exists, so a refused lifetime leaves nothing to undo.
    if (!tdn::finite_or_fail("lifetime", {lifetime}, site)) return false;
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return tdn::fail_at(site, "no engine");
    tdn::RegistryRecord* record = tdn::create_particle_system_record(k);
    if (!record) return tdn::fail_at(site, "there is no scene to make the system in");
    auto* ps = static_cast<tdc::ParticleSystem*>(record->core_node());
    // The pool is allocated while the record is still unregistered: on failure discarding it is
    // enough, and no window has seen a system without particles.
    if (!ps->initialize_v2(count, option)) {
        tdn::scene_discard_record(k, record);
        return tdn::fail_at(site, "no memory for %llu particles", static_cast<unsigned long long>(count));
    }
    ps->set_particle_lifetime(lifetime);
    // Copied before registration, after which the record is not touched again.
    const u32 made = record->id;
    tdn::scene_plain_register(k, static_cast<u32>(window), record);
    if (id) *id = static_cast<int>(made);
    return true;
}

// The new emitter or action of the system, its id entered in the current window's copy and in
// the scene registry.
template <class Make>
bool create_part(int ps, int* id, Make&& make, const CallSite& site = CallSite::current()) {
    // Finding the system also proves that a kernel exists, since find() returns null without one;
    // that is why k is used below without a test.
    tdc::ParticleSystem* s = system(ps, site);
    if (!s) return false;
    // The system makes the part and the callback sets its type, both before the part is entered
    // anywhere it can be found by id.
    tdc::Object* made = make(*s);
    // The id is stored before the node is entered, so *id is already written if the last step
    // fails.
    if (id) *id = static_cast<int>(made->getid());
    tdn::Kernel* k = tdn::engine_kernel();
    return tdn::scene3d_enter_record_less_node(k, tdn::kernel_get_window3d(k, 0), made);
}

// The core's steps return nothing, so true means only that the system was found and the step was
// run.
bool step(int ps, void (tdc::ParticleSystem::*op)(float), float dt,
          const CallSite& site = CallSite::current()) {
    tdc::ParticleSystem* s = system(ps, site);
    if (!s) return false;
    (s->*op)(dt);
    return true;
}

// Reads three floats, so the arrays of directions, positions and gravity need no fourth.
tdc::vec3 vec3(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

bool tdn_ps_create(int window, int* id, u64 count, float lifetime) {
    return create(window, id, count, lifetime, 0);
}

bool tdn_ps_create_v2(int window, int* id, u64 count, float lifetime, int option) {
    return create(window, id, count, lifetime, option);
}

// The window argument is ignored: the system is found, and the emitter entered, in the current
// window.
bool tdn_ps_create_emitter_point(int, int ps, int* id) {
    return create_part(ps, id, [](tdc::ParticleSystem& s) {
        tdc::ParticleEmitter* e = s.create_emitter();
        e->set_emitter_type(tdc::PARTICLE_EMITTER_TYPE_POINT);
        return e;
    });
}

// Only the type is set here; tdn_ps_action_set_gravity() supplies the vector afterwards, using the
// id stored in *id.
bool tdn_ps_create_action_gravity(int, int ps, int* id) {
    return create_part(ps, id, [](tdc::ParticleSystem& s) {
        tdc::ParticleAction* a = s.create_action();
        a->set_action_type(tdc::PARTICLE_ACTION_TYPE_GRAVITY);
        return a;
    });
}

// The counterpart for sizes: tdn_ps_action_add_size() takes the id stored here.
bool tdn_ps_create_action_size(int, int ps, int* id) {
    return create_part(ps, id, [](tdc::ParticleSystem& s) {
        tdc::ParticleAction* a = s.create_action();
        a->set_action_type(tdc::PARTICLE_ACTION_TYPE_SIZE);
        return a;
    });
}

// Runs the core's own update(); the three entries below each run a single step, for callers that
// drive them one at a time.
bool tdn_ps_process_particles(int, int ps, float dt) {
    tdc::ParticleSystem* s = system(ps);
    if (!s) return false;
    s->update(dt);
    return true;
}

bool tdn_ps_process_particle_emitters(int, int ps, float dt) {
    return step(ps, &tdc::ParticleSystem::process_particle_emitters, dt);
}

bool tdn_ps_process_particle_actions(int, int ps, float dt) {
    return step(ps, &tdc::ParticleSystem::process_particle_actions, dt);
}

bool tdn_ps_update_particles_lifetime(int, int ps, float dt) {
    return step(ps, &tdc::ParticleSystem::update_particles_lifetime, dt);
}

bool tdn_ps_render_particles(int, int ps) {
    tdc::ParticleSystem* s = system(ps);
    tdn::Kernel* k = tdn::engine_kernel();
    // The window is looked up only once a system was found, which also means that k is not null
    // here.
    tdn::Window3d* w = s ? tdn::kernel_get_window3d(k, 0) : nullptr;
    return w && w->renderer && s->render_geometry_draw(w->renderer);
}

bool tdn_ps_get_num_alive_particles(int, int ps, u64* count) {
    // The pointer is tested first, so a null count returns false without a lookup and without a
    // traced miss. *count keeps its old value when no system is found.
    tdc::ParticleSystem* s = count ? system(ps) : nullptr;
    if (!s) return false;
    *count = s->get_num_alive_particles();
    return true;
}

bool tdn_ps_emitter_set_particle_rate_and_speed(int window, int id, float rate, float speed) {
    tdc::ParticleEmitter* e = emitter(window, id);
    if (!e) return false;
    // A finite rate, however large, spawns at most the pool's room a step.
    if (!std::isfinite(rate))
        return TDN_FAIL("the particle rate %g is not a finite number", static_cast<double>(rate));
    // Reached with a finite rate only, so a refused rate leaves the old rate and speed both in
    // place.
    e->set_particle_rate(rate);
    e->set_particle_speed(speed);
    return true;
}

bool tdn_ps_emitter_set_spawn_directions(int window, int id, const float* first, const float* second) {
    // Null arrays are turned away before the lookup; both are needed, as the core takes the two
    // vectors together.
    tdc::ParticleEmitter* e = first && second ? emitter(window, id) : nullptr;
    if (!e) return false;
    e->set_spawn_directions(vec3(first), vec3(second));
    return true;
}

bool tdn_ps_emitter_set_spawn_positions(int window, int id, const float* first, const float* second) {
    tdc::ParticleEmitter* e = first && second ? emitter(window, id) : nullptr;
    if (!e) return false;
    e->set_spawn_positions(vec3(first), vec3(second));
    return true;
}

bool tdn_ps_action_set_gravity(int window, int id, const float* gravity) {
    tdc::ParticleAction* a = gravity ? action(window, id) : nullptr;
    if (!a) return false;
    // The three floats are copied into a vector here, so the caller's array is not needed after
    // the call.
    a->set_gravity(vec3(gravity));
    return true;
}

bool tdn_ps_action_add_size(int window, int id, float size) {
    tdc::ParticleAction* a = action(window, id);
    if (!a) return false;
    a->add_size(size);
    return true;
}
