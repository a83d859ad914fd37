/*
 * Builds registry records from the children of a scene's root element and fills the window records
 * from their attributes. The text becomes a TinyXML2 document first, so a syntax error ends the
 * load before anything is registered. The children are then taken in document order: windows are
 * read here, while the other kinds go to their own readers with the same kernel and scene.
 * Afterwards a window is added if the registry has none, and the scripts are sorted. The outer
 * entry point turns exceptions into a trace and false. The required version can also be read
 * alone, without touching the registry.
 */
#include "scripting/scene_xml.h"

#include <memory>
#include <new>
#include <string>

#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "engine/script_plugins.h"
#include "scripting/scene_xml_values.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Only a null scene falls back to the kernel's registry; a scene that holds no registry gives
// null, and parse then returns false.
SceneRegistry* target_registry(Kernel* kernel, Scene3d* scene) {
    return scene ? scene->registry.get() : kernel_scene_registry(kernel);
}

// The record is the registry's once it is added.
template <class Record>
Record* register_new(SceneRegistry* registry) {
    // The unique_ptr owns the record until the registry accepts it, so a refused one is destroyed
    // on return.
    auto record = std::make_unique<Record>();
    if (!scene_registry_add(registry, record.get())) return nullptr;
    return record.release();
}

// The lock covers only the look at the list and ends with the function, so register_new is called
// afterwards without it.
bool registry_has_window(SceneRegistry* registry) {
    tdc::ThreadLockGuard guard(registry->lock);
    return !registry->list(RECORD_KIND_WINDOW).empty();
}

const char* root_tag(Kernel* kernel) {
    return kernel && kernel->app_data ? kernel->app_data->xml_root_tag.c_str() : "";
}

// Only warns: the extra elements are not read, and the load goes on with the first one. The tag
// printed is the kernel's configured one, which can differ from the name the document's root
// really has.
void warn_extra_top_level_elements(Kernel* kernel) {
    static constexpr const char* kStars = "**********************************************";
    Utils::tracef_warning("%s", kStars);
    Utils::tracef_warning(
        "XML scene parser - the XML has some nodes outside root node <%s>. Check the XML file for extra root "
        "nodes.",
        root_tag(kernel));
    Utils::tracef_warning("%s", kStars);
}

// Looks at direct children only and skips unknown names without a message. A window is registered
// before its attributes are read, so an element without attributes still yields a record with
// default settings.
void read_root_children(Kernel* kernel, const XMLElement& root, Scene3d* scene, SceneRegistry* registry) {
    for (const XMLElement* e = root.FirstChildElement(); e; e = e->NextSiblingElement()) {
        // An element that fails (another platform, unusable raw data) never stops the load.
        if (xml_name_is(*e, "window")) {
            if (WindowRecord* w = register_new<WindowRecord>(registry)) scene_xml_read_window(kernel, e, w);
        } else if (xml_name_is(*e, "gpu_program")) {
            scene_xml_parse_gpu_program(kernel, e, scene);
        } else if (xml_name_is(*e, "texture")) {
            scene_xml_parse_texture(kernel, e, scene);
        } else if (xml_name_is(*e, "script")) {
            scene_xml_parse_script(kernel, e, scene);
        }
    }
}

// A null text goes through scene_xml_default_demo, which calls scene_xml_parse again with a real
// text, so the recursion is one level deep. The default size is used on that path alone.
bool parse(Kernel* kernel, const char* text, u64 size, Scene3d* scene, i32 default_width,
           i32 default_height) {
    if (!text) return scene_xml_default_demo(kernel, scene, default_width, default_height);
    SceneRegistry* registry = target_registry(kernel, scene);
    if (!registry) return false;

    XMLDocument doc;
    // TinyXML2 takes the largest size_t as the request to read up to the NUL, which is what a size
    // of 0 means here.
    doc.Parse(text, size ? static_cast<size_t>(size) : static_cast<size_t>(-1));
    if (doc.Error()) {
        Utils::tracef_error("XML scene parser: the xml code has some syntax errors.");
        Utils::tracef_error("XML error name:%s", doc.ErrorName());
        const char* description = doc.ErrorStr();
        Utils::tracef_error("XML error description:%s", description ? description : "");
        return false;
    }
    // A text that holds only a declaration or comments parses without an error but has no element.
    const XMLElement* root = doc.FirstChildElement();
    if (!root) {
        Utils::tracef_error("XML scene parser - unable to find the XML root element. Loading aborted.");
        return false;
    }
    scene_apply_lib_prefix(kernel);
    // Compares elements only, so a comment after the root does not warn. The root's name is not
    // checked on this path.
    if (doc.LastChildElement() != root) warn_extra_top_level_elements(kernel);
    scene_xml_read_required_version_attrs(kernel, root);
    read_root_children(kernel, *root, scene, registry);
    // Window records of earlier loads count too.
    if (!registry_has_window(registry)) register_new<WindowRecord>(registry);
    // Has to follow read_root_children, since scripts registered later would miss the sort.
    scene_registry_sort_scripts_by_run_mode(registry);
    return true;
}

