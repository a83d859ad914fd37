#pragma once
// The exported auxiliary shapes: a grid, a box, a sphere, a circle and a line that a demo places
// in its scene without building a mesh (core nodes of tdc/aux_shapes.h, drawn as line guides).
//
// A creator finds its window by the window-id rule first: without it nothing is created. The
// record goes into the scene registry and, when the window has a registry copy, into the copy
// with the window's id as owner key. The id output may be null. Parameters are checked before
// anything is created: segment counts past 4096 and grid subdivisions outside 1..1024 create or
// change nothing and answer false with a warning (counts below 3 are kept and draw no lines).
//
// The other functions look the id up in the window's copy: the grid functions take a node of the
// grid's type exactly, each box, sphere, circle and line function a node of its own shape only;
// anything else answers false with a warning. The line's position setters rebuild it; colour
// setters and every other change do not.

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API bool tdn_utils_grid_create(int window, int* id);
TDN_API bool tdn_utils_grid_set_geometry_params(int window, int id, float size_x, float size_z, int subdiv_x,
                                                int subdiv_z);
TDN_API bool tdn_utils_grid_set_lines_color(int window, int id, float r, float g, float b, float a);
TDN_API bool tdn_utils_grid_set_main_lines_color(int window, int id, float r, float g, float b, float a);
TDN_API bool tdn_utils_grid_set_main_x_axis_color(int window, int id, float r, float g, float b, float a);
TDN_API bool tdn_utils_grid_set_main_z_axis_color(int window, int id, float r, float g, float b, float a);
TDN_API bool tdn_utils_grid_set_display_lines_options(int window, int id, bool subdivisions, bool main_lines);

// Width, height, depth and a colour.
TDN_API bool tdn_utils_box_create(int window, int* id, float width, float height, float depth, float r,
                                  float g, float b, float a);
TDN_API bool tdn_utils_box_update_size(int window, int id, float width, float height, float depth);
// The size of the source object's bounding box; both ids must name 3D objects (a box may be
// sized from itself).
TDN_API bool tdn_utils_box_update_size_from_bv(int window, int id, int source_id);

TDN_API bool tdn_utils_sphere_create(int window, int* id, float radius, unsigned long long segments, float r,
                                     float g, float b, float a);
TDN_API bool tdn_utils_sphere_update_radius(int window, int id, float radius);
// The radius of the source's bounding sphere in world space.
TDN_API bool tdn_utils_sphere_update_radius_from_bv(int window, int id, int source_id);

// `plane`: 0 xz, 1 xy, 2 yz, any other value xz.
TDN_API bool tdn_utils_circle_create(int window, int* id, int plane, float radius,
                                     unsigned long long segments, float r, float g, float b, float a);
TDN_API bool tdn_utils_circle_update_radius(int window, int id, float radius);

// From (-5, 0, 0) to (5, 0, 0), white and opaque at both ends.
TDN_API bool tdn_utils_line_create(int window, int* id);
TDN_API bool tdn_utils_line_set_start_position(int window, int id, float x, float y, float z);
TDN_API bool tdn_utils_line_set_end_position(int window, int id, float x, float y, float z);
TDN_API bool tdn_utils_line_set_start_color(int window, int id, float r, float g, float b, float a);
TDN_API bool tdn_utils_line_set_end_color(int window, int id, float r, float g, float b, float a);
