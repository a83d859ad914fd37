// Matrix uniforms of GPU programs: raw 3x3 and 4x4 matrices, the matrices of cameras and objects
// and their products, composed transforms and the shadow-mapping texture matrix. Every matrix the
// engine sets itself goes through set_uniform_4x4fv with count 1 under the send-or-keep rule, and
// every lookup comes before any matrix is computed, so a false answer sets nothing.

#include <cstring>
#include <initializer_list>

#include "api/gpu/gpu_program_lookup.h"
#include "engine/scene_registry.h"
#include "tdc/aux_shadow.h"
#include "tdc/camera.h"
#include "tdc/math.h"
#include "tdn/gpu_program.h"

namespace {

using tdn::FoundGpuProgram;
using tdn::u32;

// Null and "" both count as "no uniform wanted", so optional names can be passed down unchecked
// and are dropped here.
bool named(const char* name) { return name && *name; }

// Copies of the camera's matrices, taken before any is set.
struct CameraMatrices {
    // The order of the two fields matters: matrices_of fills them by position, and as both are
    // mat4 a swap would still compile and exchange view and projection.
    tdc::mat4 view, projection;
};
CameraMatrices matrices_of(tdc::Camera* camera) {
    return {camera->get_view_matrix(), camera->get_projection_matrix()};
}
// The two inverses are kept out of CameraMatrices and fetched on demand, so a call that names no
// inverse does not ask the camera for one.
tdc::mat4 inverse_view_of(tdc::Camera* camera) { return camera->get_inverse_view_matrix(); }
tdc::mat4 inverse_projection_of(tdc::Camera* camera) { return camera->get_inverse_projection_matrix(); }

// The unchecked static_cast relies on the lookup asking for the camera type. Callers turn a null
// result into false without a message of their own, and the caller's site goes along for the
// lookup's use.
tdc::Camera* camera_node(tdn::Window3d* w, int id, const tdn::CallSite& site) {
    return static_cast<tdc::Camera*>(w->node_of_type(static_cast<u32>(id), tdc::NODE_TYPE_CAMERA, site));
}
// Works like camera_node, but for the object type, again with the cast resting on the type asked
// for.
tdc::Object* object_node(tdn::Window3d* w, int id, const tdn::CallSite& site) {
    return static_cast<tdc::Object*>(w->node(static_cast<u32>(id), tdc::NODE_TYPE_OBJECT, site));
}

// An optional node: null without a trace when the id names none of that type (exactly the type
// for a camera, the family for an object).
tdc::Node* optional_node(tdn::Window3d* w, int id, u32 type) {
    // A window without a registry is treated like an id that names nothing, so both give null.
    tdc::Node* n =
        w->registry ? tdn::scene_registry_get_core_node(w->registry.get(), static_cast<u32>(id)) : nullptr;
    if (!n) return nullptr;
    // Objects are matched through is_type_of, so a node of a derived kind passes. For the other
    // types, here cameras and GPU programs, get_type must be equal, because the callers cast the
    // result to that very class.
    return (type == tdc::NODE_TYPE_OBJECT ? n->is_type_of(type) : n->get_type() == type) ? n : nullptr;
}

// Callers hand in temporaries and locals, so the pointer from m.data() is good only until this
// call returns.
void set4(tdc::GpuProgram* p, tdc::Renderer* r, const char* name, const tdc::mat4& m) {
    p->set_uniform_4x4fv(r, name, m.data(), 1);
}
// The matrix argument is already computed when the name is tested. Callers that need an extra
// product or inverse therefore test named() themselves first and call set4, which spares the work
// for a name that is not given.
void set4_named(tdc::GpuProgram* p, tdc::Renderer* r, const char* name, const tdc::mat4& m) {
    if (named(name)) set4(p, r, name, m);
}

// The null renderer is how now == false reaches the uniform setters; with now true they get the
// window's renderer.
tdc::Renderer* sender(const FoundGpuProgram& f, bool now) { return now ? f.renderer() : nullptr; }

// The names given that the program lacks are warned about (check_uniform_name).
void check_names(tdc::Renderer* r, tdc::GpuProgram* p, u32 program, const tdn::CallSite& site,
                 std::initializer_list<const char*> names) {
    // Null and empty names are stepped over, so callers can list all their optional names. Nothing
    // is returned: a name the program lacks gives a warning but does not stop the call.
    for (const char* name : names)
        if (named(name)) tdn::check_uniform_name(r, p, program, name, site);
}
// Uses f.renderer() and not sender(), so names are checked with the renderer even when now is
// false and the setters will get null.
void check_names(const FoundGpuProgram& f, int program, const tdn::CallSite& site,
                 std::initializer_list<const char*> names) {
    check_names(f.renderer(), f.program, static_cast<u32>(program), site, names);
}

// The raw forms: true also for a missing program or a null name.
bool set_raw(int window, int program, const char* name, const float* m, bool now, bool mat3,
             const tdn::CallSite& site) {
    // The order of the tests decides the answer: a bad window or a null matrix gives false, while
    // a null name or a missing program, tested later, gives true. With a null matrix and a null
    // name together the answer is false.
    if (!tdn::window3d_or_fail(static_cast<u32>(window), site)) return false;
    // The name may still be null here, as it is tested further down, and a null pointer must not
    // reach %s.
    if (!m) return tdn::fail_at(site, "no matrix for uniform %s", name ? name : "(null)");
    FoundGpuProgram f;
    // A null name ends the call before the program is looked up, so a bad program id then goes
    // unreported.
    if (!name || !tdn::find_gpu_program(window, program, &f, site)) return true;
    check_names(f, program, site, {name});
    // The pointer carries no length: m has to point at 9 floats for the 3x3 form and at 16 for the
    // 4x4 one.
    if (mat3)
        f.program->set_uniform_3x3fv(sender(f, now), name, m, 1);
    else
        f.program->set_uniform_4x4fv(sender(f, now), name, m, 1);
    return true;
}

// The composed transform of position, rotation and scale in the order's arrangement.
tdc::mat4 composed(const float* position, const tdc::mat4& rotation, const float* scale, int order) {
    tdc::mat4 t, s;
    t.init_translate(position[0], position[1], position[2]);
    s.init_scale(scale[0], scale[1], scale[2]);
    // Products apply from right to left, as in projection * view * model below. With position (10,
    // 0, 0), scale 2 and no rotation, order 0 takes the point (1, 0, 0) to 2 and then to 12, while
    // order 3 moves it to 11 first and then scales it to 22.
    switch (order) {
        case 0:
            return t * rotation * s;
        // Here the rotation comes last, so an object moved away from the origin swings around the
        // origin instead of turning in place.
        case 1:
            return rotation * t * s;
        // Rotation before scale: uneven scale factors stretch along the fixed axes, not along the
        // object's own turned axes.
        case 2:
            return t * s * rotation;
        case 3:
            return rotation * s * t;
        default:
            // An unknown order is not an error: a default-constructed mat4 goes to the uniform and
            // set_transform still returns true.
            return {};
    }
}

// Shared body of the Euler and quaternion forms. Unlike set_raw it answers false for a missing
// program.
bool set_transform(int window, int program, const char* name, const float* position, const float* rotation,
                   const float* scale, int order, bool now, bool quaternion, const tdn::CallSite& site) {
    // The message names the first missing array in the order position, rotation, scale: with
    // position and scale both null it says "no position".
    if (!position || !rotation || !scale)
        return tdn::fail_at(site, "no %s", !position ? "position" : !rotation ? "rotation" : "scale");
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f, site)) return false;
    check_names(f, program, site, {name});
    tdc::mat4 r;
    // The flag also fixes how much of the array is read: four floats for a quaternion, handed to
    // tdc::quat in the order given, or three for the angles.
    if (quaternion)
        r.from_quat(tdc::quat(rotation[0], rotation[1], rotation[2], rotation[3]));
    else
        r.init_euler_angles(rotation[0], rotation[1], rotation[2]);
    set4(f.program, sender(f, now), name, composed(position, r, scale, order));
    return true;
}

