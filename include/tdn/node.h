#pragma once
// The exported node family: the generic layer over every record and core node of a scene (names,
// the core pointer, children, render states, kill). Ids are looked up in the registry copy of the
// current window (the only window, or else the calling thread's) unless a function says
// otherwise; without an engine or such a window every function answers false.

#include "tdn/export.h"
#include "tdn/types.h"

// Names are handed out in buffers of this many bytes: at most 127 characters, always terminated.
#define TDN_NODE_NAME_BUFFER_SIZE 128

// The id of the record of that name (compared over 127 characters); id and name are required.
TDN_API bool tdn_node_getid(int* id, const char* name);
// The core node of the id (ptr required); false, and null in ptr, for an id without a core node.
TDN_API bool tdn_node_getptr(int id, void** ptr);
// The core node's name, else the record's (in the window's copy, then in the scene registry);
// name is a buffer of TDN_NODE_NAME_BUFFER_SIZE bytes.
TDN_API bool tdn_node_get_name(int id, char* name);
// Renames the record of the scene registry and its core node, or else a core node without a
// record in the window's copy. False for a null name or an id that names neither.
TDN_API bool tdn_node_set_name(int id, const char* name);
// As tdn_node_get_name and tdn_node_set_name, in the scene registry only.
TDN_API bool tdn_node_get_name_core3d(int id, char* name);
TDN_API bool tdn_node_set_name_core3d(int id, const char* name);
// Unregisters the id from the window (0: the current window) and the scene registry and releases
// its core node: a record's node with the window's renderer when the window owns the record,
// without one otherwise; a node without a record is first taken from the node that owns it. What
// another window's copy still names stays usable there until that copy refreshes. Nodes entered
// under the killed one (children reached by id, emitters) leave every map with it. False for an id
// that names nothing in the scene registry.
TDN_API bool tdn_node_kill(int window, int id);

// Children of the core scene graph; count and child are required.
TDN_API bool tdn_node_get_num_children(int id, u64* count);
// The id of the child at index, entered by id (in the window's copy and the scene registry) when
// the core library made it, so that every function of the families reaches it. -1 in child, and
// false, when the node or the child does not exist.
TDN_API bool tdn_node_get_child_by_index(int id, u64 index, int* child);
// Both must be core nodes of the window; the core library's answer.
TDN_API bool tdn_node_add_child(int parent, int child);
// False when the child has no record of its own and its parent holds its last reference: it would
// be freed while its id is still entered (kill it instead).
TDN_API bool tdn_node_remove_child(int parent, int child);

// The node's own render state (drawing the node draws itself while it is on) and its children's.
// With self > 0 only the node changes; otherwise the state goes to every node below it as well.
TDN_API bool tdn_node_set_render_state(int id, int state, int self);
TDN_API bool tdn_node_get_render_state(int id, int* state);
TDN_API bool tdn_node_set_children_render_state(int id, int state, int self);
TDN_API bool tdn_node_get_children_render_state(int id, int* state);
