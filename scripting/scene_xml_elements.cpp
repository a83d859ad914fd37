// The gpu_program, texture and script elements of a scene file.

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/hex_digits.h"
#include "engine/node_factories.h"
#include "engine/registry_records.h"
#include "engine/scene3d.h"
#include "engine/scene_registry.h"
#include "scripting/demo_sources.h"
#include "scripting/scene_xml.h"
#include "scripting/scene_xml_values.h"
#include "tdc/zip.h"
#include "tdn/script.h"
#include "tdn/utils.h"

namespace tdn {

namespace {

using tinyxml2::XMLElement;

// The layer is read as an integer and kept as its bits, so "-1" gives 4294967295. Without the
// attribute neither the record nor its node changes.
void read_layer(const XMLElement& e, RegistryRecord& record) {
    u32 layer = 0;
    if (!xml_read_u32(e, "layer", layer)) return;
    record.layer = layer;
    if (tdc::Node* node = record.core_node()) node->set_layer(layer);
}

// The stage suffixes, in stage order.
constexpr const char* kStageSuffixes[kGpuShaderStageCount] = {"vs",  "ps", "gs", "tcs",
                                                              "tes", "cs", "ms", "ts"};

// Called with "raw_data" and "ps" it gives "raw_data_ps". The callers use the temporary's c_str()
// inside the same full expression, which keeps it alive long enough.
std::string suffixed(const char* name, const char* suffix) { return std::string(name) + "_" + suffix; }

// The value is a plain u32 so that one read_keyword serves both enums; the callers cast it back.
struct Keyword {
    const char* text;
    u32 value;
};

constexpr Keyword kRunModes[] = {
    {"INIT", SCRIPT_RUN_MODE_INIT},
    {"FRAME", SCRIPT_RUN_MODE_FRAME},
    {"FRAME2", SCRIPT_RUN_MODE_FRAME2},
    {"PREFRAME", SCRIPT_RUN_MODE_PREFRAME},
    {"SIZE", SCRIPT_RUN_MODE_SIZE},
    {"ZOMBIE", SCRIPT_RUN_MODE_ZOMBIE},
    {"DRAG_N_DROP", SCRIPT_RUN_MODE_DRAG_N_DROP},
    {"TERMINATE", SCRIPT_RUN_MODE_TERMINATE},
    {"TIMER", SCRIPT_RUN_MODE_TIMER},
};

// Row order does not matter, since the comparison includes the final NUL: "PYTHON_3" does not
// match "PYTHON_3_10". PYTHON and PYTHON_2 name the same language.
constexpr Keyword kLanguages[] = {
    {"LUA", SCRIPT_LANGUAGE_LUA},
    {"PYTHON", SCRIPT_LANGUAGE_PYTHON_2},
    {"PYTHON_2", SCRIPT_LANGUAGE_PYTHON_2},
    {"PYTHON_3", SCRIPT_LANGUAGE_PYTHON_3},
    {"PYTHON_3_7", SCRIPT_LANGUAGE_PYTHON_3_7},
    {"PYTHON_3_8", SCRIPT_LANGUAGE_PYTHON_3_8},
    {"PYTHON_3_9", SCRIPT_LANGUAGE_PYTHON_3_9},
    {"PYTHON_3_10", SCRIPT_LANGUAGE_PYTHON_3_10},
    {"PYTHON_3_11", SCRIPT_LANGUAGE_PYTHON_3_11},
    {"PYTHON_3_12", SCRIPT_LANGUAGE_PYTHON_3_12},
    {"PYTHON_3_13", SCRIPT_LANGUAGE_PYTHON_3_13},
    {"WREN", SCRIPT_LANGUAGE_WREN},
};

// The keyword's value; any other text leaves `value` as it was.
template <size_t N>
void read_keyword(const XMLElement& e, const char* name, const Keyword (&table)[N], u32& value) {
    const char* text = e.Attribute(name);
    for (const Keyword& k : table)
        if (xml_keyword_is(text, k.text)) {
            value = k.value;
            return;
        }
}

// One pair of hexadecimal digits per byte; a single line feed is skipped before each digit, and
// every other character counts as a digit (hex_digit_value gives its value, as Utils::to_hex).
void decode_hex(const char* text, u8* bytes, u64 count) {
    // Unsigned characters keep bytes above 127 from turning negative where char is signed.
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    for (u64 i = 0; i < count; ++i) {
        // TinyXML2 has already turned CR LF pairs into a single line feed, so one test per digit
        // covers a wrapped line.
        if (*t == '\n') ++t;
        // Text that ends early, even between the two digits of a pair, leaves the rest of the
        // buffer as the caller made it. With count 4, "4A0F7" writes 74 and 15, and the lone 7 is
        // dropped.
        if (!*t) return;
        const int high = hex_digit_value(*t++);
        if (*t == '\n') ++t;
        if (!*t) return;
        const int low = hex_digit_value(*t++);
        bytes[i] = static_cast<u8>(static_cast<unsigned>(16 * high + low));  // modulo 256
    }
}

}  // namespace

// An element that names no platform passes, as does exactly "windows"; anything else, "Windows"
// included, is refused. The refusal is traced only when the element has a name to print.
bool scene_xml_check_target_platform(Kernel* /*kernel*/, const XMLElement* element) {
    if (!element) return false;
    const char* platform = element->Attribute("target_platform");
    if (!platform || std::strcmp(platform, "windows") == 0) return true;
    if (const char* name = element->Attribute("name"))
        Utils::tracef_warning("GPU program %s can be compiled on %s platform only.", name, platform);
    return false;
}

// The platform test comes before the record is created, so a refused element leaves nothing in the
// registry.
bool scene_xml_parse_gpu_program(Kernel* kernel, const XMLElement* element, Scene3d* scene) {
    if (!element || !scene_xml_check_target_platform(kernel, element)) return false;
    GpuProgramRecord* record = create_gpu_program_record(kernel, scene);
    if (!record) return false;
    // A registered program's stages change under its registry's lock.
    SceneRegistry* registry = scene ? scene->registry.get() : kernel_scene_registry(kernel);
    // Held to the end of the function, so attributes and sources change as one step for other
    // users of this lock.
    tdc::OptionalLockGuard guard(registry ? &registry->lock : nullptr);
    scene_xml_read_gpu_program_attributes(element, record);
    // A child without content is skipped. The plain raw_data text goes to the record's source,
    // where a later one replaces an earlier one; a suffixed one goes to the stage whose index the
    // suffix has, so raw_data_ps is stage 1.
    for (const XMLElement* c = element->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const char* text = xml_raw_data(*c);
        if (!text) continue;
        if (xml_name_is(*c, "raw_data")) {
            record->source = text;
            continue;
        }
        for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage)
            if (xml_name_is(*c, suffixed("raw_data", kStageSuffixes[stage]).c_str()))
                record->set_shader_source(text, std::strlen(text), stage);
    }
    return true;
}

