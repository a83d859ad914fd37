#pragma once
// XML scene files: a scene text in memory becomes registry records (windows, GPU programs,
// textures, scripts). The parser never reads files itself and never removes what earlier loads
// registered; the records become live when the host compiles the scene window.

#include "engine/kernel.h"

namespace tinyxml2 {
class XMLElement;
}

namespace tdn {

class Scene3d;
class WindowRecord;
class GpuProgramRecord;
class TextureRecord;
class ScriptRecord;

// Parses one scene text (`size` bytes, or up to the NUL when 0; a null text loads the default
// demo with the default width and height) into the scene holder's registry, the kernel's own when
// none is given. False, with error traces and nothing registered, for a syntax error or a document
// without an element. Never throws.
bool scene_xml_parse(Kernel* kernel, const char* text, u64 size, Scene3d* scene, i32 default_width,
                     i32 default_height);

// The built-in default demo, parsed into the scene holder.
bool scene_xml_default_demo(Kernel* kernel, Scene3d* scene, i32 width, i32 height);

// The four required-version attributes of the root into the kernel, -1 for each that is absent or
// does not convert; false only without a root (or kernel).
bool scene_xml_read_required_version_attrs(Kernel* kernel, const tinyxml2::XMLElement* root);
// For a NUL-terminated text whose root is named exactly as the kernel's root tag: reads its
// required version and answers true; otherwise the kernel's values stay.
bool scene_xml_read_required_version(Kernel* kernel, const char* text);

bool scene_xml_read_window(Kernel* kernel, const tinyxml2::XMLElement* element, WindowRecord* record);
// TinyXML2's query result for gpu_index: 0 read (into `value`), 1 absent, 2 not an unsigned.
int scene_xml_query_gpu_index(const tinyxml2::XMLElement* element, u64* value);

// The element readers. Each creates and registers its record before it reads any attribute.
bool scene_xml_check_target_platform(Kernel* kernel, const tinyxml2::XMLElement* element);
bool scene_xml_parse_gpu_program(Kernel* kernel, const tinyxml2::XMLElement* element, Scene3d* scene);
bool scene_xml_read_gpu_program_attributes(const tinyxml2::XMLElement* element, GpuProgramRecord* record);
bool scene_xml_parse_texture(Kernel* kernel, const tinyxml2::XMLElement* element, Scene3d* scene);
bool scene_xml_read_texture_attributes(const tinyxml2::XMLElement* element, TextureRecord* record);
// Decodes the hexadecimal text of a raw_data element into the record's raw data; false (and the
// record unchanged) when it adds no buffer.
bool scene_xml_read_texture_raw_data(const tinyxml2::XMLElement* element, TextureRecord* record);
bool scene_xml_parse_script(Kernel* kernel, const tinyxml2::XMLElement* element, Scene3d* scene);
bool scene_xml_read_script_attributes(const tinyxml2::XMLElement* element, ScriptRecord* record);
bool scene_xml_read_script_raw_data(const tinyxml2::XMLElement* element, ScriptRecord* record);

}  // namespace tdn
