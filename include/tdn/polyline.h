#pragma once
// The exported polyline family. The creators take a window by the window-id rule; a creator whose
// window is not found still creates the polyline in the scene registry only (the wide-line creator,
// which needs the window's renderer, then creates nothing and answers false). A creator whose core
// polyline fails to initialise (a count past the cap, an unknown mode, a width that is not
// positive) leaves nothing behind and answers false. Every other function finds its polyline by
// id in the current window's copy, of node type 30 exactly, and answers false otherwise.

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API bool tdn_polyline_create(int window, int* id);
// `mode` is a tdc::LINE_RENDER_MODE: 0 a strip, 1 separate segments, 2 a closed loop.
TDN_API bool tdn_polyline_create_v2(int window, int* id, u64 count, int mode);
TDN_API bool tdn_polyline_wideline_create(int window, int* id, u64 count, float width);

// The vertex setters and getters answer false for an index past the last vertex.
TDN_API bool tdn_polyline_set_vertex_position(int id, u64 index, float x, float y, float z, float w);
TDN_API bool tdn_polyline_set_vertex_color(int id, u64 index, float r, float g, float b, float a);
TDN_API bool tdn_polyline_set_vertex_position_color(int id, u64 index, const float* position,
                                                    const float* color);
TDN_API bool tdn_polyline_get_vertex_position(int id, u64 index, float* out);
TDN_API bool tdn_polyline_get_vertex_color(int id, u64 index, float* out);
// `count` vectors of four floats into the vertices from `first` on; false when they do not fit.
TDN_API bool tdn_polyline_set_vertices_position(int id, const float* data, u64 first, u64 count);
TDN_API bool tdn_polyline_set_vertices_color(int id, const float* data, u64 first, u64 count);
TDN_API bool tdn_polyline_set_vertices_color_v2(int id, float r, float g, float b, float a);
// Vertices left out of the drawing at the start and at the end.
TDN_API bool tdn_polyline_set_vertex_offsets(int id, int start, int end);
// The drawn vertices: the first and the count (0: all from the first).
TDN_API bool tdn_polyline_set_vertex_draw_range(int id, int first, int count);

TDN_API bool tdn_polyline_wideline_reset_points(int id);
// A point of a null colour is opaque white; the point's index (-1 when the line is full) goes to
// `result` when given. A null position fails.
TDN_API bool tdn_polyline_wideline_add_point(int id, const float* position, const float* color, int* result);
TDN_API bool tdn_polyline_wideline_set_line_width(int id, float width);