// Live coding is set for the whole program first and per stage afterwards; the other order would
// undo the stage values.
bool scene_xml_read_gpu_program_attributes(const XMLElement* element, GpuProgramRecord* record) {
    if (!element || !record) return false;
    const XMLElement& e = *element;
    if (const char* name = e.Attribute("name")) record->set_name(name);
    read_layer(e, *record);
    xml_read_text(e, "window", record->window_name);
    xml_read_text(e, "filename", record->file_name);
    xml_read_bool(e, "absolute_path", record->absolute_path);
    xml_read_text(e, "zip_filename", record->zip_file_name);
    f32 interval = 0.2f;
    // Both attributes write the same variable, so livecoding_update_delay wins when both are
    // present: 0.5 and then 1.0 give each stage 1.0. The starting 0.2 reaches no stage, because
    // the loop runs only after a successful read.
    const bool from_file = xml_read_real(e, "livecoding_from_file_update_delay", interval);
    const bool delay = xml_read_real(e, "livecoding_update_delay", interval);
    if (from_file || delay)
        for (GpuShaderStage& s : record->stages) s.live_coding_interval = interval;
    i32 live = 0;
    // Only the value 1 turns live coding on here, so "2" turns it off in each stage, whereas the
    // stage attributes below take any non-zero integer as on.
    if (xml_read_int(e, "livecoding", live))
        for (GpuShaderStage& s : record->stages) s.live_coding = live == 1;
    for (u32 stage = 0; stage < kGpuShaderStageCount; ++stage) {
        GpuShaderStage& s = record->stages[stage];
        const char* suffix = kStageSuffixes[stage];
        xml_read_text(e, suffixed("filename", suffix).c_str(), s.file_name);
        xml_read_bool(e, suffixed("absolute_path", suffix).c_str(), s.absolute_path);
        // Starts from the stage's present value, so a stage without its own attribute keeps it. Of
        // the two stage attributes the plain livecoding one is read last and wins.
        bool stage_live = s.live_coding;
        xml_read_bool(e, suffixed("livecoding_from_file", suffix).c_str(), stage_live);
        xml_read_bool(e, suffixed("livecoding", suffix).c_str(), stage_live);
        s.live_coding = stage_live;
    }
    return true;
}

bool scene_xml_parse_texture(Kernel* kernel, const XMLElement* element, Scene3d* scene) {
    if (!element) return false;
    TextureRecord* record = create_texture_record(kernel, scene);
    if (!record) return false;
    scene_xml_read_texture_attributes(element, record);
    // Each usable raw_data element replaces the buffer of the one before, so the last usable one
    // counts. A failure here does not change the result, and the texture stays registered.
    for (const XMLElement* c = element->FirstChildElement("raw_data"); c;
         c = c->NextSiblingElement("raw_data"))
        scene_xml_read_texture_raw_data(c, record);
    return true;
}

bool scene_xml_read_texture_attributes(const XMLElement* element, TextureRecord* record) {
    if (!element || !record) return false;
    const XMLElement& e = *element;
    if (const char* name = e.Attribute("name")) record->set_name(name);
    read_layer(e, *record);
    xml_read_text(e, "window", record->window_name);
    xml_read_text(e, "filename", record->file_name);
    xml_read_bool(e, "absolute_path", record->absolute_path);
    xml_read_int(e, "pixel_format", record->pixel_format);
    return true;
}