// Sets the record's layer and its core node's, when it has one.
void set_layer(RegistryRecord& record, u32 layer) {
    record.layer = layer;
    if (tdc::Node* node = record.core_node()) node->set_layer(layer);
}

// Ties an attribute name to a member of WindowSettings, so that one loop per value type reads them
// all and a new attribute needs just a table row.
struct IntAttribute {
    const char* name;
    i32 WindowSettings::*field;
};
struct BoolAttribute {
    const char* name;
    bool WindowSettings::*field;
};
struct TextAttribute {
    const char* name;
    std::string WindowSettings::*field;
    size_t limit;
};
struct RealAttribute {
    const char* name;
    f32 WindowSettings::*field;
};

constexpr size_t kAnyLength = std::string::npos;

// The limits count bytes: a title of 300 bytes keeps its first 255.
constexpr TextAttribute kWindowTexts[] = {
    {"title", &WindowSettings::title, 255},
    {"renderer_options", &WindowSettings::renderer_options, kAnyLength},
    {"msaa", &WindowSettings::msaa, 127},
    {"renderer_type", &WindowSettings::renderer_type, 31},
    {"shared_window", &WindowSettings::shared_window, 255},
    {"vulkan_instance_layers", &WindowSettings::vulkan_instance_layers, kAnyLength},
    {"vulkan_instance_extensions", &WindowSettings::vulkan_instance_extensions, kAnyLength},
    {"vulkan_device_layers", &WindowSettings::vulkan_device_layers, kAnyLength},
    {"vulkan_device_extensions", &WindowSettings::vulkan_device_extensions, kAnyLength},
};

constexpr BoolAttribute kWindowBools[] = {
    {"resizable", &WindowSettings::resizable},
    {"menubar", &WindowSettings::menubar},
    {"build_opengl_extensions_list", &WindowSettings::build_opengl_extensions_list},
    {"display_progress_bar", &WindowSettings::display_progress_bar},
    {"gl_core_profile", &WindowSettings::gl_core_profile},
    {"gl_debug_profile", &WindowSettings::gl_debug_profile},
    {"gl_forward_compatible", &WindowSettings::gl_forward_compatible},
    {"gl_context_no_error", &WindowSettings::gl_context_no_error},
    {"gl_context_robustness", &WindowSettings::gl_context_robustness},
    {"gl_context_release_none", &WindowSettings::gl_context_release_none},
    {"double_buffer", &WindowSettings::double_buffer},
    {"sw_renderer", &WindowSettings::sw_renderer},
    {"fullscreen", &WindowSettings::fullscreen},
    {"update_title_bar", &WindowSettings::update_title_bar},
    {"use_desktop_resolution", &WindowSettings::use_desktop_resolution},
    {"separate_render_thread", &WindowSettings::separate_render_thread},
    {"osx_syphon_enabled", &WindowSettings::osx_syphon_enabled},
    {"vsync", &WindowSettings::vsync},
};

constexpr IntAttribute kWindowInts[] = {
    {"style", &WindowSettings::style},
    {"init_delay", &WindowSettings::init_delay},
    {"gl_version_major", &WindowSettings::gl_version_major},
    {"gl_version_minor", &WindowSettings::gl_version_minor},
    {"x_offset", &WindowSettings::x_offset},
    {"y_offset", &WindowSettings::y_offset},
    {"color_bits", &WindowSettings::color_bits},
    {"depth_bits", &WindowSettings::depth_bits},
    {"rpi_alpha_flag", &WindowSettings::rpi_alpha_flag},
    {"vk_present_mode", &WindowSettings::vk_present_mode},
    {"vk_max_concurrent_frames", &WindowSettings::vk_max_concurrent_frames},
};

constexpr RealAttribute kWindowReals[] = {
    {"alpha", &WindowSettings::alpha},
    {"dpi_scale", &WindowSettings::dpi_scale},
};

