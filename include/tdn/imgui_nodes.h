#pragma once
// The node editor inside a GUI frame of the current window (tdn/imgui.h): nodes with title bars
// and input and output attributes, links between attributes, selection, link events, styles and a
// minimap. Each passes its arguments to the GUI's operation of its name (tdc/imgui_nodes.h holds
// what each means: scopes, spaces, pin shapes, style items); what the GUI refuses is traced.
//
// The selection buffers are the window's own: read_selected_* copies the editor's selected ids
// into the current window's buffer (reallocated only when the count changes), get_selected_*
// fetches one of them (false for no buffer, a zero count, an index outside 0 to count-1, and
// traced for a null out-pointer and without a current window). num_selected_* answers the
// editor's live count.

#include "tdn/export.h"
#include "tdn/types.h"

TDN_API void tdn_imgui_imnodes_begin_node_editor();
TDN_API void tdn_imgui_imnodes_end_node_editor();
TDN_API void tdn_imgui_imnodes_begin_node(int id);
TDN_API void tdn_imgui_imnodes_end_node();
TDN_API void tdn_imgui_imnodes_begin_node_title_bar();
TDN_API void tdn_imgui_imnodes_end_node_title_bar();
TDN_API void tdn_imgui_imnodes_begin_output_attribute(int id, int shape);
TDN_API void tdn_imgui_imnodes_end_output_attribute();
TDN_API void tdn_imgui_imnodes_begin_input_attribute(int id, int shape);
TDN_API void tdn_imgui_imnodes_end_input_attribute();
TDN_API void tdn_imgui_imnodes_link(int id, int start_attribute, int end_attribute);
TDN_API void tdn_imgui_imnodes_set_node_screen_space_pos(int node, float x, float y);
TDN_API void tdn_imgui_imnodes_set_node_editor_space_pos(int node, float x, float y);
TDN_API void tdn_imgui_imnodes_set_node_grid_space_pos(int node, float x, float y);
// Two floats written to xy.
TDN_API void tdn_imgui_imnodes_get_node_screen_space_pos(int node, float* xy);
TDN_API void tdn_imgui_imnodes_get_node_editor_space_pos(int node, float* xy);
TDN_API void tdn_imgui_imnodes_get_node_grid_space_pos(int node, float* xy);
TDN_API void tdn_imgui_imnodes_set_node_draggable(int node, bool draggable);
TDN_API bool tdn_imgui_imnodes_is_editor_hovered();
TDN_API bool tdn_imgui_imnodes_is_node_hovered(int* node);
TDN_API bool tdn_imgui_imnodes_is_link_hovered(int* link);
TDN_API bool tdn_imgui_imnodes_is_pin_hovered(int* attribute);
TDN_API int tdn_imgui_imnodes_num_selected_nodes();
TDN_API void tdn_imgui_imnodes_read_selected_nodes();
TDN_API bool tdn_imgui_imnodes_get_selected_node(int index, int* node);
TDN_API int tdn_imgui_imnodes_num_selected_links();
TDN_API void tdn_imgui_imnodes_read_selected_links();
TDN_API bool tdn_imgui_imnodes_get_selected_link(int index, int* link);
TDN_API void tdn_imgui_imnodes_clear_nodes_selection();
TDN_API void tdn_imgui_imnodes_clear_links_selection();
TDN_API void tdn_imgui_imnodes_select_node(int node);
TDN_API void tdn_imgui_imnodes_clear_node_selection(int node);
TDN_API bool tdn_imgui_imnodes_is_node_selected(int node);
TDN_API void tdn_imgui_imnodes_select_link(int link);
TDN_API void tdn_imgui_imnodes_clear_link_selection(int link);
TDN_API bool tdn_imgui_imnodes_is_link_selected(int link);
TDN_API bool tdn_imgui_imnodes_is_link_started(int* attribute);
TDN_API bool tdn_imgui_imnodes_is_link_dropped(int* attribute, bool including_detached);
TDN_API bool tdn_imgui_imnodes_is_link_created(int* start_attribute, int* end_attribute);
TDN_API bool tdn_imgui_imnodes_is_link_created_v2(int* start_node, int* start_attribute, int* end_node,
                                                  int* end_attribute);
TDN_API bool tdn_imgui_imnodes_is_link_destroyed(int* link);
// Four floats: red, green, blue, alpha.
TDN_API void tdn_imgui_imnodes_push_color_style(int item, float* rgba);
TDN_API void tdn_imgui_imnodes_pop_color_style();
TDN_API void tdn_imgui_imnodes_push_style_var(int item, float value);
TDN_API void tdn_imgui_imnodes_pop_style_var();
TDN_API void tdn_imgui_imnodes_minimap(float size, int location);
