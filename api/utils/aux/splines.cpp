// The exported keyframe splines.
#include "api/scene/window_rules.h"
#include "engine/engine_state.h"
#include "engine/failure_trace.h"
#include "engine/node_factories.h"
#include "engine/window3d.h"
#include "tdc/aux_shapes.h"
#include "tdn/aux_tools.h"

namespace {

// Finds the node by window, id and the mini spline type, so the static_cast only meets a node
// looked up as that type. A null result goes straight back to the callers, which return false
// without a trace of their own. The site defaults to the caller's place, so a failed lookup is
// reported there and not here.
tdc::MiniSpline* spline_of(int window, int id, const tdn::CallSite& site = tdn::CallSite::current()) {
    return static_cast<tdc::MiniSpline*>(
        tdn::window3d_node(static_cast<u32>(window), static_cast<u32>(id), tdc::NODE_TYPE_MINI_SPLINE, site));
}

}  // namespace

bool tdn_utils_create_spline(int window, int* id) {
    tdn::Kernel* k = tdn::engine_kernel();
    if (!k) return false;
    tdn::Window3d* w = tdn::scene_shape_window(k, static_cast<u32>(window));
    if (!w) return false;
    tdn::RegistryRecord* record = tdn::create_spline_record(k);
    if (!record) return TDN_FAIL("no scene registry to create the spline in");
    // The record has to exist before it can be tied to the window, and the id is handed out only
    // after both steps.
    tdn::scene_plain_register(k, w->id, record);
    if (id) *id = static_cast<int>(record->id);
    return true;
}

bool tdn_utils_spline_add_keyframe(int window, int id, float t, float x, float y, float z,
                                   unsigned long long* index) {
    tdc::MiniSpline* s = spline_of(window, id);
    if (!s) return false;
    const u64 at = s->add_keyframe(t, x, y, z);
    // The index is optional; the keyframe is added either way.
    if (index) *index = at;
    return true;
}

bool tdn_utils_spline_set_keyframe(int window, int id, unsigned long long index, float t, float x, float y,
                                   float z) {
    tdc::MiniSpline* s = spline_of(window, id);
    if (!s) return false;
    // A refused index is traced along with the present number of keyframes, so the message shows
    // how far off it was.
    if (!s->set_keyframe(index, t, x, y, z))
        return TDN_FAIL("spline %d has no keyframe %llu (it has %llu)", id, index,
                        static_cast<unsigned long long>(s->get_num_keyframes()));
    return true;
}

bool tdn_utils_spline_get_value(int window, int id, float t, float* out) {
    // Checked before the lookup, because get_value writes straight through this pointer.
    if (!out) return TDN_FAIL("null output");
    tdc::MiniSpline* s = spline_of(window, id);
    if (!s) return false;
    s->get_value(t, out);
    return true;
}
