// The ways the three PhysX kinds differ, one row each with a column per kind: the slot of every
// operation the engine reaches by name, and what the traits say about each kind. A kind's slot
// number is written here and in its interface's table only, so a wrong number fails here.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "api/physics/physx_common.h"
#include "tdc/physx_family.h"
#include "tdc/physx_plugins.h"

namespace {

using tdc::PhysX3Plugin;
using tdc::PhysX4Plugin;
using tdc::PhysX5Plugin;
using tdc::physx::PhysX3Traits;
using tdc::physx::PhysX4Traits;
using tdc::physx::PhysX5Traits;

// The slot of the named operation in the interface's table; 0 when it has none.
template <class Interface>
unsigned slot_of(const char* op) {
    // Compares whole names, so particle_system_create does not match particle_system_create_fluid.
    // The first match wins, and 0 can stand for "none" because no operation checked below has that
    // slot.
    for (const tdc::SlotName& s : tdc::PluginTable<Interface>::slots)
        if (std::strcmp(s.name, op) == 0) return s.slot;
    return 0;
}

// One operation with its slot in each kind. The numbers cannot be carried from one kind to
// another: slot 48 is create_actor_sphere in PhysX 3, create_actor_box in PhysX 4 and joint_create
// in PhysX 5, so a call made with the wrong column would reach a different function.
struct SlotRow {
    const char* op;
    unsigned physx3, physx4, physx5;  // 0: the kind has no such operation
};

// clang-format off
const SlotRow kSlots[] = {
    {"read_physx_info", 9, 12, 13},
    {"physx_info_get_cuda_gpu_name", 10, 13, 14},
    {"physx_info_get_cuda_gpu_num_multiprocessors", 11, 14, 15},
    {"physx_info_get_cuda_gpu_clock_frequency_khz", 12, 15, 16},
    {"physx_info_get_cuda_gpu_total_memory_size_kb", 13, 16, 17},
    {"physx_info_get_cuda_gpu_is_dedicated", 15, 18, 19},
    {"physx_info_get_cuda_gpu_support_arch", 16, 19, 20},
    {"get_version", 17, 9, 10},
    {"set_renderer_context", 18, 0, 0},
    {"physx_start", 0, 10, 11},
    {"physx_stop", 0, 11, 12},
    {"set_simulation_scales", 19, 31, 32},
    {"set_gpu_mem_size_factor", 20, 27, 28},
    {"set_solver_iteration_counts", 21, 28, 29},
    {"set_max_depenetration_velocity", 22, 29, 30},
    {"set_contact_rest_offset", 23, 30, 31},
    {"create_scene", 24, 32, 33},
    {"set_scene_gravity", 28, 36, 37},
    {"run_simulation", 29, 37, 38},
    {"run_simulation_step", 30, 38, 39},
    {"fetch_results", 31, 39, 40},
    {"fetch_results_particle_system", 0, 0, 41},
    {"check_results", 32, 40, 42},
    {"actor_set_3d_object", 33, 93, 108},
    {"scene_sync_3d_objects", 34, 94, 109},
    {"scene_sync_3d_objects_v2", 0, 95, 110},
    {"scene_get_num_active_actors", 0, 96, 111},
    {"actor_get_contact_info", 35, 97, 112},
    {"scene_reset_all_contacts", 36, 98, 113},
    {"create_material", 37, 41, 43},
    {"kill_material", 38, 42, 44},
    {"update_material", 41, 45, 47},
    {"scene_add_actor", 42, 52, 67},
    {"scene_remove_actor", 43, 53, 68},
    {"kill_actor", 44, 54, 69},
    {"create_actor_plane", 47, 49, 64},
    {"create_actor_sphere", 48, 46, 61},
    {"create_actor_capsule", 49, 47, 62},
    {"create_actor_box", 50, 48, 63},
    {"create_actor_mesh", 52, 51, 66},
    {"set_actor_transform", 53, 57, 72},
    {"set_actor_position", 54, 58, 73},
    {"set_actor_orientation", 55, 60, 75},
    {"get_actor_position", 56, 59, 74},
    {"get_actor_orientation", 57, 61, 76},
    {"get_actor_matrix", 58, 62, 77},
    {"apply_actor_transform", 59, 63, 78},
    {"actor_get_transform", 60, 65, 80},
    {"grb_instancing_apply_transform", 61, 64, 79},
    {"actor_set_stabilization_threshold", 62, 68, 83},
    {"actor_set_sleep_threshold", 63, 69, 84},
    {"actor_get_sleep_threshold", 64, 70, 85},
    {"actor_is_sleeping", 65, 71, 86},
    {"actor_put_to_sleep", 66, 72, 87},
    {"actor_wake_up", 67, 73, 88},
    {"actor_set_linear_damping", 68, 74, 89},
    {"actor_set_angular_damping", 69, 75, 90},
    {"actor_set_material", 70, 66, 81},
    {"actor_update_mass", 71, 67, 82},
    {"actor_clear_forces", 72, 76, 91},
    {"actor_set_linear_velocity", 73, 77, 92},
    {"actor_get_linear_velocity", 74, 78, 93},
    {"actor_get_linear_speed2", 75, 79, 94},
    {"actor_set_angular_velocity", 76, 80, 95},
    {"actor_get_angular_velocity", 77, 81, 96},
    {"actor_get_angular_speed2", 78, 82, 97},
    {"actor_set_kinematic_state", 79, 88, 103},
    {"actor_enable_ccd", 80, 89, 104},
    {"actor_set_solver_iterations", 81, 90, 105},
    {"actor_set_max_depenetration_velocity", 82, 91, 106},
    {"actor_set_gravity_state", 83, 92, 107},
    {"actor_set_kinematic_target", 84, 85, 100},
    {"actor_set_kinematic_target_v2", 85, 86, 101},
    {"actor_set_kinematic_target_transform", 86, 87, 102},
    {"actor_add_force", 87, 83, 98},
    {"actor_add_force_at_position", 88, 84, 99},
    {"pvd_connect", 89, 0, 0},
    {"pvd_disconnect", 90, 0, 0},
    {"cloth_create_from_mesh", 91, 0, 0},
    {"cloth_set_collision_spheres", 105, 0, 0},
    {"is_gpu_supported", 106, 20, 21},
    {"gpu_get_name", 107, 21, 22},
    {"gpu_get_num_multiprocessors", 108, 22, 23},
    {"gpu_get_clock_frequency_khz", 109, 23, 24},
    {"gpu_get_total_memory_size_kb", 110, 24, 25},
    {"gpu_is_dedicated", 111, 25, 26},
    {"gpu_is_arch_sm_supported", 112, 26, 27},
    {"get_physx_version", 113, 99, 9},
    {"particle_system_create", 114, 0, 0},
    {"particle_system_create_fluid", 116, 0, 0},
    {"particle_system_create_v1", 0, 0, 114},
    {"particle_system_create_v2", 0, 0, 115},
    {"joint_create", 122, 100, 48},
    {"joint_kill", 123, 101, 49},
    {"joint_kill_all", 124, 102, 50},
    {"joint_set_break_force", 126, 104, 52},
    {"joint_is_broken", 0, 0, 53},
    {"joint_distance_set_distances", 127, 105, 54},
    {"joint_distance_set_spring", 128, 106, 55},
    {"joint_prismatic_set_limits", 129, 107, 56},
    {"joint_revolute_set_rotational_limits", 130, 108, 57},
    {"joint_revolute_set_angular_limits", 131, 109, 58},
    {"joint_set_motor_params", 132, 110, 59},
    {"joint_spherical_set_limit_cone", 133, 111, 60},
};
// clang-format on

TEST(PhysXFamilyDifferences, EachOperationSitsInItsKindsSlot) {
    // A 0 in a row is checked like any other number, so an operation that turns up in a kind meant
    // to lack it fails too. For example, physx_start must be missing from the PhysX 3 table while
    // sitting at 10 and 11 in the other two. The expectations do not stop the loop, so one run
    // lists every wrong slot.
    for (const SlotRow& row : kSlots) {
        EXPECT_EQ(slot_of<PhysX3Plugin>(row.op), row.physx3) << "PhysX3 " << row.op;
        EXPECT_EQ(slot_of<PhysX4Plugin>(row.op), row.physx4) << "PhysX4 " << row.op;
        EXPECT_EQ(slot_of<PhysX5Plugin>(row.op), row.physx5) << "PhysX5 " << row.op;
    }
}

TEST(PhysXFamilyDifferences, TablesEndAndKeepTheirPlaceholders) {
    // The last slot shows that a table was neither cut short nor extended. For PhysX 3 and 4 it is
    // joint_spherical_set_limit_cone, at 133 and 111. PhysX 5 has that operation at 60, and its
    // table runs on to 137.
    EXPECT_EQ(tdc::PluginTable<PhysX3Plugin>::slots.back().slot, 133u);
    EXPECT_EQ(tdc::PluginTable<PhysX4Plugin>::slots.back().slot, 111u);
    EXPECT_EQ(tdc::PluginTable<PhysX5Plugin>::slots.back().slot, 137u);
    // Nine characters is the length of the prefix including its underscore, so any name that
    // starts this way counts, whatever follows.
    auto reserved = [](const char* name) { return std::strncmp(name, "reserved_", 9) == 0; };
    // Holds a pointer and a length instead of the table itself, so that tables of different
    // lengths fit in one array. The pointers refer to the tables' own storage and copy nothing.
    struct Placeholders {
        const char* kind;
        std::vector<unsigned> slots;
        const tdc::SlotName* begin;
        size_t size;
    };
    // Placeholders hold the numbers between named operations. In PhysX 3, slot 14 lies between the
    // memory size query at 13 and the dedicated query at 15. Giving a placeholder a real name
    // means taking its number out of this list and adding a row to kSlots.
    const Placeholders kinds[] = {
        {"PhysX3",
         {14, 25, 26, 27, 39, 40, 45, 46, 51, 100, 115, 125},
         tdc::PluginTable<PhysX3Plugin>::slots.data(),
         tdc::PluginTable<PhysX3Plugin>::slots.size()},
        {"PhysX4",
         {17, 33, 34, 35, 43, 44, 50, 55, 56, 103},
         tdc::PluginTable<PhysX4Plugin>::slots.data(),
         tdc::PluginTable<PhysX4Plugin>::slots.size()},
        {"PhysX5",
         {18, 34, 35, 36, 45, 46, 51, 65, 70, 71, 133},
         tdc::PluginTable<PhysX5Plugin>::slots.data(),
         tdc::PluginTable<PhysX5Plugin>::slots.size()},
    };
    for (const Placeholders& k : kinds) {
        std::vector<unsigned> found;
        // Slots are collected in table order and compared as a sequence, so a missing, extra or
        // out-of-order placeholder fails the check.
        for (size_t i = 0; i < k.size; ++i)
            if (reserved(k.begin[i].name)) found.push_back(k.begin[i].slot);
        EXPECT_EQ(found, k.slots) << k.kind;
    }
}

TEST(PhysXFamilyDifferences, TraitsOfEachKind) {
    using tdc::physx::StartForm;
    // Start and stop: the renderer hand-over then the base slots 7 and 8, or the kind's own.
    EXPECT_EQ(PhysX3Traits::start_form, StartForm::renderer_then_base);
    // These are the physx_start and physx_stop rows of kSlots: 10 and 11 for PhysX 4, 11 and 12
    // for PhysX 5. PhysX 3 has 0 in both and a set_renderer_context slot instead.
    EXPECT_EQ(PhysX4Traits::start_form, StartForm::own_slots);
    EXPECT_EQ(PhysX5Traits::start_form, StartForm::own_slots);
    // What the getter does after a load.
    EXPECT_FALSE(PhysX3Traits::getter_reads_info);
    EXPECT_TRUE(PhysX4Traits::getter_reads_info);
    EXPECT_TRUE(PhysX5Traits::getter_reads_info);
    // The description: 68 bytes without a solver type, 72 with one (default 0 and 1).
    EXPECT_EQ(sizeof(PhysX3Traits::Desc), 68u);
    // The plugin reads the description as raw memory, so its size is part of the interface. This
    // catches a field added or removed, but not two fields of equal size that trade places.
    EXPECT_EQ(sizeof(PhysX4Traits::Desc), 72u);
    EXPECT_EQ(sizeof(PhysX5Traits::Desc), 72u);
    // With no solver type there is no default to compare for PhysX 3, only the flag.
    EXPECT_FALSE(PhysX3Traits::has_solver_type);
    EXPECT_EQ(PhysX4Traits::default_solver_type, 0u);
    EXPECT_EQ(PhysX5Traits::default_solver_type, 1u);
    // The kernel record or the cache for the mesh creators and gpu_get_num_multiprocessors.
    EXPECT_TRUE(PhysX3Traits::mesh_from_record && PhysX3Traits::multiprocessors_from_record);
    // Joining the flags with "or" under EXPECT_FALSE requires both to be false. A failure does not
    // tell which one was true.
    EXPECT_FALSE(PhysX4Traits::mesh_from_record || PhysX4Traits::multiprocessors_from_record);
    EXPECT_FALSE(PhysX5Traits::mesh_from_record || PhysX5Traits::multiprocessors_from_record);
    // The mesh creators' answer for a mesh found but no actor made: true for PhysX 3 and 4, false
    // for PhysX 5; and the creators' int, a material id or PhysX 5's value.
    EXPECT_FALSE(PhysX3Traits::mesh_answers_made || PhysX4Traits::mesh_answers_made);
    // The mesh answer and the meaning of the creators' int are two separate traits that both set
    // PhysX 5 apart, so code for the mesh creators has to look at each.
    EXPECT_TRUE(PhysX5Traits::mesh_answers_made);
    EXPECT_FALSE(PhysX3Traits::creators_take_value || PhysX4Traits::creators_take_value);
    EXPECT_TRUE(PhysX5Traits::creators_take_value);
    // Three simulation scales or two, as the slot tables take them.
    EXPECT_TRUE(PhysX3Traits::scales_take_three);
    // All three kinds have a set_simulation_scales slot, so the slot table cannot show this
    // difference; code that calls it has to go by the trait.
    EXPECT_FALSE(PhysX4Traits::scales_take_three || PhysX5Traits::scales_take_three);
    // The operations only some kinds have.
    struct Has {
        // The label is only used in failure messages. Rows are matched with their expected values
        // by position, not by this name.
        const char* what;
        bool physx3, physx4, physx5;
    };
    // Most of these flags can be compared with kSlots, but "grb apply" cannot: it is false for
    // PhysX 3 although that kind has grb_instancing_apply_transform at slot 61. Do not work it out
    // from the table.
    const Has kHas[] = {
        {"cloth", PhysX3Traits::has_cloth, PhysX4Traits::has_cloth, PhysX5Traits::has_cloth},
        {"particles", PhysX3Traits::has_particles, PhysX4Traits::has_particles, PhysX5Traits::has_particles},
        {"pbd", PhysX3Traits::has_pbd_particles, PhysX4Traits::has_pbd_particles,
         PhysX5Traits::has_pbd_particles},
        {"pvd", PhysX3Traits::has_visual_debugger, PhysX4Traits::has_visual_debugger,
         PhysX5Traits::has_visual_debugger},
        {"sync_v2", PhysX3Traits::has_sync_v2, PhysX4Traits::has_sync_v2, PhysX5Traits::has_sync_v2},
        {"active", PhysX3Traits::has_active_actors, PhysX4Traits::has_active_actors,
         PhysX5Traits::has_active_actors},
        {"fetch_particles", PhysX3Traits::has_fetch_particles, PhysX4Traits::has_fetch_particles,
         PhysX5Traits::has_fetch_particles},
        {"joint_is_broken", PhysX3Traits::has_joint_is_broken, PhysX4Traits::has_joint_is_broken,
         PhysX5Traits::has_joint_is_broken},
        {"grb ties", PhysX3Traits::grb_ties_actor, PhysX4Traits::grb_ties_actor,
         PhysX5Traits::grb_ties_actor},
        {"grb apply", PhysX3Traits::grb_has_apply_transform, PhysX4Traits::grb_has_apply_transform,
         PhysX5Traits::grb_has_apply_transform},
    };
    // Row i belongs to kHas[i], with the columns in the order PhysX 3, 4, 5. Index 2, for example,
    // is "pbd" and expects false, false, true, so only PhysX 5 has it. A new row must go in at the
    // same place in both arrays.
    const bool want[][3] = {
        {true, false, false}, {true, false, false}, {false, false, true}, {true, false, false},
        {false, true, true},  {false, true, true},  {false, false, true}, {false, false, true},
        {false, true, true},  {false, true, true},
    };
    // The count comes from kHas alone. A row added only there would read past the end of want, and
    // one added only to want would never be checked.
    for (size_t i = 0; i < std::size(kHas); ++i) {
        EXPECT_EQ(kHas[i].physx3, want[i][0]) << kHas[i].what;
        EXPECT_EQ(kHas[i].physx4, want[i][1]) << kHas[i].what;
        EXPECT_EQ(kHas[i].physx5, want[i][2]) << kHas[i].what;
    }
    // A kind's flag and its interface agree.
    EXPECT_EQ(slot_of<PhysX3Plugin>("cloth_create_from_mesh") != 0, PhysX3Traits::has_cloth);
    // Turns the slot into a yes or no and compares it with the trait: slot 95 is not 0, so the
    // flag must be true. Without this, a flag could promise an operation that the interface has no
    // slot for.
    EXPECT_EQ(slot_of<PhysX4Plugin>("scene_sync_3d_objects_v2") != 0, PhysX4Traits::has_sync_v2);
    EXPECT_EQ(slot_of<PhysX5Plugin>("joint_is_broken") != 0, PhysX5Traits::has_joint_is_broken);
    // Seven floats for the revolute angular limits, or six.
    EXPECT_EQ(PhysX3Traits::revolute_angular_limit_floats, 7);
    EXPECT_EQ(PhysX4Traits::revolute_angular_limit_floats, 7);
    // The revolute limit call differs in its argument count as well as its slot, so a caller
    // shared by the kinds must pass the number of floats given here.
    EXPECT_EQ(PhysX5Traits::revolute_angular_limit_floats, 6);
    // The kind's number, which get_physx_version answers.
    EXPECT_EQ(PhysX3Traits::number, 3u);
    // The number is tied to the traits type, so code written once for all kinds can report the
    // right one without asking which kind it is.
    EXPECT_EQ(PhysX4Traits::number, 4u);
    EXPECT_EQ(PhysX5Traits::number, 5u);
    // Links the traits type to the engine's own enumeration of plugins; a wrong mapping would make
    // shared code act on another kind's plugin.
    EXPECT_EQ(tdn::physx::kind_of<PhysX4Traits>, tdn::PluginKind::PhysX4);
}

}  // namespace