// V, P and M under their names; a null view name skips the projection as well.
void set_model_view_proj(tdc::GpuProgram* p, tdc::Renderer* r, tdc::Camera* camera, const char* view,
                         const char* projection, tdc::Object* object, const char* model) {
    // Null and "" differ for the view name. With view "" and a projection name, the projection
    // alone is set; with view null, neither is, even if the projection is named.
    if (camera && view) {
        const CameraMatrices c = matrices_of(camera);
        if (*view) set4(p, r, view, c.view);
        set4_named(p, r, projection, c.projection);
    }
    // The model matrix does not depend on the camera branch, so it is set even when the camera is
    // null. It is the absolute transform, not the one relative to a parent.
    if (object && named(model)) set4(p, r, model, object->get_absolute_transform());
}

}  // namespace

// The call site is taken here and not in set_raw, so failures reported through it carry this entry
// point's site. The same holds for the other thin wrappers over set_raw and set_transform.
bool tdn_gpu_program_set_uniform_3x3_matrix(int window, int program, const char* name, float* m, bool now) {
    return set_raw(window, program, name, m, now, true, tdn::CallSite::current());
}

bool tdn_gpu_program_set_uniform_4x4_matrix(int window, int program, const char* name, float* m, bool now) {
    return set_raw(window, program, name, m, now, false, tdn::CallSite::current());
}

