#pragma once
// The three PhysX kinds as traits, shared by the engine's export bodies (api/physics/physx_common.h)
// and the plugin files' adaptor (platform/plugins/physx_core/adaptor.h). A kind's traits give its
// interface, description form, how it starts and stops, and which of the operations that only some
// kinds have it offers. Every slot number lives in the interface's table (tdc/physx_plugins.h),
// where both sides reach an operation by its name.

#include "tdc/physx_plugins.h"

namespace tdc::physx {

// How the exported start and stop reach the plugin.
enum class StartForm {
    renderer_then_base,  // the renderer context to set_renderer_context, then the base start 7
    own_slots,           // the kind's own physx_start and physx_stop
};

struct PhysX3Traits {
    using Interface = ::tdc::PhysX3Plugin;
    using Desc = ::tdc::PhysXSceneDesc;
    static constexpr unsigned number = 3;
    static constexpr const char* loader = "tdn_physx3_start";
    static constexpr StartForm start_form = StartForm::renderer_then_base;
    // After a load the getter does nothing more.
    static constexpr bool getter_reads_info = false;
    static constexpr bool has_solver_type = false;
    static constexpr bool scales_take_three = true;
    // The mesh creators and gpu_get_num_multiprocessors read the kernel's plugin record.
    static constexpr bool mesh_from_record = true;
    static constexpr bool multiprocessors_from_record = true;
    // The mesh creators answer true once the mesh was found, or only for an actor made.
    static constexpr bool mesh_answers_made = false;
    // The creators' int after the shape's numbers: a material id, or a value the stand-in reads as one.
    static constexpr bool creators_take_value = false;
    static constexpr bool has_cloth = true;
    static constexpr bool has_particles = true;
    static constexpr bool has_pbd_particles = false;
    static constexpr bool has_visual_debugger = true;
    static constexpr bool has_sync_v2 = false;
    static constexpr bool has_active_actors = false;
    static constexpr bool has_fetch_particles = false;
    static constexpr bool has_joint_is_broken = false;
    static constexpr int revolute_angular_limit_floats = 7;
    // The render sets: the apply-pose and instancing slots, and whether set_actor_id ties the actor.
    static constexpr bool grb_ties_actor = false;
    static constexpr bool grb_has_apply_transform = false;
};

struct PhysX4Traits {
    using Interface = ::tdc::PhysX4Plugin;
    using Desc = ::tdc::PhysXSceneDescSolver;
    static constexpr unsigned number = 4;
    static constexpr const char* loader = "tdn_physx4_start";
    static constexpr StartForm start_form = StartForm::own_slots;
    static constexpr bool getter_reads_info = true;
    static constexpr bool has_solver_type = true;
    static constexpr u32 default_solver_type = 0;
    static constexpr bool scales_take_three = false;
    static constexpr bool mesh_from_record = false;
    static constexpr bool multiprocessors_from_record = false;
    static constexpr bool mesh_answers_made = false;
    static constexpr bool creators_take_value = false;
    static constexpr bool has_cloth = false;
    static constexpr bool has_particles = false;
    static constexpr bool has_pbd_particles = false;
    static constexpr bool has_visual_debugger = false;
    static constexpr bool has_sync_v2 = true;
    static constexpr bool has_active_actors = true;
    static constexpr bool has_fetch_particles = false;
    static constexpr bool has_joint_is_broken = false;
    static constexpr int revolute_angular_limit_floats = 7;
    static constexpr bool grb_ties_actor = true;
    static constexpr bool grb_has_apply_transform = true;
};

struct PhysX5Traits {
    using Interface = ::tdc::PhysX5Plugin;
    using Desc = ::tdc::PhysXSceneDescSolver;
    static constexpr unsigned number = 5;
    static constexpr const char* loader = "tdn_physx5_start";
    static constexpr StartForm start_form = StartForm::own_slots;
    static constexpr bool getter_reads_info = true;
    static constexpr bool has_solver_type = true;
    static constexpr u32 default_solver_type = 1;
    static constexpr bool scales_take_three = false;
    static constexpr bool mesh_from_record = false;
    static constexpr bool multiprocessors_from_record = false;
    static constexpr bool mesh_answers_made = true;
    static constexpr bool creators_take_value = true;
    static constexpr bool has_cloth = false;
    static constexpr bool has_particles = false;
    static constexpr bool has_pbd_particles = true;
    static constexpr bool has_visual_debugger = false;
    static constexpr bool has_sync_v2 = true;
    static constexpr bool has_active_actors = true;
    static constexpr bool has_fetch_particles = true;
    static constexpr bool has_joint_is_broken = true;
    static constexpr int revolute_angular_limit_floats = 6;
    static constexpr bool grb_ties_actor = true;
    static constexpr bool grb_has_apply_transform = true;
};

}  // namespace tdc::physx
