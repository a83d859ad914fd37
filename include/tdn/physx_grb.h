#pragma once
// GPU rigid-body render sets of the PhysX families: a set is a fixed number of entries, each naming
// a PhysX actor and whether it is drawn, so that many bodies are drawn with one mesh, once per body
// or in one instanced draw. Sets belong to the engine and are shared by the three kinds: one made
// under one prefix may be drawn under another. The functions under several prefixes are one.
//
// Set ids come from the core's id generator. A set holds at most 2^20 entries (alloc answers 0
// past that, or when the entries cannot be allocated; a count of 0 makes an empty set). An entry
// index at or past the set's count is refused. Drawing reads the kind's plugin while it is loaded
// (never loading it), draws with the renderer of window 0 and allocates nothing; an entry whose
// actor was killed reaches the plugin, which answers nothing for it. The mesh id is a registry id
// of window 0.

#include "tdn/export.h"
#include "tdn/types.h"

// A new set of `count` entries, all with actor 0 and render state 0; its id, 0 for none.
TDN_API int tdn_physx3_grb_alloc_actors(u64 count);
TDN_API int tdn_physx4_grb_alloc_actors(u64 count);
TDN_API int tdn_physx5_grb_alloc_actors(u64 count);
// False for a set id that names none.
TDN_API bool tdn_physx3_grb_free_actors(int set);
TDN_API bool tdn_physx4_grb_free_actors(int set);
TDN_API bool tdn_physx5_grb_free_actors(int set);
// Stores the actor in the entry.
TDN_API bool tdn_physx3_grb_set_actor_id(int set, u64 index, int actor);
// The same; while the kind is loaded and the mesh id names a 3D object, the actor is also tied to it
// with the entry's index (the store alone decides the answer).
TDN_API bool tdn_physx4_grb_set_actor_id(int set, u64 index, int actor, int mesh);
TDN_API bool tdn_physx5_grb_set_actor_id(int set, u64 index, int actor, int mesh);
// Any state but 0 draws the entry.
TDN_API bool tdn_physx3_grb_set_actor_render_state(int set, u64 index, int state);
TDN_API bool tdn_physx4_grb_set_actor_render_state(int set, u64 index, int state);
TDN_API bool tdn_physx5_grb_set_actor_render_state(int set, u64 index, int state);
// One draw of the 3D object per drawn entry, with the entry's actor's pose and the bound GPU
// program's uniforms.
TDN_API bool tdn_physx3_grb_render_all_actors(int set, int mesh);
TDN_API bool tdn_physx4_grb_render_all_actors(int set, int mesh);
TDN_API bool tdn_physx5_grb_render_all_actors(int set, int mesh);
// The drawn entries' poses into the mesh's instances (instance = entry index), then one draw of
// that many instances; nothing is drawn and the instance count kept when no entry is drawn.
TDN_API bool tdn_physx3_grb_render_all_actors_instancing(int set, int mesh);
TDN_API bool tdn_physx4_grb_render_all_actors_instancing(int set, int mesh);
TDN_API bool tdn_physx5_grb_render_all_actors_instancing(int set, int mesh);
// The same without the draw; the instance count is set also when it is 0.
TDN_API bool tdn_physx4_grb_instancing_apply_transform(int set, int mesh);
TDN_API bool tdn_physx5_grb_instancing_apply_transform(int set, int mesh);