// The camera is required but each of the three names is optional; with none given the call still
// returns true and sets nothing.
bool tdn_gpu_program_set_uniform_camera_matrices(int window, int program, int camera, const char* view,
                                                 const char* projection, const char* view_projection,
                                                 bool now) {
    const auto site = tdn::CallSite::current();
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f, site)) return false;
    tdc::Camera* c = camera_node(f.window, camera, site);
    if (!c) return false;
    check_names(f, program, site, {view, projection, view_projection});
    const CameraMatrices m = matrices_of(c);
    tdc::Renderer* r = sender(f, now);
    set4_named(f.program, r, view, m.view);
    set4_named(f.program, r, projection, m.projection);
    // The view is applied first, so it stands on the right. The product is computed only when its
    // name is given.
    if (named(view_projection)) set4(f.program, r, view_projection, m.projection * m.view);
    return true;
}

// Differs from the first form in offering the two inverses in place of the combined product. All
// four names are optional.
bool tdn_gpu_program_set_uniform_camera_matrices_v2(int window, int program, int camera, const char* view,
                                                    const char* inv_view, const char* projection,
                                                    const char* inv_projection, bool now) {
    const auto site = tdn::CallSite::current();
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f, site)) return false;
    tdc::Camera* c = camera_node(f.window, camera, site);
    if (!c) return false;
    check_names(f, program, site, {view, inv_view, projection, inv_projection});
    const CameraMatrices m = matrices_of(c);
    tdc::Renderer* r = sender(f, now);
    set4_named(f.program, r, view, m.view);
    if (named(inv_view)) set4(f.program, r, inv_view, inverse_view_of(c));
    set4_named(f.program, r, projection, m.projection);
    if (named(inv_projection)) set4(f.program, r, inv_projection, inverse_projection_of(c));
    return true;
}

bool tdn_gpu_program_set_uniform_matrix(int window, int program, int node, const char* name,
                                        const char* keyword, bool now) {
    // strstr needs a valid string, so a null keyword has to be refused before the first has().
    if (!keyword) return TDN_FAIL("no keyword");
    const auto site = tdn::CallSite::current();
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f, site)) return false;
    // Matching is by substring, so words may stand anywhere in the keyword, and the order of the
    // tests below is part of the meaning.
    const auto has = [&](const char* word) { return std::strstr(keyword, word) != nullptr; };
    tdc::mat4 m;
    // Tested before "object", so a keyword holding both words is read as a camera keyword and node
    // must then be a camera.
    if (has("camera")) {
        tdc::Camera* c = camera_node(f.window, node, site);
        if (!c) return false;
        const CameraMatrices cm = matrices_of(c);
        // Longer words must come before the words they contain. "camera view_projection" also
        // contains "view" and "projection", and "camera inv_view" contains "view"; with the plain
        // words tested first, both would end up with the plain view matrix.
        if (has("view_projection"))
            m = cm.projection * cm.view;
        else if (has("inv_view"))
            m = inverse_view_of(c);
        else if (has("view"))
            m = cm.view;
        else if (has("inv_projection"))
            m = inverse_projection_of(c);
        else if (has("projection"))
            m = cm.projection;
        else
            return true;
    } else if (has("object")) {
        tdc::Object* o = object_node(f.window, node, site);
        if (!o) return false;
        // The local transform is the object's own, the global one its absolute transform. A
        // keyword with "object" but neither word returns true with nothing set, though the object
        // had to exist.
        if (has("local_transform"))
            m = o->get_transform();
        else if (has("global_transform"))
            m = o->get_absolute_transform();
        else
            return true;
    } else {
        // A keyword with neither family word is passed over quietly: the node is not looked up,
        // and the name is not checked.
        return true;
    }
    check_names(f, program, site, {name});
    set4(f.program, sender(f, now), name, m);
    return true;
}

