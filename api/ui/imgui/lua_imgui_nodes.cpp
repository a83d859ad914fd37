// The td_imgui entries of the node editor: rows over its exports, in the kit's kinds. Results
// that the editor may leave unwritten start as -1 (ids) or (0, 0) (positions).

#include "api/ui/imgui/lua_imgui_nodes.h"
#include "tdn/imgui_nodes.h"

namespace tdn::lua {

namespace {

using id_out = out_preset<int, -1>;
using position = out_f32s<2>;
using col = in_f32s<4>;

}  // namespace

// These rows are function pointers to template instances, not functions with bodies. The kinds
// after the export's name follow the order of its parameters, so a changed export signature needs
// the same change in its row. In ImNodes, nodes and links are submitted between the begin and end
// of the editor.
const lua_CFunction imgui_imnodes_begin_node_editor = entry<tdn_imgui_imnodes_begin_node_editor>;
const lua_CFunction imgui_imnodes_end_node_editor = entry<tdn_imgui_imnodes_end_node_editor>;
const lua_CFunction imgui_imnodes_begin_node = entry<tdn_imgui_imnodes_begin_node, in_i32>;
const lua_CFunction imgui_imnodes_end_node = entry<tdn_imgui_imnodes_end_node>;
// Two integers are taken here, while the matching end row takes none: it closes whichever
// attribute is open.
const lua_CFunction imgui_imnodes_begin_output_attribute =
    entry<tdn_imgui_imnodes_begin_output_attribute, in_i32, in_i32>;
const lua_CFunction imgui_imnodes_end_output_attribute = entry<tdn_imgui_imnodes_end_output_attribute>;
const lua_CFunction imgui_imnodes_begin_input_attribute =
    entry<tdn_imgui_imnodes_begin_input_attribute, in_i32, in_i32>;
const lua_CFunction imgui_imnodes_end_input_attribute = entry<tdn_imgui_imnodes_end_input_attribute>;
const lua_CFunction imgui_imnodes_begin_node_title_bar = entry<tdn_imgui_imnodes_begin_node_title_bar>;
const lua_CFunction imgui_imnodes_end_node_title_bar = entry<tdn_imgui_imnodes_end_node_title_bar>;
// Three integers: in ImNodes a link has its own id besides the ids of the two attributes it joins.
const lua_CFunction imgui_imnodes_link = entry<tdn_imgui_imnodes_link, in_i32, in_i32, in_i32>;
// The three setters differ in the origin of the coordinates. Grid space moves with panning: with a
// panning of (100, 0), a node at grid position (20, 0) lies at (120, 0) in editor space.
const lua_CFunction imgui_imnodes_set_node_screen_space_pos =
    entry<tdn_imgui_imnodes_set_node_screen_space_pos, in_i32, in_f32, in_f32>;
const lua_CFunction imgui_imnodes_set_node_editor_space_pos =
    entry<tdn_imgui_imnodes_set_node_editor_space_pos, in_i32, in_f32, in_f32>;
const lua_CFunction imgui_imnodes_set_node_grid_space_pos =
    entry<tdn_imgui_imnodes_set_node_grid_space_pos, in_i32, in_f32, in_f32>;
// The two floats start at zero, so a result of (0, 0) does not prove that the node exists.
const lua_CFunction imgui_imnodes_get_node_screen_space_pos =
    entry<tdn_imgui_imnodes_get_node_screen_space_pos, in_i32, position>;
const lua_CFunction imgui_imnodes_get_node_editor_space_pos =
    entry<tdn_imgui_imnodes_get_node_editor_space_pos, in_i32, position>;
const lua_CFunction imgui_imnodes_get_node_grid_space_pos =
    entry<tdn_imgui_imnodes_get_node_grid_space_pos, in_i32, position>;
const lua_CFunction imgui_imnodes_set_node_draggable =
    entry<tdn_imgui_imnodes_set_node_draggable, in_i32, in_flag>;
// Rows made with answer also hand the export's return value to the script. ImNodes expects the
// hover and link event queries after the editor has been ended.
const lua_CFunction imgui_imnodes_is_editor_hovered = answer<tdn_imgui_imnodes_is_editor_hovered>;
// The id means something only when the answer is true; otherwise it may still be the preset -1.
const lua_CFunction imgui_imnodes_is_node_hovered = answer<tdn_imgui_imnodes_is_node_hovered, id_out>;
const lua_CFunction imgui_imnodes_is_link_hovered = answer<tdn_imgui_imnodes_is_link_hovered, id_out>;
const lua_CFunction imgui_imnodes_is_pin_hovered = answer<tdn_imgui_imnodes_is_pin_hovered, id_out>;
const lua_CFunction imgui_imnodes_num_selected_nodes = answer<tdn_imgui_imnodes_num_selected_nodes>;
// Gives the script nothing by itself; the ids are fetched one by one through get_selected_node.
const lua_CFunction imgui_imnodes_read_selected_nodes = entry<tdn_imgui_imnodes_read_selected_nodes>;
// A call for which the export writes no id yields -1, so scripts can test for that value.
const lua_CFunction imgui_imnodes_get_selected_node =
    entry<tdn_imgui_imnodes_get_selected_node, in_i32, id_out>;
const lua_CFunction imgui_imnodes_num_selected_links = answer<tdn_imgui_imnodes_num_selected_links>;
const lua_CFunction imgui_imnodes_read_selected_links = entry<tdn_imgui_imnodes_read_selected_links>;
const lua_CFunction imgui_imnodes_get_selected_link =
    entry<tdn_imgui_imnodes_get_selected_link, in_i32, id_out>;
const lua_CFunction imgui_imnodes_clear_nodes_selection = entry<tdn_imgui_imnodes_clear_nodes_selection>;
const lua_CFunction imgui_imnodes_clear_links_selection = entry<tdn_imgui_imnodes_clear_links_selection>;
const lua_CFunction imgui_imnodes_is_link_started = answer<tdn_imgui_imnodes_is_link_started, id_out>;
// The flag is the script's only input; it stands after the id because the export takes them in
// that order.
const lua_CFunction imgui_imnodes_is_link_dropped =
    answer<tdn_imgui_imnodes_is_link_dropped, id_out, in_flag>;
const lua_CFunction imgui_imnodes_is_link_created = answer<tdn_imgui_imnodes_is_link_created, id_out, id_out>;
// Four ids come back beside the answer, against two in the row above, so the two forms are not
// interchangeable in a script.
const lua_CFunction imgui_imnodes_is_link_created_v2 =
    answer<tdn_imgui_imnodes_is_link_created_v2, id_out, id_out, id_out, id_out>;
const lua_CFunction imgui_imnodes_is_link_destroyed = answer<tdn_imgui_imnodes_is_link_destroyed, id_out>;
// The script passes five numbers: one integer, then four floats that reach the export as one
// array.
const lua_CFunction imgui_imnodes_push_color_style = entry<tdn_imgui_imnodes_push_color_style, in_i32, col>;
const lua_CFunction imgui_imnodes_pop_color_style = entry<tdn_imgui_imnodes_pop_color_style>;
const lua_CFunction imgui_imnodes_push_style_var = entry<tdn_imgui_imnodes_push_style_var, in_i32, in_f32>;
// No count is taken, so two pushed variables need two calls.
const lua_CFunction imgui_imnodes_pop_style_var = entry<tdn_imgui_imnodes_pop_style_var>;
const lua_CFunction imgui_imnodes_select_node = entry<tdn_imgui_imnodes_select_node, in_i32>;
// Clears the one node given by its integer, whereas clear_nodes_selection takes no argument.
const lua_CFunction imgui_imnodes_clear_node_selection =
    entry<tdn_imgui_imnodes_clear_node_selection, in_i32>;
const lua_CFunction imgui_imnodes_is_node_selected = answer<tdn_imgui_imnodes_is_node_selected, in_i32>;
const lua_CFunction imgui_imnodes_select_link = entry<tdn_imgui_imnodes_select_link, in_i32>;
const lua_CFunction imgui_imnodes_clear_link_selection =
    entry<tdn_imgui_imnodes_clear_link_selection, in_i32>;
const lua_CFunction imgui_imnodes_is_link_selected = answer<tdn_imgui_imnodes_is_link_selected, in_i32>;
// The float comes before the integer, the reverse of push_style_var.
const lua_CFunction imgui_imnodes_minimap = entry<tdn_imgui_imnodes_minimap, in_f32, in_i32>;

}  // namespace tdn::lua
