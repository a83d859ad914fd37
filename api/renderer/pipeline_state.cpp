// Pipeline states: the engine writes the shared record's fields; the renderer makes, builds, binds
// and kills the object.

#include "tdn/pipeline_state.h"

#include <cstring>

#include "api/renderer/renderer_access.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"
#include "tdc/renderer.h"

namespace {

using tdc::PipelineStateRecord;

// The last byte of the record's name array is kept for the terminator, so an array of 64 bytes
// would leave 63 characters for the name.
constexpr size_t kNameMax = sizeof(PipelineStateRecord::name) - 1;

// The record of that id, for the setters; a miss is traced.
PipelineStateRecord* record_of(int window, int id, const char* name) {
    // The name is tested before the window, so a null or empty one is reported without touching a
    // renderer, and the setters can compare it without a check of their own.
    if (!name || !*name) {
        TDN_FAIL("no attribute name (pipeline state %d)", id);
        return nullptr;
    }
    // Ids are resolved in this window's renderer only; the same number under another window may
    // name another record or none.
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    if (!r) return nullptr;
    PipelineStateRecord* p = r->pipeline_state_get_by_id(static_cast<tdc::u32>(id));
    if (!p) TDN_FAIL("no pipeline state %d", id);
    return p;
}

// Compares instead of casting, because a plain cast to a byte would turn 256 into 0; here 256 and
// -1 both give 1.
tdc::u8 flag(int x) { return x != 0 ? 1 : 0; }

}  // namespace

bool tdn_renderer_pipeline_state_create(int window, int* out_id, const char* name, int gpu_program_id,
                                        const char*) {
    tdn::Window3d* w = tdn::window_with_renderer_or_fail(window);
    if (!w) return false;
    auto* program = dynamic_cast<tdc::GpuProgram*>(
        w->node(static_cast<tdc::u32>(gpu_program_id), tdc::NODE_TYPE_GPU_PROGRAM));
    // A null node stays null through dynamic_cast, so a missing node and one of another class both
    // stop here, before a record has been made.
    if (!program) return false;
    PipelineStateRecord* p = w->renderer->pipeline_state_create(w->gpu);
    if (!p) return TDN_FAIL("the renderer of %s made no pipeline state", tdn::window3d_label(*w).c_str());
    p->program_data = program->get_data();
    if (name && *name) {
        // strnlen looks at no more than kNameMax characters, so a longer name is cut to fit.
        // memcpy brings no terminator along, hence the explicit one after it.
        const size_t n = strnlen(name, kNameMax);
        std::memcpy(p->name, name, n);
        p->name[n] = '\0';
    }
    // The id is optional, but it is what the build, bind, kill and attribute functions take to
    // find this record again.
    if (out_id) *out_id = static_cast<int>(p->id);
    return true;
}

bool tdn_renderer_pipeline_state_kill(int window, int id) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    // The short circuit skips lookup and kill when the window has no renderer; otherwise the
    // result is the renderer's own answer.
    return r && r->pipeline_state_kill(r->pipeline_state_get_by_id(static_cast<tdc::u32>(id)));
}

bool tdn_renderer_pipeline_state_build(int window, int id, int value) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->pipeline_state_build(r->pipeline_state_get_by_id(static_cast<tdc::u32>(id)), value);
}

bool tdn_renderer_pipeline_state_build_v3(int window, int id, int value_1, int value_2) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->pipeline_state_build_v3(r->pipeline_state_get_by_id(static_cast<tdc::u32>(id)), value_1,
                                           value_2);
}

bool tdn_renderer_pipeline_state_bind(int window, int id) {
    tdc::Renderer* r = tdn::renderer_or_fail(window);
    return r && r->pipeline_state_bind(r->pipeline_state_get_by_id(static_cast<tdc::u32>(id)));
}

// Names are matched whole and with their case. The value goes into the record and nothing is built
// here, and a name outside the list leaves the record unchanged.
bool tdn_renderer_pipeline_state_set_attrib_4i(int window, int id, const char* name, int x, int y, int, int) {
    PipelineStateRecord* p = record_of(window, id, name);
    if (!p) return false;
    const std::string_view n = name;
    if (n == "DEPTH_TEST")
        p->depth_test = flag(x);
    else if (n == "DEPTH_READ_ONLY")
        p->depth_read_only = flag(x);
    else if (n == "BLENDING")
        p->blending = flag(x);
    else if (n == "BLENDING_FACTORS_COLOR") {
        // The one attribute here that uses two values: a call with x = 2 and y = 5 stores source 2
        // and destination 5.
        p->blend_factor_destination = y;
        p->blend_factor_source = x;
    } else if (n == "FILL_MODE")
        p->fill_mode = x;
    else if (n == "PRIMITIVE_TYPE")
        p->primitive_type = x;
    else if (n == "CULL_MODE")
        p->cull_mode = x;
    else if (n == "CCW")
        p->ccw = flag(x);
    else if (n == "HAS_VERTEX_BINDING")
        p->has_vertex_binding = flag(x);
    else if (n == "SAMPLE_SHADING")
        p->sample_shading = flag(x);
    else
        return TDN_FAIL("no integer attribute \"%s\"", name);
    return true;
}

// Float attributes have names apart from the integer ones, so "LINE_WIDTH" is accepted here and
// refused by the 4i setter. Values are stored without a range check.
bool tdn_renderer_pipeline_state_set_attrib_4f(int window, int id, const char* name, float x, float, float,
                                               float) {
    PipelineStateRecord* p = record_of(window, id, name);
    if (!p) return false;
    const std::string_view n = name;
    if (n == "DEPTH_BIAS")
        p->depth_bias = x;
    else if (n == "DEPTH_BIAS_CLAMP")
        p->depth_bias_clamp = x;
    else if (n == "DEPTH_BIAS_SLOPE_SCALED")
        p->depth_bias_slope_scaled = x;
    else if (n == "LINE_WIDTH")
        p->line_width = x;
    else if (n == "MIN_SAMPLE_SHADING")
        p->min_sample_shading = x;
    else
        return TDN_FAIL("no float attribute \"%s\"", name);
    return true;
}
