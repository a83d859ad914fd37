// The built-in default demo: for now its window alone, with the requested size; the demo's GPU
// program and scripts come with the built-in demo texts.

#include <string>

#include "scripting/scene_xml.h"

namespace tdn {

bool scene_xml_default_demo(Kernel* kernel, Scene3d* scene, i32 width, i32 height) {
    const std::string text = "<tordane>\n<window name=\"main_window3d\" title=\"scene::default\" width=\"" +
                             std::to_string(width) + "\" height=\"" + std::to_string(height) +
                             "\" gl_version_major=\"2\" gl_version_minor=\"1\" />\n</tordane>\n";
    return scene_xml_parse(kernel, text.c_str(), text.size(), scene, width, height);
}

}  // namespace tdn
