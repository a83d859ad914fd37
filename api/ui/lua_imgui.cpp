// Script library td_imgui: its registration table in registration order.
// Entries whose family is not built yet are stubs that push neutral results.

#include "scripting/lua_args.h"
#include "scripting/lua_libs.h"
#include "scripting/lua_td_libs.h"

namespace {

using tdn::lua::push_neutral;

// Functions that return 0 tell Lua that no results were pushed. Their parameter is unnamed, so
// they don't read the script's arguments: a wrong type or count raises no error here, and a script
// that assigns the call to a local gets nil.
int l_add_bezier_curve_to_drawlist(lua_State*) { return 0; }
int l_add_circle_to_drawlist(lua_State*) { return 0; }
int l_add_line_to_drawlist(lua_State*) { return 0; }
int l_add_quad_to_drawlist(lua_State*) { return 0; }
int l_add_rect_to_drawlist(lua_State*) { return 0; }
int l_add_rect_filled_multicolor_to_drawlist(lua_State*) { return 0; }
int l_add_triangle_to_drawlist(lua_State*) { return 0; }
int l_add_text_to_drawlist(lua_State*) { return 0; }
// Returns nothing, so a script can't learn from this call which list was selected before.
int l_select_draw_list(lua_State*) { return 0; }
// The string given to push_neutral spells the results, one letter for each value in order, and its
// return value goes straight to Lua as the result count. A single i therefore means one value for
// the script.
int l_button(lua_State* L) { return push_neutral(L, "i"); }
int l_button_arrow(lua_State* L) { return push_neutral(L, "i"); }
int l_checkbox(lua_State* L) { return push_neutral(L, "i"); }
int l_collapsing_header(lua_State* L) { return push_neutral(L, "i"); }
// Neither column call has a result; the column getters further down are the ones that answer with
// a number.
int l_columns(lua_State*) { return 0; }
int l_column_next(lua_State*) { return 0; }
// Four values come back here. A script that writes local r, g, b, a gets all of them, while one
// that writes a single local keeps the first and drops three.
int l_color_edit_rgba(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_color_edit_rgba_v2(lua_State* L) { return push_neutral(L, "nnnn"); }
// The pickers give the same four values as the edit functions, so a script can change from one to
// the other and keep its assignment.
int l_color_picker_rgba(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_color_picker_rgba_v2(lua_State* L) { return push_neutral(L, "nnnn"); }
// Creating and drawing give one value each, while adding an item gives none, so a script has
// nothing to test after an add.
int l_combo_box_create(lua_State* L) { return push_neutral(L, "i"); }
int l_combo_box_add_item(lua_State*) { return 0; }
int l_combo_box_draw(lua_State* L) { return push_neutral(L, "i"); }
int l_combo_box_draw_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_list_box_draw(lua_State* L) { return push_neutral(L, "i"); }
int l_list_box_draw_v2(lua_State* L) { return push_neutral(L, "i"); }
// The begin gives a value and the end gives none. In Dear ImGui a list box is ended only when its
// begin succeeded, which is why the first needs a result a script can test.
int l_list_box_begin(lua_State* L) { return push_neutral(L, "i"); }
int l_list_box_end(lua_State*) { return 0; }
int l_dummy(lua_State*) { return 0; }
// The four frame functions give no results. In Dear ImGui the widgets of a frame go between its
// begin and its end, so a script has to keep that order by itself, without a value to check.
int l_frame_begin(lua_State*) { return 0; }
int l_frame_begin_v2(lua_State*) { return 0; }
int l_frame_end(lua_State*) { return 0; }
int l_frame_render(lua_State*) { return 0; }
// Four values, the same shape as the colour editors, so their results and this one can be unpacked
// alike.
int l_get_color(lua_State* L) { return push_neutral(L, "nnnn"); }
// One value only. The next function gives two, so a script that moves from that one to this one
// finds its second local nil.
int l_get_content_region_available_width(lua_State* L) { return push_neutral(L, "n"); }
int l_get_content_region_available(lua_State* L) { return push_neutral(L, "nn"); }
// The letter s stands for the result here, in place of the i or n of the functions around it.
int l_get_version(lua_State* L) { return push_neutral(L, "s"); }
int l_get_window_size(lua_State* L) { return push_neutral(L, "nn"); }
int l_get_window_pos(lua_State* L) { return push_neutral(L, "nn"); }
// Joins the shapes of the two functions above: two values for the size plus two for the position
// make the four n letters in this signature.
int l_get_window_pos_size(lua_State* L) { return push_neutral(L, "nnnn"); }
// The three cursor getters agree on two values, so they can stand in for one another as far as the
// result count goes.
int l_get_cursor_start_pos(lua_State* L) { return push_neutral(L, "nn"); }
int l_get_cursor_screen_pos(lua_State* L) { return push_neutral(L, "nn"); }
int l_get_cursor_pos(lua_State* L) { return push_neutral(L, "nn"); }
// ImGuizmo expects its begin_frame after the GUI frame has begun and the rectangle before the
// manipulate call. Neither of these two gives a result, so a wrong order won't show in a return
// value.
int l_gizmo_begin_frame(lua_State*) { return 0; }
int l_gizmo_set_rect(lua_State*) { return 0; }
int l_gizmo_manipulate(lua_State* L) { return push_neutral(L, "i"); }
// Nine values: ImGuizmo splits a matrix into translation, rotation and scale, and three parts of
// three numbers each make 9. The signature has to keep that length, or the later locals of a
// script turn nil.
int l_gizmo_decompose_matrix_to_components(lua_State* L) { return push_neutral(L, "nnnnnnnnn"); }
// Both queries answer with one value, as manipulate does.
int l_gizmo_is_using(lua_State* L) { return push_neutral(L, "i"); }
int l_gizmo_is_over(lua_State* L) { return push_neutral(L, "i"); }
int l_gizmo_enable(lua_State*) { return 0; }
// The set_next_window functions have no results. In Dear ImGui such a setting is used by the next
// window to begin, so a script calls them ahead of window_begin and not inside the window.
int l_set_next_window_pos(lua_State*) { return 0; }
int l_set_next_window_size(lua_State*) { return 0; }
int l_set_next_window_size_constraints(lua_State*) { return 0; }
int l_set_next_window_collapsed(lua_State*) { return 0; }
int l_set_next_window_focus(lua_State*) { return 0; }
int l_set_next_window_bg_alpha(lua_State*) { return 0; }
int l_set_next_window_scroll(lua_State*) { return 0; }
// These four are separate from the set_next_window functions above: Dear ImGui applies them to a
// window that already exists, so their place in a script differs although the result shape is the
// same.
int l_set_window_size(lua_State*) { return 0; }
int l_set_window_pos(lua_State*) { return 0; }
int l_set_window_collapsed(lua_State*) { return 0; }
int l_set_window_focus(lua_State*) { return 0; }
// Unlike list_box_begin, the group's begin has no result to test, so a script calls group_end
// after it without a condition.
int l_group_begin(lua_State*) { return 0; }
int l_group_end(lua_State*) { return 0; }
int l_image(lua_State*) { return 0; }
int l_image_with_bg(lua_State*) { return 0; }
// Gives no value, whereas l_button gives one, so the two are not interchangeable in a script that
// reads the result.
int l_image_button(lua_State*) { return 0; }
// Both variants answer with one value, so a script tests either of them in the same way.
// l_terminate, their counterpart, gives nothing.
int l_init(lua_State* L) { return push_neutral(L, "i"); }
int l_init_v2(lua_State* L) { return push_neutral(L, "i"); }
// The five hover and click queries share one shape, a single i. Item queries in Dear ImGui speak
// of the last item submitted, so they come right after that item.
int l_is_any_item_hovered(lua_State* L) { return push_neutral(L, "i"); }
int l_is_item_clicked(lua_State* L) { return push_neutral(L, "i"); }
int l_is_item_hovered(lua_State* L) { return push_neutral(L, "i"); }
int l_is_window_hovered(lua_State* L) { return push_neutral(L, "i"); }
int l_is_any_window_hovered(lua_State* L) { return push_neutral(L, "i"); }
// The three loaders differ in where the font comes from but agree on one result, so the source can
// change without touching the script's assignment.
int l_add_font_from_file(lua_State* L) { return push_neutral(L, "i"); }
int l_add_font_from_zip_file(lua_State* L) { return push_neutral(L, "i"); }
int l_add_font_from_buffer(lua_State* L) { return push_neutral(L, "i"); }
int l_set_font_glyph_offset(lua_State*) { return 0; }
// Rebuilding and killing act without a result, so a script can't tell from the call how many fonts
// were concerned.
int l_rebuild_all_fonts(lua_State*) { return 0; }
int l_kill_all_fonts(lua_State*) { return 0; }
// Push and pop have to balance, as they work on Dear ImGui's font stack: two pushes need two pops.
// Neither one reports the depth.
int l_push_font(lua_State*) { return 0; }
int l_pop_font(lua_State*) { return 0; }
// Setting and resetting the default are apart from the push and pop pair above and need no
// balancing call.
int l_set_default_font(lua_State*) { return 0; }
int l_reset_default_font(lua_State*) { return 0; }
int l_set_font_global_scale(lua_State*) { return 0; }
// The three menu begins give a value and their ends give none. Dear ImGui wants each end only when
// its begin succeeded, so the script's test decides whether the end is called.
int l_menu_begin_main_bar(lua_State* L) { return push_neutral(L, "i"); }
int l_menu_end_main_bar(lua_State*) { return 0; }
int l_menu_begin_bar(lua_State* L) { return push_neutral(L, "i"); }
int l_menu_end_bar(lua_State*) { return 0; }
int l_menu_begin(lua_State* L) { return push_neutral(L, "i"); }
int l_menu_end(lua_State*) { return 0; }
// One value, so the item itself can be tested; it has no end function of its own.
int l_menu_item(lua_State* L) { return push_neutral(L, "i"); }
// One result, matching the handle that the C++ export tdn_imgui_plotline_create returns.
int l_plotline_create(lua_State* L) { return push_neutral(L, "i"); }
// The two draw variants have no result, just like the void C++ exports of the same names.
int l_plotline_draw(lua_State*) { return 0; }
int l_plotline_draw_v2(lua_State*) { return 0; }
// The C++ export writes the float through a pointer. A script has no such pointer, so the value
// takes the form of a single n result instead.
int l_plotline_get_value1f(lua_State* L) { return push_neutral(L, "n"); }
int l_plotline_set_value1f(lua_State*) { return 0; }
int l_progress_bar(lua_State*) { return 0; }
// The next-item form holds for one item in Dear ImGui, while push_item_width lasts until its pop.
// Only the pushed form needs a balancing call.
int l_set_next_item_width(lua_State*) { return 0; }
int l_push_item_width(lua_State*) { return 0; }
int l_pop_item_width(lua_State*) { return 0; }
// Both pushes, with one float or two, are undone by the same pop_style_var. One call of each
// leaves two entries to pop, not three.
int l_push_style_var_1f(lua_State*) { return 0; }
int l_push_style_var_2f(lua_State*) { return 0; }
int l_pop_style_var(lua_State*) { return 0; }
int l_radio_button(lua_State* L) { return push_neutral(L, "i"); }
// The setter gives nothing and its getter gives two values, so the position is read back through
// the getter and not from the set call.
int l_set_cur_font_display_offset(lua_State*) { return 0; }
int l_get_cur_font_display_offset(lua_State* L) { return push_neutral(L, "nn"); }
// Same split as the font offset pair above: no result from the setter, two values from the getter.
int l_set_item_spacing(lua_State*) { return 0; }
int l_get_item_spacing(lua_State* L) { return push_neutral(L, "nn"); }
// Counterpart of l_get_color, which gives four values; this one gives none.
int l_set_color(lua_State*) { return 0; }
int l_set_tooltip(lua_State*) { return 0; }
// Border size and rounding setters for frames and windows have no results and, unlike the style
// var functions, no matching pop.
int l_set_frame_border_size(lua_State*) { return 0; }
int l_set_frame_rounding(lua_State*) { return 0; }
int l_set_style_colors(lua_State*) { return 0; }
int l_set_window_border_size(lua_State*) { return 0; }
int l_set_window_rounding(lua_State*) { return 0; }
int l_set_rounding(lua_State*) { return 0; }
// The integer sliders signal their value with i and the float sliders below with n, so the
// signature letter follows the number type in the name.
int l_slider_1i(lua_State* L) { return push_neutral(L, "i"); }
int l_slider_1i_v2(lua_State* L) { return push_neutral(L, "i"); }
// In the float sliders the digit in the name equals the number of results: slider_1f gives one n
// and slider_4f gives four. A further variant has to keep that rule, since scripts unpack by
// position.
int l_slider_1f(lua_State* L) { return push_neutral(L, "n"); }
int l_slider_2f(lua_State* L) { return push_neutral(L, "nn"); }
int l_slider_3f(lua_State* L) { return push_neutral(L, "nnn"); }
int l_slider_4f(lua_State* L) { return push_neutral(L, "nnnn"); }
// Registered under its own name alone. The name show_demo leads to l_show_test_window and not to
// this function.
int l_show_demo_window(lua_State*) { return 0; }
// Serves two script names, show_test_window and show_demo, so a change to it shows under both.
int l_show_test_window(lua_State*) { return 0; }
// Gives one value, while the older-shaped tab_bar_begin right below gives none.
int l_tab_bar_add(lua_State* L) { return push_neutral(L, "i"); }
// Has no result, so a script can't test it; the v2 form gives one value for that purpose.
int l_tab_bar_begin(lua_State*) { return 0; }
// A script that moves here from tab_bar_begin gains a result to test. In Dear ImGui the bar is
// ended only when its begin succeeded.
int l_tab_bar_begin_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_tab_bar_end(lua_State*) { return 0; }
// Both forms of the item begin give one value, so here, unlike with the tab bar, the two variants
// have the same shape.
int l_tab_item_begin(lua_State* L) { return push_neutral(L, "i"); }
int l_tab_item_begin_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_tab_item_end(lua_State*) { return 0; }
// Gives nothing back, so the script has to remember by itself which tab it marked as closed.
int l_tab_item_set_closed(lua_State*) { return 0; }
// Has no result although l_init has one, so only the start can be tested by a script.
int l_terminate(lua_State*) { return 0; }
// The three text functions return nothing. For the space a text takes, a script calls
// l_calc_text_size, which gives two values.
int l_text(lua_State*) { return 0; }
int l_text_rgba(lua_State*) { return 0; }
int l_text_wrapped(lua_State*) { return 0; }
// All four tree node forms give one value. In Dear ImGui that answer says whether the node is
// open, and tree_pop is due only for a node that is open and was pushed.
int l_tree_node(lua_State* L) { return push_neutral(L, "i"); }
int l_tree_node_ex(lua_State* L) { return push_neutral(L, "i"); }
int l_tree_node_leaf(lua_State* L) { return push_neutral(L, "i"); }
int l_tree_node_leaf_v2(lua_State* L) { return push_neutral(L, "i"); }
// Calling this without an open node unbalances Dear ImGui's tree stack, so a script keeps it
// inside the branch that tested the node.
int l_tree_pop(lua_State*) { return 0; }
// The scroll position and its maximum both come as two values, so they can be compared pair by
// pair.
int l_get_scroll(lua_State* L) { return push_neutral(L, "nn"); }
int l_get_scroll_max(lua_State* L) { return push_neutral(L, "nn"); }
// The three setters give nothing. Only this one lacks the y suffix, and the getter above has two
// values to match.
int l_set_scroll(lua_State*) { return 0; }
int l_set_scroll_here_y(lua_State*) { return 0; }
int l_set_scroll_from_pos_y(lua_State*) { return 0; }
// In Dear ImGui the default focus goes to the item just submitted, so this is called after that
// item.
int l_set_item_default_focus(lua_State*) { return 0; }
// In Dear ImGui the keyboard focus goes to the next item, so this is called before it, the reverse
// of the function above.
int l_set_keyboard_focus_here(lua_State*) { return 0; }
// The vertical sliders repeat the shapes of the horizontal ones with the same suffix: i for both
// integer forms and n for the float form.
int l_vslider_1i(lua_State* L) { return push_neutral(L, "i"); }
int l_vslider_1i_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_vslider_1f(lua_State* L) { return push_neutral(L, "n"); }
// Has no result and reads no arguments, whichever widget the script asks for.
int l_widget(lua_State*) { return 0; }
// One value here against two in the v2 and v3 forms. A script that unpacks two values from this
// one finds the second nil.
int l_window_begin(lua_State* L) { return push_neutral(L, "i"); }
// Two values, both i, so they are told apart by position alone. The v3 form has the same shape.
int l_window_begin_v2(lua_State* L) { return push_neutral(L, "ii"); }
int l_window_begin_v3(lua_State* L) { return push_neutral(L, "ii"); }
// Dear ImGui wants the end of a window even when the begin reported it as collapsed. That differs
// from menus, popups and tables, so this call does not belong inside the script's test of the
// begin result.
int l_window_end(lua_State*) { return 0; }
// Three separate debug windows share the shape of no result, so a script can't learn from them
// whether the window was closed.
int l_show_metrics_window(lua_State*) { return 0; }
int l_show_stack_tool_window(lua_State*) { return 0; }
int l_show_debug_log_window(lua_State*) { return 0; }
// Belongs with the other set_next_window functions: in Dear ImGui it has to be called before the
// window begins.
int l_set_next_window_content_size(lua_State*) { return 0; }
// The v1 and v2 forms behave alike here, with no result and no argument read.
int l_text_unformatted_v1(lua_State*) { return 0; }
int l_text_unformatted_v2(lua_State*) { return 0; }
// Width and offset each have a getter with one n and a setter with none, four functions in two
// pairs.
int l_column_get_width(lua_State* L) { return push_neutral(L, "n"); }
int l_column_set_width(lua_State*) { return 0; }
int l_column_get_offset(lua_State* L) { return push_neutral(L, "n"); }
int l_column_set_offset(lua_State*) { return 0; }
// A single number, while l_calc_text_size gives two. The size of the font is therefore not a
// replacement for the measure of a text.
int l_get_font_size(lua_State* L) { return push_neutral(L, "n"); }
int l_calc_text_size(lua_State* L) { return push_neutral(L, "nn"); }
// Neither form gives a result, so nothing can be tested. In Dear ImGui a child is ended whatever
// its begin answered, and a script therefore calls end_child after both forms.
int l_begin_child(lua_State*) { return 0; }
int l_begin_child_v2(lua_State*) { return 0; }
int l_end_child(lua_State*) { return 0; }
// Opening gives no result; the answer comes from popup_begin. In Dear ImGui opening only marks the
// popup, so it is done once, while the begin is called in each frame.
int l_popup_open(lua_State*) { return 0; }
// Dear ImGui wants popup_end only after a begin that succeeded. The context item form below has
// the same result and the same rule.
int l_popup_begin(lua_State* L) { return push_neutral(L, "i"); }
int l_popup_begin_context_item(lua_State* L) { return push_neutral(L, "i"); }
int l_popup_end(lua_State*) { return 0; }
// One value, like l_button and l_menu_item, so the three can be tested alike.
int l_selectable(lua_State* L) { return push_neutral(L, "i"); }
// Two line heights with one n each. The first counts the spacing between lines, the second does
// not, so rows laid out with the second alone would touch.
int l_get_text_line_height_with_spacing(lua_State* L) { return push_neutral(L, "n"); }
int l_get_text_line_height(lua_State* L) { return push_neutral(L, "n"); }
// Here the begin itself gives the two values, so no stepping is needed. The list_clipper functions
// below spread the same job over several calls.
int l_list_clipping_begin(lua_State* L) { return push_neutral(L, "ii"); }
int l_list_clipping_end(lua_State*) { return 0; }
// One value from create. The clipper's functions then split into those that answer, begin and
// step, and those that don't, end and kill.
int l_list_clipper_create(lua_State* L) { return push_neutral(L, "i"); }
int l_list_clipper_kill(lua_State*) { return 0; }
int l_list_clipper_begin(lua_State* L) { return push_neutral(L, "i"); }
// Three values for each step. A Dear ImGui clipper is stepped in a loop until it reports that it
// is done, so a script reads all three anew on each turn.
int l_list_clipper_step(lua_State* L) { return push_neutral(L, "iii"); }
int l_list_clipper_end(lua_State*) { return 0; }
// Push and pop must balance. This is Dear ImGui's own colour stack, separate from the one behind
// l_implot_push_style_color, so a pop of one can't undo a push of the other.
int l_push_style_color(lua_State*) { return 0; }
int l_pop_style_color(lua_State*) { return 0; }
// Gives one value, whereas l_underline below gives none.
int l_url(lua_State* L) { return push_neutral(L, "i"); }
int l_underline(lua_State*) { return 0; }
// Sets the spacing and takes no counterpart; it is l_indent and l_unindent that have to balance.
int l_set_indent_spacing(lua_State*) { return 0; }
int l_indent(lua_State*) { return 0; }
int l_unindent(lua_State*) { return 0; }
int l_is_mouse_clicked(lua_State* L) { return push_neutral(L, "i"); }
// Four i values in one call. l_get_item_rect_min and l_get_item_rect_max give the two corners as n
// values, two each, so the total is the same four but the letter differs.
int l_get_item_rect(lua_State* L) { return push_neutral(L, "iiii"); }
// In Dear ImGui this acts between two items: it is called after the first so that the next one
// stays on its line.
int l_same_line(lua_State*) { return 0; }
int l_separator(lua_State*) { return 0; }
int l_spacing(lua_State*) { return 0; }
int l_bullet(lua_State*) { return 0; }
// Two results of different kinds, s first and i second. A script that keeps only one local gets
// the text and loses the i.
int l_input_text(lua_State* L) { return push_neutral(L, "si"); }
int l_input_text_multiline(lua_State* L) { return push_neutral(L, "si"); }
// Both results are i, so only their order tells them apart.
int l_input_int(lua_State* L) { return push_neutral(L, "ii"); }
// The value is an n here and the second result stays an i, so the last position has the same
// letter in all four of these input functions.
int l_input_float(lua_State* L) { return push_neutral(L, "ni"); }
// The three versions differ in their results alone: none here, four n in v2 and sixteen n in v3.
// Changing the version in a script therefore means changing the assignment as well.
int l_imguizmoquat_gizmo3d_v1(lua_State*) { return 0; }
// Four values, as many as a quaternion has components.
int l_imguizmoquat_gizmo3d_v2(lua_State* L) { return push_neutral(L, "nnnn"); }
// Sixteen values, as many as a 4 by 4 matrix holds: 4 x 4 = 16. A script would more likely gather
// them in a table than in locals, and the count must not shrink, or the last cells become nil.
int l_imguizmoquat_gizmo3d_v3(lua_State* L) { return push_neutral(L, "nnnnnnnnnnnnnnnn"); }
// In the plot functions that follow, results come from create, add_item, get_data_size, is_hovered
// and get_mouse_position. The setters and data functions between them return 0.
int l_plot_create(lua_State* L) { return push_neutral(L, "i"); }
int l_plot_kill(lua_State*) { return 0; }
int l_plot_draw(lua_State*) { return 0; }
int l_plot_set_title(lua_State*) { return 0; }
int l_plot_set_color(lua_State*) { return 0; }
int l_plot_set_state(lua_State*) { return 0; }
// Axis parameters have one function for each value type, bool, int and float. None of them gives a
// result, so choosing the wrong one is not reported to the script.
int l_plot_set_axis_param_bool(lua_State*) { return 0; }
int l_plot_set_axis_param_int(lua_State*) { return 0; }
int l_plot_set_axis_param_float(lua_State*) { return 0; }
int l_plot_set_axis_label(lua_State*) { return 0; }
int l_plot_set_axis_color(lua_State*) { return 0; }
// One value for the new item, where l_plot_item_add_data further down gives none.
int l_plot_add_item(lua_State* L) { return push_neutral(L, "i"); }
int l_plot_item_set_label(lua_State*) { return 0; }
int l_plot_item_set_color(lua_State*) { return 0; }
int l_plot_item_set_type(lua_State*) { return 0; }
int l_plot_item_show(lua_State*) { return 0; }
int l_plot_item_set_size(lua_State*) { return 0; }
// The item data functions give no results apart from the size query, so a script that wants to
// follow a change asks l_plot_item_get_data_size.
int l_plot_item_set_data_begin(lua_State*) { return 0; }
int l_plot_item_add_data(lua_State*) { return 0; }
// The only item function in this group with a result besides add_item; resizing, clearing and
// adding all stay silent.
int l_plot_item_get_data_size(lua_State* L) { return push_neutral(L, "i"); }
int l_plot_item_clear_data(lua_State*) { return 0; }
int l_plot_item_resize_data(lua_State*) { return 0; }
int l_plot_item_set_data(lua_State*) { return 0; }
// Roll and buffer have the same shape as set_data, with no result, so nothing tells a script
// whether a point was replaced or appended.
int l_plot_item_roll_point(lua_State*) { return 0; }
int l_plot_item_buffer_point(lua_State*) { return 0; }
int l_plot_axis_scroll(lua_State*) { return 0; }
// One value for the hover query and two for the mouse position below, so the two answers come from
// separate calls.
int l_plot_is_hovered(lua_State* L) { return push_neutral(L, "i"); }
int l_plot_get_mouse_position(lua_State* L) { return push_neutral(L, "nn"); }
// In the plot2 functions only create gives a value. The setters after it return 0, and there is no
// getter among them, so a script keeps its own copy of what it set.
int l_plot2_create(lua_State* L) { return push_neutral(L, "i"); }
int l_plot2_kill(lua_State*) { return 0; }
int l_plot2_draw(lua_State*) { return 0; }
int l_plot2_set_value(lua_State*) { return 0; }
int l_plot2_set_color(lua_State*) { return 0; }
int l_plot2_set_scale(lua_State*) { return 0; }
int l_plot2_set_state(lua_State*) { return 0; }
int l_plot2_set_frame_size(lua_State*) { return 0; }
int l_plot2_set_line_thickness(lua_State*) { return 0; }
int l_plot2_set_grid_size_and_subticks(lua_State*) { return 0; }
// Count and offset go through one call, and so do grid size and subticks above; there is no
// separate setter for either half.
int l_plot2_set_count_and_offset(lua_State*) { return 0; }
int l_plot2_set_tooltip_format(lua_State*) { return 0; }
int l_plot2_set_overlay_text(lua_State*) { return 0; }
// The editor functions that answer are create, the text and line queries, the cursor position, the
// palette getter and the changed query. The rest return 0.
int l_color_text_editor_create(lua_State* L) { return push_neutral(L, "i"); }
int l_color_text_editor_kill(lua_State*) { return 0; }
int l_color_text_editor_render(lua_State*) { return 0; }
// Gives the text as one s. The selected text and the current line below have the same shape, so
// the three differ only in name for a script.
int l_color_text_editor_get_text(lua_State* L) { return push_neutral(L, "s"); }
int l_color_text_editor_set_text(lua_State*) { return 0; }
int l_color_text_editor_set_language(lua_State*) { return 0; }
int l_color_text_editor_set_palette(lua_State*) { return 0; }
// Properties have a bool and an int setter and no float one, unlike the axis parameters of the
// plots.
int l_color_text_editor_set_property_bool(lua_State*) { return 0; }
int l_color_text_editor_set_property_int(lua_State*) { return 0; }
// One i, a count, between two functions that give text; a script can't treat it like its
// neighbours.
int l_color_text_editor_get_total_lines(lua_State* L) { return push_neutral(L, "i"); }
int l_color_text_editor_get_selected_text(lua_State* L) { return push_neutral(L, "s"); }
int l_color_text_editor_get_current_line_text(lua_State* L) { return push_neutral(L, "s"); }
// Two i values, so the position comes as whole numbers, unlike the n pairs of the mouse and window
// positions.
int l_color_text_editor_get_cursor_position(lua_State* L) { return push_neutral(L, "ii"); }
int l_color_text_editor_palette_set_color(lua_State*) { return 0; }
// Four n values, the same shape as l_get_color, while the palette setter above gives none.
int l_color_text_editor_palette_get_color(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_color_text_editor_copy_paste_cut(lua_State*) { return 0; }
int l_color_text_editor_selection(lua_State*) { return 0; }
int l_color_text_editor_is_text_changed(lua_State* L) { return push_neutral(L, "i"); }
// The C++ export returns a bool and stores the id through a pointer. Here one i is the whole
// answer, so there is no second value to test.
int l_implot_create_dataplot(lua_State* L) { return push_neutral(L, "i"); }
// Gives the script nothing, while the C++ export of this name returns a bool. The same difference
// holds for the add_data, set_data and draw functions of the line, scatter, shaded and bar plots
// below.
int l_implot_kill_dataplot(lua_State*) { return 0; }
int l_implot_show_demo_window(lua_State* L) { return push_neutral(L, "i"); }
// The v2 form comes before the plain one, here and in the table. Both give one value, and in
// ImPlot the end is due only when the begin succeeded.
int l_implot_begin_plot_v2(lua_State* L) { return push_neutral(L, "i"); }
int l_implot_begin_plot(lua_State* L) { return push_neutral(L, "i"); }
int l_implot_end_plot(lua_State*) { return 0; }
// ImPlot takes no more setup once this has run or an item has been drawn, so the setup functions
// below belong ahead of it in a script, whatever their order here.
int l_implot_setup_finish(lua_State*) { return 0; }
int l_implot_setup_axis(lua_State*) { return 0; }
int l_implot_setup_axis_limits(lua_State*) { return 0; }
int l_implot_setup_axis_format(lua_State*) { return 0; }
int l_implot_setup_axis_scale(lua_State*) { return 0; }
int l_implot_setup_legend(lua_State*) { return 0; }
int l_implot_setup_mouse_text(lua_State*) { return 0; }
int l_implot_add_data(lua_State*) { return 0; }
// Two i values, in the order of the C++ export's pointers: the size first and the offset second.
// Swapping them would go unnoticed, as both have the same letter.
int l_implot_get_data_size_and_offset(lua_State* L) { return push_neutral(L, "ii"); }
int l_implot_set_data(lua_State*) { return 0; }
int l_implot_draw_plotline(lua_State*) { return 0; }
int l_implot_draw_plotscatter(lua_State*) { return 0; }
int l_implot_draw_plotshaded(lua_State*) { return 0; }
int l_implot_draw_plotbars(lua_State*) { return 0; }
// In ImPlot this concerns the next plot, so it comes before the begin, unlike
// l_implot_setup_axis_limits, which comes after it.
int l_implot_set_next_plot_limits(lua_State*) { return 0; }
// ImPlot keeps its own stacks for colours and style variables, so each kind of push needs its own
// pop from this group.
int l_implot_push_style_color(lua_State*) { return 0; }
int l_implot_pop_style_color(lua_State*) { return 0; }
// The float and int pushes share l_implot_pop_style_var; one push of each needs two entries
// popped.
int l_implot_push_style_var_1f(lua_State*) { return 0; }
int l_implot_push_style_var_1i(lua_State*) { return 0; }
int l_implot_pop_style_var(lua_State*) { return 0; }
int l_implot_is_hovered(lua_State* L) { return push_neutral(L, "i"); }
// Both forms give two n values, standing for the x and y that the C++ exports write through
// pointers. Going from one form to the other leaves the script's assignment as it is.
int l_implot_get_mouse_pos(lua_State* L) { return push_neutral(L, "nn"); }
int l_implot_get_mouse_pos_v2(lua_State* L) { return push_neutral(L, "nn"); }
// Pie chart data has its own add function, separate from l_implot_add_data, and neither gives a
// result.
int l_implot_add_pie_chart_data(lua_State*) { return 0; }
int l_implot_draw_plotpiechart(lua_State*) { return 0; }
int l_implot_plottext(lua_State*) { return 0; }
// The two set functions have no matching pop, while push and pop below have to balance.
int l_implot_set_built_in_colormap(lua_State*) { return 0; }
int l_implot_set_colormap(lua_State*) { return 0; }
int l_implot_push_colormap(lua_State*) { return 0; }
int l_implot_pop_colormap(lua_State*) { return 0; }
// Two values, like l_get_mouse_pos_on_opening_current_popup below, so a script can compare both
// positions component by component.
int l_get_mouse_pos(lua_State* L) { return push_neutral(L, "nn"); }
int l_get_mouse_pos_on_opening_current_popup(lua_State* L) { return push_neutral(L, "nn"); }
// Only create gives a value here. The other memory editor functions return 0, the file and buffer
// transfers included, so a script gets no word on how many bytes were moved.
int l_memory_editor_create(lua_State* L) { return push_neutral(L, "i"); }
int l_memory_editor_kill(lua_State*) { return 0; }
int l_memory_editor_resize(lua_State*) { return 0; }
int l_memory_editor_draw_window(lua_State*) { return 0; }
int l_memory_editor_draw_contents(lua_State*) { return 0; }
// Writes go through this function or one of the data transfers below, and none of them reads a
// value back to the script.
int l_memory_editor_set_value_1u8(lua_State*) { return 0; }
int l_memory_editor_set_data_from_texture(lua_State*) { return 0; }
int l_memory_editor_read_data_from_file(lua_State*) { return 0; }
int l_memory_editor_write_data_to_file(lua_State*) { return 0; }
int l_memory_editor_read_data_from_buffer(lua_State*) { return 0; }
int l_memory_editor_write_data_to_buffer(lua_State*) { return 0; }
// Two n values for one corner. Four numbers for the whole item take this call and the next, or a
// single l_get_item_rect, which gives them as i.
int l_get_item_rect_min(lua_State* L) { return push_neutral(L, "nn"); }
int l_get_item_rect_max(lua_State* L) { return push_neutral(L, "nn"); }
// Dear ImGui keeps clip rectangles on a stack, so each push needs its pop before the window ends.
int l_push_clip_rect(lua_State*) { return 0; }
int l_pop_clip_rect(lua_State*) { return 0; }
// Gives no result, unlike l_button, so its shape is that of l_image_button.
int l_invisible_button(lua_State*) { return 0; }
int l_imdrawlist_coding_party_demo(lua_State*) { return 0; }
// Of the file browser functions only is_opened, has_selected and get_selected answer. The others
// return 0, like the void C++ exports they are named after.
int l_file_browser_init(lua_State*) { return 0; }
int l_file_browser_set_title(lua_State*) { return 0; }
int l_file_browser_set_current_directory(lua_State*) { return 0; }
int l_file_browser_clear_type_filters(lua_State*) { return 0; }
int l_file_browser_add_type_filter(lua_State*) { return 0; }
// Stands in the table twice under the same name. Both rows hold this same function, so the name
// leads here whichever row is used.
int l_file_browser_open(lua_State*) { return 0; }
int l_file_browser_is_opened(lua_State* L) { return push_neutral(L, "i"); }
int l_file_browser_display(lua_State*) { return 0; }
int l_file_browser_has_selected(lua_State* L) { return push_neutral(L, "i"); }
// Gives one s, so a script asks l_file_browser_has_selected first to know whether there is a
// selection at all.
int l_file_browser_get_selected(lua_State* L) { return push_neutral(L, "s"); }
// Serves two script names, begin_table and table_begin, so a change to its result reaches scripts
// that use either. In Dear ImGui the end is due only when the begin succeeded.
int l_begin_table(lua_State* L) { return push_neutral(L, "i"); }
// Serves end_table and table_end, matching the two names of the begin; a script may mix the pairs
// freely.
int l_end_table(lua_State*) { return 0; }
int l_table_next_row(lua_State*) { return 0; }
// Moving to a column gives a value, while starting a row above gives none. The C++ exports split
// the same way, with a bool for the column calls.
int l_table_next_column(lua_State* L) { return push_neutral(L, "i"); }
int l_table_set_column_index(lua_State* L) { return push_neutral(L, "i"); }
int l_table_setup_column(lua_State*) { return 0; }
int l_table_setup_scroll_freeze(lua_State*) { return 0; }
int l_table_headers_row(lua_State*) { return 0; }
int l_table_angled_headers_row(lua_State*) { return 0; }
int l_table_header(lua_State*) { return 0; }
// The count, index and flags queries give one i each, but the column name between them gives an s.
int l_table_get_column_count(lua_State* L) { return push_neutral(L, "i"); }
int l_table_get_column_index(lua_State* L) { return push_neutral(L, "i"); }
int l_table_get_row_index(lua_State* L) { return push_neutral(L, "i"); }
// The odd one among the table queries: text in place of a number.
int l_table_get_column_name(lua_State* L) { return push_neutral(L, "s"); }
int l_table_get_column_flags(lua_State* L) { return push_neutral(L, "i"); }
int l_table_set_bg_color(lua_State*) { return 0; }
int l_table_set_column_enabled(lua_State*) { return 0; }
// Begin and end give no results, so the end is called without a condition. In Dear ImGui the pair
// may be nested and has to balance.
int l_begin_disabled(lua_State*) { return 0; }
int l_end_disabled(lua_State*) { return 0; }
// imnodes wants strict nesting: editor outside, node within it, and title bar and attributes
// within the node. None of these functions gives a result, so each end is called without a test.
int l_imnodes_begin_node_editor(lua_State*) { return 0; }
int l_imnodes_end_node_editor(lua_State*) { return 0; }
int l_imnodes_begin_node(lua_State*) { return 0; }
int l_imnodes_end_node(lua_State*) { return 0; }
int l_imnodes_begin_output_attribute(lua_State*) { return 0; }
int l_imnodes_end_output_attribute(lua_State*) { return 0; }
int l_imnodes_begin_input_attribute(lua_State*) { return 0; }
int l_imnodes_end_input_attribute(lua_State*) { return 0; }
// In imnodes the title bar comes before the attributes of its node, so a script calls this pair
// right after begin_node.
int l_imnodes_begin_node_title_bar(lua_State*) { return 0; }
int l_imnodes_end_node_title_bar(lua_State*) { return 0; }
// Links are submitted in imnodes between the begin and end of the editor, outside of the nodes.
int l_imnodes_link(lua_State*) { return 0; }
// Three coordinate spaces have a setter and a getter each. A position read in one space must be
// written back in the same one, as nothing in the two values says which space they came from.
int l_imnodes_set_node_screen_space_pos(lua_State*) { return 0; }
int l_imnodes_set_node_editor_space_pos(lua_State*) { return 0; }
int l_imnodes_set_node_grid_space_pos(lua_State*) { return 0; }
// The getters give two n values each, one for every coordinate that the setters above take.
int l_imnodes_get_node_screen_space_pos(lua_State* L) { return push_neutral(L, "nn"); }
int l_imnodes_get_node_editor_space_pos(lua_State* L) { return push_neutral(L, "nn"); }
int l_imnodes_get_node_grid_space_pos(lua_State* L) { return push_neutral(L, "nn"); }
int l_imnodes_set_node_draggable(lua_State*) { return 0; }
// One value, since there is only the editor to ask about; the node, link and pin queries below
// give two.
int l_imnodes_is_editor_hovered(lua_State* L) { return push_neutral(L, "i"); }
// Two values: the imnodes call answers with a bool and also writes the id of what is hovered, 1 +
// 1 = 2. It may be asked only after the editor has ended.
int l_imnodes_is_node_hovered(lua_State* L) { return push_neutral(L, "ii"); }
int l_imnodes_is_link_hovered(lua_State* L) { return push_neutral(L, "ii"); }
int l_imnodes_is_pin_hovered(lua_State* L) { return push_neutral(L, "ii"); }
// Counting, reading and fetching are three calls. The count and the fetched node come back as one
// i each, while the read between them gives nothing.
int l_imnodes_num_selected_nodes(lua_State* L) { return push_neutral(L, "i"); }
int l_imnodes_read_selected_nodes(lua_State*) { return 0; }
int l_imnodes_get_selected_node(lua_State* L) { return push_neutral(L, "i"); }
// The link functions repeat the node triple above with the same shapes, so a script can handle
// both kinds with the same loop.
int l_imnodes_num_selected_links(lua_State* L) { return push_neutral(L, "i"); }
int l_imnodes_read_selected_links(lua_State*) { return 0; }
int l_imnodes_get_selected_link(lua_State* L) { return push_neutral(L, "i"); }
// Its name has the plural nodes. l_imnodes_clear_node_selection further down is another function
// with its own row, so the two must not be merged or mixed up.
int l_imnodes_clear_nodes_selection(lua_State*) { return 0; }
int l_imnodes_clear_links_selection(lua_State*) { return 0; }
// Two values for a started link, and the same for a dropped and a destroyed one: an answer and one
// id.
int l_imnodes_is_link_started(lua_State* L) { return push_neutral(L, "ii"); }
int l_imnodes_is_link_dropped(lua_State* L) { return push_neutral(L, "ii"); }
// Three values: imnodes answers with a bool and writes the ids of the two pins, 1 + 2 = 3.
int l_imnodes_is_link_created(lua_State* L) { return push_neutral(L, "iii"); }
// Five values: this form of the imnodes call adds the nodes that the pins belong to, so 1 + 4 = 5.
// A script that changes from the plain form to this one must also change which position it reads
// each id from.
int l_imnodes_is_link_created_v2(lua_State* L) { return push_neutral(L, "iiiii"); }
int l_imnodes_is_link_destroyed(lua_State* L) { return push_neutral(L, "ii"); }
// Colours and style variables are separate stacks in imnodes too, each with its own pop below.
int l_imnodes_push_color_style(lua_State*) { return 0; }
int l_imnodes_pop_color_style(lua_State*) { return 0; }
int l_imnodes_push_style_var(lua_State*) { return 0; }
int l_imnodes_pop_style_var(lua_State*) { return 0; }
// Works on one node, like l_imnodes_clear_node_selection and l_imnodes_is_node_selected; only the
// last of the three gives a value.
int l_imnodes_select_node(lua_State*) { return 0; }
int l_imnodes_clear_node_selection(lua_State*) { return 0; }
int l_imnodes_is_node_selected(lua_State* L) { return push_neutral(L, "i"); }
// The link counterparts of the three node functions above, with the same result shapes.
int l_imnodes_select_link(lua_State*) { return 0; }
int l_imnodes_clear_link_selection(lua_State*) { return 0; }
int l_imnodes_is_link_selected(lua_State* L) { return push_neutral(L, "i"); }
// imnodes wants the minimap inside the editor, as the last call before its end.
int l_imnodes_minimap(lua_State*) { return 0; }
// The spinner functions return 0, as the C++ spinner exports return void. l_imspinner_spinner_dots
// is the exception and must keep its result.
int l_imspinner_demo(lua_State*) { return 0; }
int l_imspinner_spinner_ang_eclipse(lua_State*) { return 0; }
int l_imspinner_spinner_ing_yang(lua_State*) { return 0; }
int l_imspinner_spinner_gooey_balls(lua_State*) { return 0; }
int l_imspinner_spinner_rotate_gooey_balls(lua_State*) { return 0; }
int l_imspinner_spinner_moon_line(lua_State*) { return 0; }
// The one spinner with a result. Its C++ export takes phase through a pointer, which a script
// can't pass, so a single n gives the script a number to keep and hand in again on the next frame.
int l_imspinner_spinner_dots(lua_State* L) { return push_neutral(L, "n"); }
int l_imspinner_spinner_ang_no_bg(lua_State*) { return 0; }
int l_imspinner_spinner_inc_dots(lua_State*) { return 0; }
// Same shape as l_imspinner_spinner_rotate_segments_pulsar at the end of the group; the two names
// differ by a suffix and have separate rows.
int l_imspinner_spinner_rotate_segments(lua_State*) { return 0; }
int l_imspinner_spinner_twin_pulsar(lua_State*) { return 0; }
int l_imspinner_spinner_ang_twin(lua_State*) { return 0; }
int l_imspinner_spinner_lemniscate(lua_State*) { return 0; }
int l_imspinner_spinner_clock(lua_State*) { return 0; }
int l_imspinner_spinner_pulsar(lua_State*) { return 0; }
int l_imspinner_spinner_bounce_dots(lua_State*) { return 0; }
int l_imspinner_spinner_fade_bars(lua_State*) { return 0; }
int l_imspinner_spinner_inc_scale_dots(lua_State*) { return 0; }
int l_imspinner_spinner_rotate_gear(lua_State*) { return 0; }
// The atom and rotated_atom functions are separate entries, not two names for one function, so a
// change to one leaves the other alone.
int l_imspinner_spinner_atom(lua_State*) { return 0; }
int l_imspinner_spinner_rotated_atom(lua_State*) { return 0; }
int l_imspinner_spinner_bar_chart_sine(lua_State*) { return 0; }
int l_imspinner_spinner_fluid(lua_State*) { return 0; }
int l_imspinner_spinner_dna_dots(lua_State*) { return 0; }
int l_imspinner_spinner_bounce_ball(lua_State*) { return 0; }
int l_imspinner_spinner_ring_watermarks(lua_State*) { return 0; }
int l_imspinner_spinner_rotate_wheel(lua_State*) { return 0; }
int l_imspinner_spinner_points_arc_bounce(lua_State*) { return 0; }
int l_imspinner_spinner_herbert_balls_3d(lua_State*) { return 0; }
int l_imspinner_spinner_rotate_segments_pulsar(lua_State*) { return 0; }
// Two results where the C++ export has a float pointer and a bool: the n stands first and the i
// second. A script that keeps one local gets the n.
int l_knob(lua_State* L) { return push_neutral(L, "ni"); }
// One value only, although the C++ export has both a bool pointer and a bool result, so the shape
// is not that of the knob.
int l_toggle(lua_State* L) { return push_neutral(L, "i"); }
// Gives a value that a script can test, while the open_url form below gives none.
int l_text_link(lua_State* L) { return push_neutral(L, "i"); }
int l_text_link_open_url(lua_State*) { return 0; }
// The setter gives nothing and the getter below one s, the same split as in the other set and get
// pairs.
int l_clipboard_set_text(lua_State*) { return 0; }
int l_clipboard_get_text_64k(lua_State* L) { return push_neutral(L, "s"); }
// Both forms give s and then i, exactly as l_input_text does, so a script can move between the
// three without changing how it unpacks.
int l_input_text256(lua_State* L) { return push_neutral(L, "si"); }
int l_input_text256_v2(lua_State* L) { return push_neutral(L, "si"); }
// The reverse of l_gizmo_decompose_matrix_to_components, which gives nine values. This one gives
// none, so the pair is not symmetrical in its results.
int l_gizmo_recompose_matrix_from_components(lua_State*) { return 0; }
int l_gizmo_set_draw_list(lua_State*) { return 0; }
// The digit in the name is again the number of n results, for the plain form and for v2 alike.
// There is no extra i, unlike l_input_float, so a script expecting a second value from this one
// gets nil.
int l_input_1f(lua_State* L) { return push_neutral(L, "n"); }
int l_input_1f_v2(lua_State* L) { return push_neutral(L, "n"); }
int l_input_2f(lua_State* L) { return push_neutral(L, "nn"); }
int l_input_2f_v2(lua_State* L) { return push_neutral(L, "nn"); }
int l_input_3f(lua_State* L) { return push_neutral(L, "nnn"); }
int l_input_3f_v2(lua_State* L) { return push_neutral(L, "nnn"); }
// Four values in both forms, the longest shape in this group.
int l_input_4f(lua_State* L) { return push_neutral(L, "nnnn"); }
int l_input_4f_v2(lua_State* L) { return push_neutral(L, "nnnn"); }

// Joins each script name to its function, and the order of the rows is to be kept. Several names
// share a function: table_begin, table_end, show_demo and add_dummy lead to l_begin_table,
// l_end_table, l_show_test_window and l_dummy. The stop_dump row stands in the middle and is not
// an end mark, as more names follow it; the row of two nulls ends the table, so new rows go before
// it. A function without a row can't be reached by a script.
const tdn::lua::LibEntry entries[] = {
    {"add_bezier_curve_to_drawlist", l_add_bezier_curve_to_drawlist},
    {"add_circle_to_drawlist", l_add_circle_to_drawlist},
    {"add_line_to_drawlist", l_add_line_to_drawlist},
    {"add_quad_to_drawlist", l_add_quad_to_drawlist},
    {"add_rect_to_drawlist", l_add_rect_to_drawlist},
    {"add_rect_filled_multicolor_to_drawlist", l_add_rect_filled_multicolor_to_drawlist},
    {"add_triangle_to_drawlist", l_add_triangle_to_drawlist},
    {"add_text_to_drawlist", l_add_text_to_drawlist},
    {"select_draw_list", l_select_draw_list},
    {"button", l_button},
    {"button_arrow", l_button_arrow},
    {"checkbox", l_checkbox},
    {"collapsing_header", l_collapsing_header},
    {"columns", l_columns},
    {"column_next", l_column_next},
    {"color_edit_rgba", l_color_edit_rgba},
    {"color_edit_rgba_v2", l_color_edit_rgba_v2},
    {"color_picker_rgba", l_color_picker_rgba},
    {"color_picker_rgba_v2", l_color_picker_rgba_v2},
    {"combo_box_create", l_combo_box_create},
    {"combo_box_add_item", l_combo_box_add_item},
    {"combo_box_draw", l_combo_box_draw},
    {"combo_box_draw_v2", l_combo_box_draw_v2},
    {"list_box_draw", l_list_box_draw},
    {"list_box_draw_v2", l_list_box_draw_v2},
    {"list_box_begin", l_list_box_begin},
    {"list_box_end", l_list_box_end},
    {"dummy", l_dummy},
    {"frame_begin", l_frame_begin},
    {"frame_begin_v2", l_frame_begin_v2},
    {"frame_end", l_frame_end},
    {"frame_render", l_frame_render},
    {"get_color", l_get_color},
    {"get_content_region_available_width", l_get_content_region_available_width},
    {"get_content_region_available", l_get_content_region_available},
    {"get_version", l_get_version},
    {"get_window_size", l_get_window_size},
    {"get_window_pos", l_get_window_pos},
    {"get_window_pos_size", l_get_window_pos_size},
    {"get_cursor_start_pos", l_get_cursor_start_pos},
    {"get_cursor_screen_pos", l_get_cursor_screen_pos},
    {"get_cursor_pos", l_get_cursor_pos},
    {"gizmo_begin_frame", l_gizmo_begin_frame},
    {"gizmo_set_rect", l_gizmo_set_rect},
    {"gizmo_manipulate", l_gizmo_manipulate},
    {"gizmo_decompose_matrix_to_components", l_gizmo_decompose_matrix_to_components},
    {"gizmo_is_using", l_gizmo_is_using},
    {"gizmo_is_over", l_gizmo_is_over},
    {"gizmo_enable", l_gizmo_enable},
    {"set_next_window_pos", l_set_next_window_pos},
    {"set_next_window_size", l_set_next_window_size},
    {"set_next_window_size_constraints", l_set_next_window_size_constraints},
    {"set_next_window_collapsed", l_set_next_window_collapsed},
    {"set_next_window_focus", l_set_next_window_focus},
    {"set_next_window_bg_alpha", l_set_next_window_bg_alpha},
    {"set_next_window_scroll", l_set_next_window_scroll},
    {"set_window_size", l_set_window_size},
    {"set_window_pos", l_set_window_pos},
    {"set_window_collapsed", l_set_window_collapsed},
    {"set_window_focus", l_set_window_focus},
    {"group_begin", l_group_begin},
    {"group_end", l_group_end},
    {"image", l_image},
    {"image_with_bg", l_image_with_bg},
    {"image_button", l_image_button},
    {"init", l_init},
    {"init_v2", l_init_v2},
    {"is_any_item_hovered", l_is_any_item_hovered},
    {"is_item_clicked", l_is_item_clicked},
    {"is_item_hovered", l_is_item_hovered},
    {"is_window_hovered", l_is_window_hovered},
    {"is_any_window_hovered", l_is_any_window_hovered},
    {"add_font_from_file", l_add_font_from_file},
    {"add_font_from_zip_file", l_add_font_from_zip_file},
    {"add_font_from_buffer", l_add_font_from_buffer},
    {"set_font_glyph_offset", l_set_font_glyph_offset},
    {"rebuild_all_fonts", l_rebuild_all_fonts},
    {"kill_all_fonts", l_kill_all_fonts},
    {"push_font", l_push_font},
    {"pop_font", l_pop_font},
    {"set_default_font", l_set_default_font},
    {"reset_default_font", l_reset_default_font},
    {"set_font_global_scale", l_set_font_global_scale},
    {"menu_begin_main_bar", l_menu_begin_main_bar},
    {"menu_end_main_bar", l_menu_end_main_bar},
    {"menu_begin_bar", l_menu_begin_bar},
    {"menu_end_bar", l_menu_end_bar},
    {"menu_begin", l_menu_begin},
    {"menu_end", l_menu_end},
    {"menu_item", l_menu_item},
    {"plotline_create", l_plotline_create},
    {"plotline_draw", l_plotline_draw},
    {"plotline_draw_v2", l_plotline_draw_v2},
    {"plotline_get_value1f", l_plotline_get_value1f},
    {"plotline_set_value1f", l_plotline_set_value1f},
    {"progress_bar", l_progress_bar},
    {"set_next_item_width", l_set_next_item_width},
    {"push_item_width", l_push_item_width},
    {"pop_item_width", l_pop_item_width},
    {"push_style_var_1f", l_push_style_var_1f},
    {"push_style_var_2f", l_push_style_var_2f},
    {"pop_style_var", l_pop_style_var},
    {"radio_button", l_radio_button},
    {"set_cur_font_display_offset", l_set_cur_font_display_offset},
    {"get_cur_font_display_offset", l_get_cur_font_display_offset},
    {"set_item_spacing", l_set_item_spacing},
    {"get_item_spacing", l_get_item_spacing},
    {"set_color", l_set_color},
    {"set_tooltip", l_set_tooltip},
    {"set_frame_border_size", l_set_frame_border_size},
    {"set_frame_rounding", l_set_frame_rounding},
    {"set_style_colors", l_set_style_colors},
    {"set_window_border_size", l_set_window_border_size},
    {"set_window_rounding", l_set_window_rounding},
    {"set_rounding", l_set_rounding},
    {"slider_1i", l_slider_1i},
    {"slider_1i_v2", l_slider_1i_v2},
    {"slider_1f", l_slider_1f},
    {"slider_2f", l_slider_2f},
    {"slider_3f", l_slider_3f},
    {"slider_4f", l_slider_4f},
    {"show_demo_window", l_show_demo_window},
    {"show_test_window", l_show_test_window},
    {"tab_bar_add", l_tab_bar_add},
    {"tab_bar_begin", l_tab_bar_begin},
    {"tab_bar_begin_v2", l_tab_bar_begin_v2},
    {"tab_bar_end", l_tab_bar_end},
    {"tab_item_begin", l_tab_item_begin},
    {"tab_item_begin_v2", l_tab_item_begin_v2},
    {"tab_item_end", l_tab_item_end},
    {"tab_item_set_closed", l_tab_item_set_closed},
    {"terminate", l_terminate},
    {"text", l_text},
    {"text_rgba", l_text_rgba},
    {"text_wrapped", l_text_wrapped},
    {"tree_node", l_tree_node},
    {"tree_node_ex", l_tree_node_ex},
    {"tree_node_leaf", l_tree_node_leaf},
    {"tree_node_leaf_v2", l_tree_node_leaf_v2},
    {"tree_pop", l_tree_pop},
    {"get_scroll", l_get_scroll},
    {"get_scroll_max", l_get_scroll_max},
    {"set_scroll", l_set_scroll},
    {"set_scroll_here_y", l_set_scroll_here_y},
    {"set_scroll_from_pos_y", l_set_scroll_from_pos_y},
    {"set_item_default_focus", l_set_item_default_focus},
    {"set_keyboard_focus_here", l_set_keyboard_focus_here},
    {"vslider_1i", l_vslider_1i},
    {"vslider_1i_v2", l_vslider_1i_v2},
    {"vslider_1f", l_vslider_1f},
    {"widget", l_widget},
    {"window_begin", l_window_begin},
    {"window_begin_v2", l_window_begin_v2},
    {"window_begin_v3", l_window_begin_v3},
    {"window_end", l_window_end},
    {"show_metrics_window", l_show_metrics_window},
    {"show_stack_tool_window", l_show_stack_tool_window},
    {"show_debug_log_window", l_show_debug_log_window},
    {"set_next_window_content_size", l_set_next_window_content_size},
    {"text_unformatted_v1", l_text_unformatted_v1},
    {"text_unformatted_v2", l_text_unformatted_v2},
    {"column_get_width", l_column_get_width},
    {"column_set_width", l_column_set_width},
    {"column_get_offset", l_column_get_offset},
    {"column_set_offset", l_column_set_offset},
    {"get_font_size", l_get_font_size},
    {"calc_text_size", l_calc_text_size},
    {"begin_child", l_begin_child},
    {"begin_child_v2", l_begin_child_v2},
    {"end_child", l_end_child},
    {"popup_open", l_popup_open},
    {"popup_begin", l_popup_begin},
    {"popup_begin_context_item", l_popup_begin_context_item},
    {"popup_end", l_popup_end},
    {"selectable", l_selectable},
    {"get_text_line_height_with_spacing", l_get_text_line_height_with_spacing},
    {"get_text_line_height", l_get_text_line_height},
    {"list_clipping_begin", l_list_clipping_begin},
    {"list_clipping_end", l_list_clipping_end},
    {"list_clipper_create", l_list_clipper_create},
    {"list_clipper_kill", l_list_clipper_kill},
    {"list_clipper_begin", l_list_clipper_begin},
    {"list_clipper_step", l_list_clipper_step},
    {"list_clipper_end", l_list_clipper_end},
    {"push_style_color", l_push_style_color},
    {"pop_style_color", l_pop_style_color},
    {"url", l_url},
    {"underline", l_underline},
    {"set_indent_spacing", l_set_indent_spacing},
    {"indent", l_indent},
    {"unindent", l_unindent},
    {"is_mouse_clicked", l_is_mouse_clicked},
    {"get_item_rect", l_get_item_rect},
    {"same_line", l_same_line},
    {"separator", l_separator},
    {"spacing", l_spacing},
    {"bullet", l_bullet},
    {"input_text", l_input_text},
    {"input_text_multiline", l_input_text_multiline},
    {"input_int", l_input_int},
    {"input_float", l_input_float},
    {"imguizmoquat_gizmo3d_v1", l_imguizmoquat_gizmo3d_v1},
    {"imguizmoquat_gizmo3d_v2", l_imguizmoquat_gizmo3d_v2},
    {"imguizmoquat_gizmo3d_v3", l_imguizmoquat_gizmo3d_v3},
    {"plot_create", l_plot_create},
    {"plot_kill", l_plot_kill},
    {"plot_draw", l_plot_draw},
    {"plot_set_title", l_plot_set_title},
    {"plot_set_color", l_plot_set_color},
    {"plot_set_state", l_plot_set_state},
    {"plot_set_axis_param_bool", l_plot_set_axis_param_bool},
    {"plot_set_axis_param_int", l_plot_set_axis_param_int},
    {"plot_set_axis_param_float", l_plot_set_axis_param_float},
    {"plot_set_axis_label", l_plot_set_axis_label},
    {"plot_set_axis_color", l_plot_set_axis_color},
    {"plot_add_item", l_plot_add_item},
    {"plot_item_set_label", l_plot_item_set_label},
    {"plot_item_set_color", l_plot_item_set_color},
    {"plot_item_set_type", l_plot_item_set_type},
    {"plot_item_show", l_plot_item_show},
    {"plot_item_set_size", l_plot_item_set_size},
    {"plot_item_set_data_begin", l_plot_item_set_data_begin},
    {"plot_item_add_data", l_plot_item_add_data},
    {"plot_item_get_data_size", l_plot_item_get_data_size},
    {"plot_item_clear_data", l_plot_item_clear_data},
    {"plot_item_resize_data", l_plot_item_resize_data},
    {"plot_item_set_data", l_plot_item_set_data},
    {"plot_item_roll_point", l_plot_item_roll_point},
    {"plot_item_buffer_point", l_plot_item_buffer_point},
    {"plot_axis_scroll", l_plot_axis_scroll},
    {"plot_is_hovered", l_plot_is_hovered},
    {"plot_get_mouse_position", l_plot_get_mouse_position},
    {"plot2_create", l_plot2_create},
    {"plot2_kill", l_plot2_kill},
    {"plot2_draw", l_plot2_draw},
    {"plot2_set_value", l_plot2_set_value},
    {"plot2_set_color", l_plot2_set_color},
    {"plot2_set_scale", l_plot2_set_scale},
    {"plot2_set_state", l_plot2_set_state},
    {"plot2_set_frame_size", l_plot2_set_frame_size},
    {"plot2_set_line_thickness", l_plot2_set_line_thickness},
    {"plot2_set_grid_size_and_subticks", l_plot2_set_grid_size_and_subticks},
    {"plot2_set_count_and_offset", l_plot2_set_count_and_offset},
    {"plot2_set_tooltip_format", l_plot2_set_tooltip_format},
    {"plot2_set_overlay_text", l_plot2_set_overlay_text},
    {"color_text_editor_create", l_color_text_editor_create},
    {"color_text_editor_kill", l_color_text_editor_kill},
    {"color_text_editor_render", l_color_text_editor_render},
    {"color_text_editor_get_text", l_color_text_editor_get_text},
    {"color_text_editor_set_text", l_color_text_editor_set_text},
    {"color_text_editor_set_language", l_color_text_editor_set_language},
    {"color_text_editor_set_palette", l_color_text_editor_set_palette},
    {"color_text_editor_set_property_bool", l_color_text_editor_set_property_bool},
    {"color_text_editor_set_property_int", l_color_text_editor_set_property_int},
    {"color_text_editor_get_total_lines", l_color_text_editor_get_total_lines},
    {"color_text_editor_get_selected_text", l_color_text_editor_get_selected_text},
    {"color_text_editor_get_current_line_text", l_color_text_editor_get_current_line_text},
    {"color_text_editor_get_cursor_position", l_color_text_editor_get_cursor_position},
    {"color_text_editor_palette_set_color", l_color_text_editor_palette_set_color},
    {"color_text_editor_palette_get_color", l_color_text_editor_palette_get_color},
    {"color_text_editor_copy_paste_cut", l_color_text_editor_copy_paste_cut},
    {"color_text_editor_selection", l_color_text_editor_selection},
    {"color_text_editor_is_text_changed", l_color_text_editor_is_text_changed},
    {"implot_create_dataplot", l_implot_create_dataplot},
    {"implot_kill_dataplot", l_implot_kill_dataplot},
    {"implot_show_demo_window", l_implot_show_demo_window},
    {"implot_begin_plot_v2", l_implot_begin_plot_v2},
    {"implot_begin_plot", l_implot_begin_plot},
    {"implot_end_plot", l_implot_end_plot},
    {"implot_setup_finish", l_implot_setup_finish},
    {"implot_setup_axis", l_implot_setup_axis},
    {"implot_setup_axis_limits", l_implot_setup_axis_limits},
    {"implot_setup_axis_format", l_implot_setup_axis_format},
    {"implot_setup_axis_scale", l_implot_setup_axis_scale},
    {"implot_setup_legend", l_implot_setup_legend},
    {"implot_setup_mouse_text", l_implot_setup_mouse_text},
    {"implot_add_data", l_implot_add_data},
    {"implot_get_data_size_and_offset", l_implot_get_data_size_and_offset},
    {"implot_set_data", l_implot_set_data},
    {"implot_draw_plotline", l_implot_draw_plotline},
    {"implot_draw_plotscatter", l_implot_draw_plotscatter},
    {"implot_draw_plotshaded", l_implot_draw_plotshaded},
    {"implot_draw_plotbars", l_implot_draw_plotbars},
    {"implot_set_next_plot_limits", l_implot_set_next_plot_limits},
    {"implot_push_style_color", l_implot_push_style_color},
    {"implot_pop_style_color", l_implot_pop_style_color},
    {"implot_push_style_var_1f", l_implot_push_style_var_1f},
    {"implot_push_style_var_1i", l_implot_push_style_var_1i},
    {"implot_pop_style_var", l_implot_pop_style_var},
    {"implot_is_hovered", l_implot_is_hovered},
    {"implot_get_mouse_pos", l_implot_get_mouse_pos},
    {"implot_get_mouse_pos_v2", l_implot_get_mouse_pos_v2},
    {"implot_add_pie_chart_data", l_implot_add_pie_chart_data},
    {"implot_draw_plotpiechart", l_implot_draw_plotpiechart},
    {"implot_plottext", l_implot_plottext},
    {"implot_set_built_in_colormap", l_implot_set_built_in_colormap},
    {"implot_set_colormap", l_implot_set_colormap},
    {"implot_push_colormap", l_implot_push_colormap},
    {"implot_pop_colormap", l_implot_pop_colormap},
    {"get_mouse_pos", l_get_mouse_pos},
    {"get_mouse_pos_on_opening_current_popup", l_get_mouse_pos_on_opening_current_popup},
    {"memory_editor_create", l_memory_editor_create},
    {"memory_editor_kill", l_memory_editor_kill},
    {"memory_editor_resize", l_memory_editor_resize},
    {"memory_editor_draw_window", l_memory_editor_draw_window},
    {"memory_editor_draw_contents", l_memory_editor_draw_contents},
    {"memory_editor_set_value_1u8", l_memory_editor_set_value_1u8},
    {"memory_editor_set_data_from_texture", l_memory_editor_set_data_from_texture},
    {"memory_editor_read_data_from_file", l_memory_editor_read_data_from_file},
    {"memory_editor_write_data_to_file", l_memory_editor_write_data_to_file},
    {"memory_editor_read_data_from_buffer", l_memory_editor_read_data_from_buffer},
    {"memory_editor_write_data_to_buffer", l_memory_editor_write_data_to_buffer},
    {"get_item_rect_min", l_get_item_rect_min},
    {"get_item_rect_max", l_get_item_rect_max},
    {"push_clip_rect", l_push_clip_rect},
    {"pop_clip_rect", l_pop_clip_rect},
    {"invisible_button", l_invisible_button},
    {"imdrawlist_coding_party_demo", l_imdrawlist_coding_party_demo},
    {"file_browser_init", l_file_browser_init},
    {"file_browser_set_title", l_file_browser_set_title},
    {"file_browser_set_current_directory", l_file_browser_set_current_directory},
    {"file_browser_clear_type_filters", l_file_browser_clear_type_filters},
    {"file_browser_add_type_filter", l_file_browser_add_type_filter},
    {"file_browser_open", l_file_browser_open},
    {"file_browser_open", l_file_browser_open},
    {"file_browser_is_opened", l_file_browser_is_opened},
    {"file_browser_display", l_file_browser_display},
    {"file_browser_has_selected", l_file_browser_has_selected},
    {"file_browser_get_selected", l_file_browser_get_selected},
    {"begin_table", l_begin_table},
    {"table_begin", l_begin_table},
    {"end_table", l_end_table},
    {"table_end", l_end_table},
    {"table_next_row", l_table_next_row},
    {"table_next_column", l_table_next_column},
    {"table_set_column_index", l_table_set_column_index},
    {"table_setup_column", l_table_setup_column},
    {"table_setup_scroll_freeze", l_table_setup_scroll_freeze},
    {"table_headers_row", l_table_headers_row},
    {"table_angled_headers_row", l_table_angled_headers_row},
    {"table_header", l_table_header},
    {"table_get_column_count", l_table_get_column_count},
    {"table_get_column_index", l_table_get_column_index},
    {"table_get_row_index", l_table_get_row_index},
    {"table_get_column_name", l_table_get_column_name},
    {"table_get_column_flags", l_table_get_column_flags},
    {"table_set_bg_color", l_table_set_bg_color},
    {"table_set_column_enabled", l_table_set_column_enabled},
    {"begin_disabled", l_begin_disabled},
    {"end_disabled", l_end_disabled},
    {"imnodes_begin_node_editor", l_imnodes_begin_node_editor},
    {"imnodes_end_node_editor", l_imnodes_end_node_editor},
    {"imnodes_begin_node", l_imnodes_begin_node},
    {"imnodes_end_node", l_imnodes_end_node},
    {"imnodes_begin_output_attribute", l_imnodes_begin_output_attribute},
    {"imnodes_end_output_attribute", l_imnodes_end_output_attribute},
    {"imnodes_begin_input_attribute", l_imnodes_begin_input_attribute},
    {"imnodes_end_input_attribute", l_imnodes_end_input_attribute},
    {"imnodes_begin_node_title_bar", l_imnodes_begin_node_title_bar},
    {"imnodes_end_node_title_bar", l_imnodes_end_node_title_bar},
    {"imnodes_link", l_imnodes_link},
    {"imnodes_set_node_screen_space_pos", l_imnodes_set_node_screen_space_pos},
    {"imnodes_set_node_editor_space_pos", l_imnodes_set_node_editor_space_pos},
    {"imnodes_set_node_grid_space_pos", l_imnodes_set_node_grid_space_pos},
    {"imnodes_get_node_screen_space_pos", l_imnodes_get_node_screen_space_pos},
    {"imnodes_get_node_editor_space_pos", l_imnodes_get_node_editor_space_pos},
    {"imnodes_get_node_grid_space_pos", l_imnodes_get_node_grid_space_pos},
    {"imnodes_set_node_draggable", l_imnodes_set_node_draggable},
    {"imnodes_is_editor_hovered", l_imnodes_is_editor_hovered},
    {"imnodes_is_node_hovered", l_imnodes_is_node_hovered},
    {"imnodes_is_link_hovered", l_imnodes_is_link_hovered},
    {"imnodes_is_pin_hovered", l_imnodes_is_pin_hovered},
    {"imnodes_num_selected_nodes", l_imnodes_num_selected_nodes},
    {"imnodes_read_selected_nodes", l_imnodes_read_selected_nodes},
    {"imnodes_get_selected_node", l_imnodes_get_selected_node},
    {"imnodes_num_selected_links", l_imnodes_num_selected_links},
    {"imnodes_read_selected_links", l_imnodes_read_selected_links},
    {"imnodes_get_selected_link", l_imnodes_get_selected_link},
    {"imnodes_clear_nodes_selection", l_imnodes_clear_nodes_selection},
    {"imnodes_clear_links_selection", l_imnodes_clear_links_selection},
    {"imnodes_is_link_started", l_imnodes_is_link_started},
    {"imnodes_is_link_dropped", l_imnodes_is_link_dropped},
    {"imnodes_is_link_created", l_imnodes_is_link_created},
    {"imnodes_is_link_created_v2", l_imnodes_is_link_created_v2},
    {"imnodes_is_link_destroyed", l_imnodes_is_link_destroyed},
    {"imnodes_push_color_style", l_imnodes_push_color_style},
    {"imnodes_pop_color_style", l_imnodes_pop_color_style},
    {"imnodes_push_style_var", l_imnodes_push_style_var},
    {"imnodes_pop_style_var", l_imnodes_pop_style_var},
    {"imnodes_select_node", l_imnodes_select_node},
    {"imnodes_clear_node_selection", l_imnodes_clear_node_selection},
    {"imnodes_is_node_selected", l_imnodes_is_node_selected},
    {"imnodes_select_link", l_imnodes_select_link},
    {"imnodes_clear_link_selection", l_imnodes_clear_link_selection},
    {"imnodes_is_link_selected", l_imnodes_is_link_selected},
    {"imnodes_minimap", l_imnodes_minimap},
    {"imspinner_demo", l_imspinner_demo},
    {"imspinner_spinner_ang_eclipse", l_imspinner_spinner_ang_eclipse},
    {"imspinner_spinner_ing_yang", l_imspinner_spinner_ing_yang},
    {"imspinner_spinner_gooey_balls", l_imspinner_spinner_gooey_balls},
    {"imspinner_spinner_rotate_gooey_balls", l_imspinner_spinner_rotate_gooey_balls},
    {"imspinner_spinner_moon_line", l_imspinner_spinner_moon_line},
    {"imspinner_spinner_dots", l_imspinner_spinner_dots},
    {"imspinner_spinner_ang_no_bg", l_imspinner_spinner_ang_no_bg},
    {"imspinner_spinner_inc_dots", l_imspinner_spinner_inc_dots},
    {"imspinner_spinner_rotate_segments", l_imspinner_spinner_rotate_segments},
    {"imspinner_spinner_twin_pulsar", l_imspinner_spinner_twin_pulsar},
    {"imspinner_spinner_ang_twin", l_imspinner_spinner_ang_twin},
    {"imspinner_spinner_lemniscate", l_imspinner_spinner_lemniscate},
    {"imspinner_spinner_clock", l_imspinner_spinner_clock},
    {"imspinner_spinner_pulsar", l_imspinner_spinner_pulsar},
    {"imspinner_spinner_bounce_dots", l_imspinner_spinner_bounce_dots},
    {"imspinner_spinner_fade_bars", l_imspinner_spinner_fade_bars},
    {"imspinner_spinner_inc_scale_dots", l_imspinner_spinner_inc_scale_dots},
    {"imspinner_spinner_rotate_gear", l_imspinner_spinner_rotate_gear},
    {"imspinner_spinner_atom", l_imspinner_spinner_atom},
    {"imspinner_spinner_rotated_atom", l_imspinner_spinner_rotated_atom},
    {"imspinner_spinner_bar_chart_sine", l_imspinner_spinner_bar_chart_sine},
    {"imspinner_spinner_fluid", l_imspinner_spinner_fluid},
    {"imspinner_spinner_dna_dots", l_imspinner_spinner_dna_dots},
    {"imspinner_spinner_bounce_ball", l_imspinner_spinner_bounce_ball},
    {"imspinner_spinner_ring_watermarks", l_imspinner_spinner_ring_watermarks},
    {"imspinner_spinner_rotate_wheel", l_imspinner_spinner_rotate_wheel},
    {"imspinner_spinner_points_arc_bounce", l_imspinner_spinner_points_arc_bounce},
    {"imspinner_spinner_herbert_balls_3d", l_imspinner_spinner_herbert_balls_3d},
    {"imspinner_spinner_rotate_segments_pulsar", l_imspinner_spinner_rotate_segments_pulsar},
    {"knob", l_knob},
    {"toggle", l_toggle},
    {"text_link", l_text_link},
    {"text_link_open_url", l_text_link_open_url},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"clipboard_set_text", l_clipboard_set_text},
    {"clipboard_get_text_64k", l_clipboard_get_text_64k},
    {"show_demo", l_show_test_window},
    {"input_text256", l_input_text256},
    {"input_text256_v2", l_input_text256_v2},
    {"gizmo_recompose_matrix_from_components", l_gizmo_recompose_matrix_from_components},
    {"gizmo_set_draw_list", l_gizmo_set_draw_list},
    {"input_1f", l_input_1f},
    {"input_1f_v2", l_input_1f_v2},
    {"input_2f", l_input_2f},
    {"input_2f_v2", l_input_2f_v2},
    {"input_3f", l_input_3f},
    {"input_3f_v2", l_input_3f_v2},
    {"input_4f", l_input_4f},
    {"input_4f_v2", l_input_4f_v2},
    {"add_dummy", l_dummy},
    {nullptr, nullptr},
};

}  // namespace

// Hands the whole table over in one call and returns its bool. L and prefix are passed on
// untouched, and "imgui" is the name that sets this library apart from the font one, which
// registers in the same way.
bool luaopen_td_imgui(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "imgui", entries);
}