bool scene_xml_read_texture_raw_data(const XMLElement* element, TextureRecord* record) {
    if (!element || !record) return false;
    // The byte count and the buffer change together, so that the count never describes a buffer
    // it does not belong to. Without the attribute, the record's count is used again.
    i64 count = static_cast<i64>(record->raw_data_size);
    i32 stated = 0;
    if (xml_read_int(*element, "raw_data_size_bytes", stated)) count = stated;
    const char* text = xml_raw_data(*element);
    if (count <= 0 || !text) return false;
    const u64 limit = tdc::utils::get_data_size_limit();
    // Tested before the allocation, so a huge stated size costs no memory; the cast is exact
    // because count is positive here.
    if (static_cast<u64>(count) > limit) {
        Utils::tracef_warning(
            "XML scene parser - texture %s: raw data of %lld bytes is more than the limit of %llu "
            "bytes; the raw data is skipped.",
            record->name.c_str(), static_cast<long long>(count), static_cast<unsigned long long>(limit));
        return false;
    }
    // The trailing parentheses fill the buffer with zeros: size 4 with text "FF00" gives 255, 0,
    // 0, 0. nothrow turns a lack of memory into a skipped buffer; a bad_alloc would end the whole
    // load in scene_xml_parse.
    std::unique_ptr<u8[]> bytes(new (std::nothrow) u8[static_cast<size_t>(count)]());
    if (!bytes) {
        Utils::tracef_warning(
            "XML scene parser - texture %s: no memory for %lld bytes of raw data; the raw data is "
            "skipped.",
            record->name.c_str(), static_cast<long long>(count));
        return false;
    }
    decode_hex(text, bytes.get(), static_cast<u64>(count));
    record->raw_data = std::move(bytes);
    record->raw_data_size = static_cast<u64>(count);
    return true;
}

// Attributes are read first, so the file name is set before a file may be needed. Inline raw data
// has priority: script_load_source runs only when the script still has no source code.
bool scene_xml_parse_script(Kernel* kernel, const XMLElement* element, Scene3d* scene) {
    if (!element) return false;
    ScriptRecord* record = create_script_record(kernel, scene);
    if (!record) return false;
    scene_xml_read_script_attributes(element, record);
    for (const XMLElement* c = element->FirstChildElement("raw_data"); c;
         c = c->NextSiblingElement("raw_data"))
        scene_xml_read_script_raw_data(c, record);
    // A missing file is traced there and leaves the script without source; the load goes on.
    if (!record->get_script()->source_code) script_load_source(kernel, record);
    return true;
}

bool scene_xml_read_script_attributes(const XMLElement* element, ScriptRecord* record) {
    if (!element || !record) return false;
    const XMLElement& e = *element;
    Script& s = *record->get_script();
    if (const char* name = e.Attribute("name")) {
        record->set_name(name);
        s.set_name(name);
    }
    u32 mode = s.run_mode;
    read_keyword(e, "run_mode", kRunModes, mode);
    s.run_mode = static_cast<SCRIPT_RUN_MODE>(mode);
    // The two frame modes switch live coding on by default. This has to precede the three
    // attributes below, so that livecoding="0" can still switch it off; of those three the last
    // one that converts wins.
    if (s.run_mode == SCRIPT_RUN_MODE_FRAME || s.run_mode == SCRIPT_RUN_MODE_FRAME2) s.live_coding = 1;
    xml_read_bool(e, "update_from_file_every_frame", s.live_coding);
    xml_read_bool(e, "livecoding_from_file", s.live_coding);
    xml_read_bool(e, "livecoding", s.live_coding);
    // livecoding_interval is read second and wins when both are present.
    xml_read_real(e, "livecoding_from_file_update_delay", s.live_coding_interval);
    xml_read_real(e, "livecoding_interval", s.live_coding_interval);
    read_layer(e, *record);
    bool active = record->active;
    if (xml_read_bool(e, "active", active)) record->set_active(active);
    if (const char* window = e.Attribute("window")) {
        record->window_name = window;
        s.set_window3d_name(window);
    }
    u32 language = s.language;
    read_keyword(e, "language", kLanguages, language);
    s.language = static_cast<SCRIPT_LANGUAGE>(language);
    // Both file names are handed over even when the attribute is absent, then as a null pointer,
    // unlike the fields that are simply left alone.
    record->set_filename(e.Attribute("filename"));
    s.set_zip_filename(e.Attribute("zip_filename"));
    xml_read_bool(e, "absolute_path", s.absolute_path);
    xml_read_bool(e, "lua_create_new_state", s.new_lua_state);
    return true;
}

bool scene_xml_read_script_raw_data(const XMLElement* element, ScriptRecord* record) {
    if (!element || !record) return false;
    const char* text = xml_raw_data(*element);
    if (!text) return false;
    // One buffer for the line break and the text; the record then takes its own copy.
    const size_t length = std::strlen(text);
    std::string source;
    source.reserve(length + 2);
    source.append("\r\n", 2).append(text, length);
    record->set_source_code(source.c_str());
    return true;
}

}  // namespace tdn