// An empty or null name is no failure: the object is still looked up, then nothing is set and the
// answer is true.
bool tdn_gpu_program_set_uniform_object_matrix(int window, int program, int object, const char* name,
                                               bool now) {
    const auto site = tdn::CallSite::current();
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f, site)) return false;
    tdc::Object* o = object_node(f.window, object, site);
    if (!o) return false;
    check_names(f, program, site, {name});
    if (named(name)) set4(f.program, sender(f, now), name, o->get_absolute_transform());
    return true;
}

bool tdn_gpu_program_set_uniform_modelviewproj_matrices(int window, int program, int camera, int object,
                                                        const char* mvp, const char* mv, bool now) {
    const auto site = tdn::CallSite::current();
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f, site)) return false;
    tdc::Camera* c = camera_node(f.window, camera, site);
    if (!c) return false;
    tdc::Object* o = object_node(f.window, object, site);
    if (!o) return false;
    check_names(f, program, site, {mvp, mv});
    const CameraMatrices cm = matrices_of(c);
    // Computed once and used twice, as the model-view matrix itself and as the right-hand factor
    // of the full product.
    const tdc::mat4 model_view = cm.view * o->get_absolute_transform();
    tdc::Renderer* r = sender(f, now);
    if (named(mvp)) set4(f.program, r, mvp, cm.projection * model_view);
    set4_named(f.program, r, mv, model_view);
    return true;
}

// angles must hold three floats, which go to init_euler_angles in the order given.
bool tdn_gpu_program_set_uniform_transform_matrix_v1(int window, int program, const char* name,
                                                     float* position, float* angles, float* scale, int order,
                                                     bool now) {
    return set_transform(window, program, name, position, angles, scale, order, now, false,
                         tdn::CallSite::current());
}

// rotation is a quaternion here and must hold four floats, one more than the angles of the v1
// form.
bool tdn_gpu_program_set_uniform_transform_matrix_v2(int window, int program, const char* name,
                                                     float* position, float* rotation, float* scale,
                                                     int order, bool now) {
    return set_transform(window, program, name, position, rotation, scale, order, now, true,
                         tdn::CallSite::current());
}

// There is no now switch: the window's renderer is passed straight to the setter. Unlike the
// optional names of the calls above, a null name is a failure.
bool TDN_C_GpuProgram_Update_MVP_Matrix(int window, int program, const char* name, int camera, int object) {
    if (!name) return TDN_FAIL("no uniform name");
    const auto site = tdn::CallSite::current();
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f, site)) return false;
    tdc::Camera* c = camera_node(f.window, camera, site);
    if (!c) return false;
    tdc::Object* o = object_node(f.window, object, site);
    if (!o) return false;
    check_names(f, program, site, {name});
    const CameraMatrices cm = matrices_of(c);
    set4(f.program, f.renderer(), name, cm.projection * (cm.view * o->get_absolute_transform()));
    return true;
}