// The Python 3.N homes of the window element, N = 7 to 12: the relative form joined to the demo
// directory without a separator, then the absolute form, which wins.
void read_python_homes(Kernel* kernel, const XMLElement& e, WindowSettings& s) {
    const std::string demo_dir = kernel && kernel->app_data ? kernel->app_data->demo_dir : std::string();
    for (int minor = 7; minor <= 12; ++minor) {
        // Slot 0 is Python 3.7 and slot 5 is 3.12, so the loop bounds and the array's size belong
        // together.
        std::string& home = s.python3_homes[static_cast<size_t>(minor - 7)];
        const std::string base = "python3_" + std::to_string(minor) + "_home";
        std::string value;
        // With demo_dir "/demo/" and python3_9_home_rel="py", home becomes "/demo/py";
        // python3_9_home, read next, replaces it only when present.
        if (xml_read_text(e, (base + "_rel").c_str(), value)) home = demo_dir + value;
        xml_read_text(e, base.c_str(), home);
        // A home the settings already held is passed on too, even when the element names neither
        // form.
        if (!home.empty()) set_python_home_dir(kernel, home.c_str(), 3, minor);
    }
}

}  // namespace

// Nothing is rolled back on an exception: records registered before it stay in the registry.
bool scene_xml_parse(Kernel* kernel, const char* text, u64 size, Scene3d* scene, i32 default_width,
                     i32 default_height) {
    try {
        return parse(kernel, text, size, scene, default_width, default_height);
    } catch (const std::bad_alloc&) {
        Utils::tracef_error("XML scene parser - out of memory. Loading aborted.");
    } catch (...) {
        Utils::tracef_error("XML scene parser - unexpected failure. Loading aborted.");
    }
    return false;
}

// All four entries are written each time, so values of an earlier scene do not linger. A root with
// major 1 and minor 5 alone gives 1, 5, -1, -1.
bool scene_xml_read_required_version_attrs(Kernel* kernel, const XMLElement* root) {
    if (!kernel || !root) return false;
    static constexpr const char* kNames[4] = {"required_version_major", "required_version_minor",
                                              "required_version_patch", "required_version_build"};
    for (int i = 0; i < 4; ++i) {
        i32 v = -1;
        if (!xml_read_int(*root, kNames[i], v)) v = -1;
        kernel->required_version[i] = v;
    }
    return true;
}

bool scene_xml_read_required_version(Kernel* kernel, const char* text) {
    if (!kernel || !text) return false;
    try {
        XMLDocument doc;
        if (doc.Parse(text) != tinyxml2::XML_SUCCESS) return false;
        const XMLElement* root = doc.FirstChildElement();
        // Making one side a std::string compares the characters instead of two pointers.
        if (!root || root_tag(kernel) != std::string(root->Name())) return false;
        return scene_xml_read_required_version_attrs(kernel, root);
    } catch (...) {
        return false;
    }
}

int scene_xml_query_gpu_index(const XMLElement* element, u64* value) {
    if (!element) return tinyxml2::XML_NO_ATTRIBUTE;
    // The query writes an unsigned, so it goes through a local before it is widened to u64; a null
    // value pointer asks for the status alone.
    unsigned v = 0;
    const tinyxml2::XMLError result = element->QueryUnsignedAttribute("gpu_index", &v);
    if (result == tinyxml2::XML_SUCCESS && value) *value = v;
    return static_cast<int>(result);
}

bool scene_xml_read_window(Kernel* kernel, const XMLElement* element, WindowRecord* record) {
    if (!element || !record) return false;
    const XMLElement& e = *element;
    WindowSettings& s = record->settings;
    if (const char* name = e.Attribute("name")) record->set_name(name);
    u32 layer = 0;
    if (xml_read_u32(e, "layer", layer)) set_layer(*record, layer);
    for (const TextAttribute& a : kWindowTexts) xml_read_text(e, a.name, s.*a.field, a.limit);
    for (const BoolAttribute& a : kWindowBools) xml_read_bool(e, a.name, s.*a.field);
    for (const IntAttribute& a : kWindowInts) xml_read_int(e, a.name, s.*a.field);
    for (const RealAttribute& a : kWindowReals) xml_read_real(e, a.name, s.*a.field);
    // The window and its second copy of the size are set together.
    if (xml_read_int(e, "width", s.width)) s.width2 = s.width;
    if (xml_read_int(e, "height", s.height)) s.height2 = s.height;
    u64 gpu = 0;
    if (scene_xml_query_gpu_index(element, &gpu) == tinyxml2::XML_SUCCESS) s.gpu_index = gpu;
    // An interval of 0 or below is stored as -1, so "0" and "-5" both give -1 while "16" stays 16.
    // Without the attribute the old value is left alone.
    if (xml_read_int(e, "render_timer_interval", s.render_timer_interval) && s.render_timer_interval <= 0)
        s.render_timer_interval = -1;
    read_python_homes(kernel, e, s);
    return true;
}

}  // namespace tdn
