/*
 * Produces complete XML scene texts with Lua scripts inside: a default scene that greets with the
 * application name and OpenGL details, and an error scene that reports a failed load. The texts
 * are printf formats. For the default scene a variant selects the format, the application name is
 * escaped for Lua, and format_text fills both in with the window size and font. The error scene
 * needs only the font. Nothing is kept between calls, and each result is a new string owned by the
 * caller.
 */
#include "scripting/builtin_demos.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/kernel.h"

namespace tdn {

namespace {

// The scene texts as formats: a window width and height (%d), the font name and the application
// name (%s); "%%" is one percent sign of the scripts. Tabs, carriage returns and trailing blanks
// are part of the texts.
// clang-format off
constexpr char kDefaultDemoTordane[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
    "   <tordane>\r\n"
    "   <window name=\"main_window3d\" title=\"scene::default\" width=\"%d\" height=\"%d\" gl_version_major=\"2\" gl_version_minor=\"1\" />\n"
    "   <gpu_program name=\"color_prog\" >\n"
    "     <raw_data_vs><![CDATA[\t \n"
    " #version 120\n"
    " varying vec4 Vertex_Color;\n"
    " void main()\n"
    " {\n"
    "   gl_Position = gl_Vertex;\t\t\n"
    "   Vertex_Color = gl_Color;\n"
    " }\n"
    "   ]]></raw_data_vs>\n"
    "     <raw_data_ps><![CDATA[\t \n"
    " #version 120\n"
    " varying vec4 Vertex_Color;\n"
    " void main (void)\n"
    " { gl_FragColor = Vertex_Color; }\n"
    "     ]]></raw_data_ps>\n"
    "   </gpu_program>\n"
    "   <script name=\"init_scene\" run_mode=\"INIT\" >\n"
    " \t\t<raw_data><![CDATA[\n"
    "\twinW, winH = tdn_window.getsize(0)\n"
    " default_font = tdn_utils.font_create(\"%s\", 14)\n"
    " camera_ortho = tdn_camera.create_ortho(-1, 1, -1, 1, 1.0, 10.0)\n"
    " tdn_camera.set_viewport(camera_ortho, 0, 0, winW, winH)\n"
    " tdn_camera.set_position(camera_ortho, 0, 0, 4)\n"
    " mesh_quad = tdn_mesh.create_quad(2, 2)\n"
    " tdn_mesh.set_vertex_color(mesh_quad, 0, 0.2, 0.45, 0.65, 1) --bottom-left\n"
    " tdn_mesh.set_vertex_color(mesh_quad, 1, 0.4, 0.4, 0.45, 1) -- top-left\n"
    " tdn_mesh.set_vertex_color(mesh_quad, 2, 0.4, 0.4, 0.45, 1) --top-right\n"
    " tdn_mesh.set_vertex_color(mesh_quad, 3, 0.2, 0.45, 0.65, 1) --bottom-right\n"
    " color_prog = tdn_node.getid(\"color_prog\")\n"
    " tdn_renderer.set_vsync(0)\n"
    " tdn_renderer.set_scissor_state(1)\n"
    " tdn_renderer.set_depth_test_state(0)\n"
    " \t\t]]></raw_data>\n"
    " \t</script>\n"
    " \t<script name=\"update_scene\" run_mode=\"FRAME\" >\n"
    " \t\t<raw_data><![CDATA[\n"
    "\tlocal elapsed_time = tdn_utils.get_elapsed_time()\n"
    " tdn_camera.bind(camera_ortho) \n"
    " tdn_gpu_program.bind(color_prog) \n"
    " tdn_object.render(mesh_quad) \n"
    " tdn_utils.font_set_viewport_info(default_font, 0, 0, winW, winH)  \n"
    " tdn_utils.font_render(default_font, 10, 20, 1.0, 1.0, 1.0, 1.0, \"%s - Demo Coding and Pixel Hacking with GLSL (OpenGL), HLSL (Direct3D 12), Lua and Python\") \n"
    " tdn_utils.font_render(default_font, 10, 60, 0.8, 0.8, 0.8, 1.0, \"OpenGL info:\") \n"
    " tdn_utils.font_render(default_font, 20, 80, 1.0, 0.8, 0.0, 1.0, \"- GL_RENDERER: \" .. tdn_renderer.get_renderer_model()) \n"
    " tdn_utils.font_render(default_font, 20, 100, 1.0, 0.8, 0.0, 1.0, \"- GL_VERSION: \" .. tdn_renderer.get_api_version()) \n"
    " tdn_utils.font_render(default_font, 20, 120, 1.0, 0.8, 0.0, 1.0, \"- GL_SHADING_LANGUAGE_VERSION: \" .. tdn_renderer.get_shading_language_version()) \n"
    " tdn_utils.font_render(default_font, 20, 140, 0.8, 0.7, 0.5, 1.0, string.format(\"- OpenGL extensions: %%d\", tdn_renderer.get_num_opengl_extensions())) \n"
    " local time_str = string.format(\"Elapsed time: %%.3f sec.\", elapsed_time) \n"
    " tdn_utils.font_render(default_font, 10, 180, 0.8, 0.8, 0.8, 1.0, time_str) \n"
    " \t\t]]></raw_data>\n"
    " \t</script>\n"
    " \t<script name=\"resize_scene\" run_mode=\"SIZE\" >\n"
    " \t\t<raw_data><![CDATA[\n"
    "\twinW, winH = tdn_window.getsize(0)\n"
    " tdn_camera.set_viewport(camera_ortho, 0, 0, winW, winH)\n"
    " tdn_utils.font_set_viewport_info(default_font, 0, 0, winW, winH)     ]]></raw_data>\n"
    " \t</script>\n"
    " </tordane>\n";

// Takes the same arguments in the same order as the format above: width, height, font, application
// name. One call fills either of them, so a conversion added, removed or moved here must change
// there too. The doubled percent signs become single ones during formatting, so that Lua's
// string.format receives %d and %.3f. A single one left in a script would make the formatter read
// an argument that was never passed. The scripts of this variant call the td_ modules, where the
// other calls the tdn_ ones.
constexpr char kDefaultDemoZephiro[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
    "   <zephiro>\r\n"
    "   <window name=\"main_window3d\" title=\"scene::default\" width=\"%d\" height=\"%d\" gl_version_major=\"2\" gl_version_minor=\"1\" />\n"
    "   <gpu_program name=\"color_prog\" >\n"
    "     <raw_data_vs><![CDATA[\t \n"
    " #version 120\n"
    " varying vec4 Vertex_Color;\n"
    " void main()\n"
    " {\n"
    "   gl_Position = gl_Vertex;\t\t\n"
    "   Vertex_Color = gl_Color;\n"
    " }\n"
    "   ]]></raw_data_vs>\n"
    "     <raw_data_ps><![CDATA[\t \n"
    " #version 120\n"
    " varying vec4 Vertex_Color;\n"
    " void main (void)\n"
    " { gl_FragColor = Vertex_Color; }\n"
    "     ]]></raw_data_ps>\n"
    "   </gpu_program>\n"
    "   <script name=\"init_scene\" run_mode=\"INIT\" >\n"
    " \t\t<raw_data><![CDATA[\n"
    "\ttd_winW, td_winH = td_window.getsize(0)\n"
    " td_default_font = td_utils.font_create(\"%s\", 14)\n"
    " camera_ortho = td_camera.create_ortho(-1, 1, -1, 1, 1.0, 10.0)\n"
    " td_camera.set_viewport(camera_ortho, 0, 0, td_winW, td_winH)\n"
    " td_camera.set_position(camera_ortho, 0, 0, 4)\n"
    " mesh_quad = td_mesh.create_quad(2, 2)\n"
    " td_mesh.set_vertex_color(mesh_quad, 0,10/255, 10/255, 10/255, 1) --bottom-left\n"
    " td_mesh.set_vertex_color(mesh_quad, 1, 10/255, 10/255, 10/255, 1) -- top-left\n"
    " td_mesh.set_vertex_color(mesh_quad, 2, 50/255, 100/255, 100/255, 1) --top-right\n"
    " td_mesh.set_vertex_color(mesh_quad, 3, 50/255, 100/255, 100/255, 1) --bottom-right\n"
    " color_prog = td_node.getid(\"color_prog\")\n"
    " td_renderer.set_vsync(0)\n"
    " td_renderer.set_scissor_state(0)\n"
    " td_renderer.set_depth_test_state(0)\n"
    " td_frame_counter = 0\n"
    " td_pb_size = 0\n"
    "  td_init_percent = 0\n"
    "  \t\t]]></raw_data>\n"
    " \t</script>\n"
    " \t<script name=\"update_scene\" run_mode=\"FRAME\" >\n"
    " \t\t<raw_data><![CDATA[\n"
    "\tlocal elapsed_time = td_utils.get_elapsed_time()\n"
    " td_camera.bind(camera_ortho) \n"
    " td_gpu_program.bind(color_prog) \n"
    " td_object.render(mesh_quad) \n"
    " td_utils.font_set_viewport_info(td_default_font, 0, 0, td_winW, td_winH)  \n"
    " td_utils.font_render(td_default_font, 10, 20, 1.0, 1.0, 1.0, 1.0, \"%s - Pixel Hacking with GLSL, Lua and Python\") \n"
    " -- td_utils.font_render(td_default_font, 10, 40, 0.9, 0.9, 0.5, 1.0, \"Please load a scene...\") \n"
    " td_utils.font_render(td_default_font, 10, 60, 0.8, 0.8, 0.8, 1.0, \"OpenGL info:\") \n"
    " local renderer_model = td_renderer.get_renderer_model() \n"
    " td_utils.font_render(td_default_font, 20, 80, 1.0, 0.8, 0.0, 1.0, \"- GL_RENDERER: \" .. renderer_model) \n"
    " local api_version = td_renderer.get_api_version() \n"
    " td_utils.font_render(td_default_font, 20, 100, 1.0, 0.8, 0.0, 1.0, \"- GL_VERSION: \" .. api_version) \n"
    " local glsl_version = td_renderer.get_shading_language_version() \n"
    " td_utils.font_render(td_default_font, 20, 120, 1.0, 0.8, 0.0, 1.0, \"- GL_SHADING_LANGUAGE_VERSION: \" .. glsl_version) \n"
    " td_utils.font_render(td_default_font, 20, 140, 0.8, 0.7, 0.5, 1.0, string.format(\"- OpenGL extensions: %%d\", td_renderer.get_num_opengl_extensions())) \n"
    " local time_str = string.format(\"Elapsed time: %%.3f sec.\", elapsed_time) \n"
    " td_utils.font_render(td_default_font, 10, 180, 0.8, 0.8, 0.8, 1.0, time_str) \n"
    " \t\t]]></raw_data>\n"
    " \t</script>\n"
    " \t<script name=\"resize_scene\" run_mode=\"SIZE\" >\n"
    " \t\t<raw_data><![CDATA[\n"
    "\ttd_winW, td_winH = td_window.getsize(0)\n"
    " td_camera.set_viewport(camera_ortho, 0, 0, td_winW, td_winH)\n"
    " \t\t]]></raw_data>\n"
    " \t</script>\n"
    " </zephiro>\n";

// The font name is the only argument, and the window size is fixed in the text. The scene has no
// GPU program and no mesh; it clears the window and draws text, so it depends on little beyond the
// font. Its INIT script turns the scissor test on, which is why the FRAME script sets viewport and
// scissor to the window size before clearing. The SIZE script only refreshes the two size
// variables, and the next frame uses them.
constexpr char kErrorDemo[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
    "   <zephiro>\r\n"
    "   <window name=\"win3d01\" title=\"scene::error\" width=\"850\" height=\"300\" gl_version_major=\"2\" gl_version_minor=\"1\" />\n"
    " \t<script name=\"init_scene\" run_mode=\"INIT\" >\n"
    " \t\t<raw_data><![CDATA[\n"
    "\ttd_winW, td_winH = td_window.getsize(0)\n"
    " -- td_winW = 640\n"
    " -- td_winH = 480\n"
    " td_default_font = td_utils.font_create(\"%s\", 14)\n"
    " td_renderer.set_vsync(0)\n"
    " td_renderer.set_scissor_state(1)\n"
    " td_renderer.set_depth_test_state(0)\n"
    " td_frame_counter = 0\n"
    " td_pb_size = 0\n"
    "  td_init_percent = 0\n"
    "  \t\t]]></raw_data>\n"
    " \t</script>\n"
    " \t<script name=\"update_scene\" run_mode=\"FRAME\" >\n"
    " \t\t<raw_data><![CDATA[\n"
    "\ttd_elapsed_time = td_utils.get_elapsed_time()\n"
    " td_renderer.set_viewport_scissor(0, 0, td_winW, td_winH)\n"
    " td_renderer.clear_color_depth_buffers(0.2, 0.1, 0.1, 1.0, 1.0)\n"
    " td_utils.font_set_viewport_info(td_default_font, 0, 0, td_winW, td_winH)\n"
    " td_utils.font_render(td_default_font, 10, 20, 1.0, 0.0, 0.0, 1.0, \"*** LOADING SCENE FAILED *** See the log file for details.\")\n"
    " td_utils.font_render(td_default_font, 40, 80, 0.0, 1.0, 0.0, 1.0, \"OpenGL info:\")\n"
    " local renderer_model = td_renderer.get_renderer_model()\n"
    " td_utils.font_render(td_default_font, 40, 100, 0.8, 0.8, 0.0, 1.0, \"- GL_RENDERER: \" .. renderer_model)\n"
    " local api_version = td_renderer.get_api_version()\n"
    " td_utils.font_render(td_default_font, 40, 120, 0.8, 0.8, 0.0, 1.0, \"- GL_VERSION: \" .. api_version)\n"
    " local glsl_version = td_renderer.get_shading_language_version()\n"
    " td_utils.font_render(td_default_font, 40, 140, 0.8, 0.8, 0.0, 1.0, \"- GL_SHADING_LANGUAGE_VERSION: \" .. glsl_version)\n"
    " local num_extensions = td_renderer.get_num_opengl_extensions()\n"
    " td_utils.font_render(td_default_font, 40, 160, 0.8, 0.8, 0.0, 1.0, \"- OpenGL extensions: \" .. num_extensions)\n"
    " td_utils.font_render(td_default_font, 40, 180, 0.0, 0.5, 0.0, 1.0, \"Elapsed time: \" .. td_elapsed_time)\n"
    " \t\t]]></raw_data>\n"
    " \t</script>\n"
    " \t<script name=\"resize_scene\" run_mode=\"SIZE\" >\n"
    " \t\t<raw_data><![CDATA[\n"
    "\ttd_winW, td_winH = td_window.getsize(0)\n"
    " \t\t]]></raw_data>\n"
    " \t</script>\n"
    " </zephiro>\n";
// clang-format on

std::string format_text(const char* format, ...) TDC_PRINTF(1, 2);

// No length limit: the application name may be of any length.
std::string format_text(const char* format, ...) {
    // Formats in two passes, the first to measure and the second to write. For %d with 850 the
    // first pass returns 3, the string grows to 4 to take the terminating zero, and it is cut back
    // to 3 at the end.
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the second pass needs a list of its own, copied before
    // the first one runs.
    va_copy(again, args);
    // A null buffer of size 0 writes nothing and returns the length the full text would have,
    // without its zero.
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    // An empty result gives 0 and a formatting error a negative number; both return an empty
    // string.
    if (length > 0) {
        out.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        // Drops the zero that vsnprintf wrote, which would otherwise count as a character of the
        // string.
        out.resize(static_cast<size_t>(length));
    }
    // A copied list needs its own va_end, also when the second pass was skipped.
    va_end(again);
    return out;
}

}  // namespace

// Compares only the first 7 characters, so a longer name such as tordane_x64 matches as well. The
// comparison is case-sensitive, so the name must come in lower case: Tordane with a capital would
// select the other variant. Null, shorter and other names also give DEFAULT_DEMO_VARIANT_ZEPHIRO.
DEFAULT_DEMO_VARIANT builtin_demo_variant(const char* app_name_lower) {
    return app_name_lower && std::strncmp(app_name_lower, "tordane", 7) == 0 ? DEFAULT_DEMO_VARIANT_TORDANE
                                                                             : DEFAULT_DEMO_VARIANT_ZEPHIRO;
}

// Makes text fit between double quotes in a Lua script. Bytes that cannot stand there as they are
// become a backslash and their decimal value: a double quote turns into \034, a closing bracket
// into \093 and a line feed into \010. Single quotes are left alone, so the result does not suit a
// literal in single quotes. The characters & and < also stay, because a CDATA section takes them
// literally.
std::string lua_string_literal_escape(const std::string& text) {
    std::string out;
    // A first estimate only; an escaped byte takes four characters instead of one, and the string
    // grows as needed.
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed. Without the cast, byte 0xE9 could be -23 and print as a
        // ten-digit number instead of 233.
        const auto byte = static_cast<unsigned char>(c);
        // Besides what Lua needs escaped, ']' so that the text can never close the CDATA section
        // that holds the script, and every byte outside printable ASCII.
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\' || c == ']') {
            // An escape takes 5 bytes here: the backslash, three digits and the terminating zero.
            char escaped[8];
            // Three digits are needed because Lua reads up to three after the backslash. Byte 10
            // followed by the character 5 becomes \0105, which Lua reads as byte 10 and then 5; a
            // shorter \105 would be the letter i.
            std::snprintf(escaped, sizeof(escaped), "\\%03u", static_cast<unsigned>(byte));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Width and height are written as given, with no range check. The font name goes in unescaped, so
// kBuiltinDemoFont must be text that can stand in a Lua literal in double quotes.
std::string builtin_demo_default_text(DEFAULT_DEMO_VARIANT variant, i32 width, i32 height,
                                      const char* app_name) {
    // A null name counts as empty, and the greeting line then starts with its dash. The name is
    // passed as an argument and not as part of the format, so percent signs in it stay plain
    // characters.
    const std::string name = lua_string_literal_escape(app_name ? app_name : "");
    // Any variant other than DEFAULT_DEMO_VARIANT_TORDANE selects the second format.
    const char* format = variant == DEFAULT_DEMO_VARIANT_TORDANE ? kDefaultDemoTordane : kDefaultDemoZephiro;
    return format_text(format, width, height, kBuiltinDemoFont, name.c_str());
}

// Takes the names from the kernel: the lower-case one selects the variant, and the other is the
// one shown in the scene.
std::string builtin_demo_default_text(Kernel* kernel, i32 width, i32 height) {
    const KernelAppData* app = kernel ? kernel->app_data.get() : nullptr;
    // Without a kernel or its application data the result is an empty string and not a scene, so
    // callers must be ready for that.
    if (!app) return {};
    return builtin_demo_default_text(builtin_demo_variant(app->app_name_lower.c_str()), width, height,
                                     app->app_name.c_str());
}

// Needs neither a kernel nor a name, so the text can be had even when those are not available.
std::string builtin_demo_error_text() { return format_text(kErrorDemo, kBuiltinDemoFont); }

}  // namespace tdn