// The pointers are cast without any type check, so the caller must pass a live Renderer,
// GpuProgram, Camera and Object in the right places. The object alone may be null.
bool TDN_C_GpuProgram_Update_MVP_Matrix_ptr(void* renderer, void* program, const char* name, void* camera,
                                            void* object) {
    if (!renderer || !program || !camera || !name)
        return TDN_FAIL("no %s", !renderer  ? "renderer"
                                 : !program ? "program"
                                 : !camera  ? "camera"
                                            : "uniform name");
    auto* c = static_cast<tdc::Camera*>(camera);
    auto* p = static_cast<tdc::GpuProgram*>(program);
    // There is no id parameter in this form, so the program's own id is taken for the warnings.
    check_names(static_cast<tdc::Renderer*>(renderer), p, p->getid(), tdn::CallSite::current(), {name});
    const CameraMatrices cm = matrices_of(c);
    // Without an object the model matrix drops out, as if it were the identity, leaving projection
    // * view.
    const tdc::mat4 m =
        object ? cm.projection * (cm.view * static_cast<tdc::Object*>(object)->get_absolute_transform())
               : cm.projection * cm.view;
    set4(static_cast<tdc::GpuProgram*>(program), static_cast<tdc::Renderer*>(renderer), name, m);
    return true;
}

bool TDN_C_GpuProgram_Update_Model_View_Proj_Matrices(int window, int program, int camera, const char* view,
                                                      const char* projection, int object, const char* model) {
    const auto site = tdn::CallSite::current();
    FoundGpuProgram f;
    if (!tdn::find_gpu_program(window, program, &f, site)) return false;
    // This form sends at once, so a renderer is required here, whereas the calls with a now switch
    // also work with a null one.
    if (!f.renderer()) return TDN_FAIL("%s has no renderer", tdn::window3d_label(window).c_str());
    check_names(f, program, site, {view, projection, model});
    // A missing camera or object only leaves its matrices out.
    set_model_view_proj(
        f.program, f.renderer(),
        static_cast<tdc::Camera*>(optional_node(f.window, camera, tdc::NODE_TYPE_CAMERA)), view, projection,
        static_cast<tdc::Object*>(optional_node(f.window, object, tdc::NODE_TYPE_OBJECT)), model);
    // True even when neither node was found and nothing was set, so the answer does not tell which
    // matrices were updated.
    return true;
}

// Camera and object may be null, since set_model_view_proj tests both; renderer and program are
// required. As in the other pointer form, the types behind the pointers are taken on trust.
bool TDN_C_GpuProgram_Update_Model_View_Proj_Matrices_ptr(void* renderer, void* program, void* camera,
                                                          const char* view, const char* projection,
                                                          void* object, const char* model) {
    if (!renderer || !program) return TDN_FAIL("no %s", !renderer ? "renderer" : "program");
    auto* p = static_cast<tdc::GpuProgram*>(program);
    check_names(static_cast<tdc::Renderer*>(renderer), p, p->getid(), tdn::CallSite::current(),
                {view, projection, model});
    set_model_view_proj(static_cast<tdc::GpuProgram*>(program), static_cast<tdc::Renderer*>(renderer),
                        static_cast<tdc::Camera*>(camera), view, projection,
                        static_cast<tdc::Object*>(object), model);
    return true;
}

// Only the window and the shadow camera can make this fail; a wrong view camera or program id
// still gives true.
bool tdn_gpu_program_shadow_mapping_set_texture_matrix(int window, int view_camera, int shadow_camera,
                                                       int program, const char* name) {
    const auto site = tdn::CallSite::current();
    tdn::Window3d* w = tdn::window3d_or_fail(static_cast<u32>(window), site);
    if (!w) return false;
    tdc::Camera* shadow = camera_node(w, shadow_camera, site);
    if (!shadow) return false;
    const CameraMatrices sm = matrices_of(shadow);
    // The view camera and the program are optional: quiet lookups.
    tdc::Node* p = optional_node(w, program, tdc::NODE_TYPE_GPU_PROGRAM);
    tdc::GpuProgramData* data = p ? static_cast<tdc::GpuProgram*>(p)->get_data() : nullptr;
    auto* v = static_cast<tdc::Camera*>(optional_node(w, view_camera, tdc::NODE_TYPE_CAMERA));
    // A local copy, because its address is passed on below and must stay valid during that call.
    // Without a view camera the default value is not used: null is passed instead.
    const tdc::mat4 view = v ? matrices_of(v).view : tdc::mat4();
    const bool has_view = v != nullptr;
    tdc::aux::shadow_mapping_compute_texture_matrix(sm.projection, sm.view, has_view ? &view : nullptr, data,
                                                    name, nullptr);
    return true;
}
