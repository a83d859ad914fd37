// The gpu_program, texture and script elements: attributes with their defaults, keywords, the
// raw data children and the hexadecimal raw data of textures.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scene_xml_test_support.h"
#include "tdn/script.h"

namespace {

using scene_test::SceneKernel;
using scene_test::TraceRecorder;
using tdc::LogLevel;
using tdn::GpuProgramRecord;
using tdn::ScriptRecord;
using tdn::TextureRecord;

// Wraps a fragment in the root element, so a case states only what goes inside it. The body is
// inserted as it stands and may hold several sibling elements, as the script name test relies on.
std::string scene(const std::string& body) { return "<tordane>" + body + "</tordane>"; }

// The platform keyword is matched exactly: "windows" or no attribute registers a program, while
// "Windows" with a capital is refused like "linux". The refused element without a name gives no
// warning, so the warning depends on the name attribute as well as on the platform.
TEST(GpuProgramElement, TargetPlatformOtherThanWindowsRegistersNothing) {
    struct Case {
        const char* element;
        std::vector<std::string> warnings;
        size_t programs;
    };
    const Case cases[] = {
        {"<gpu_program name=\"p\" target_platform=\"linux\"/>",
         {"GPU program p can be compiled on linux platform only."},
         0},
        {"<gpu_program name=\"p\" target_platform=\"Windows\"/>",
         {"GPU program p can be compiled on Windows platform only."},
         0},
        {"<gpu_program target_platform=\"linux\"/>", {}, 0},
        {"<gpu_program name=\"p\" target_platform=\"windows\"/>", {}, 1},
        {"<gpu_program name=\"p\"/>", {}, 1},
    };
    // A kernel and a recorder are made for each case, so neither records nor warnings of one case
    // count in the next.
    for (const Case& c : cases) {
        SceneKernel s;
        TraceRecorder traces;
        // A refused element is no parse error: the scene still loads and only the record is left
        // out.
        ASSERT_TRUE(s.parse(scene(c.element))) << c.element;
        // The whole list is compared, so a surplus warning fails the case just as a missing one
        // does.
        EXPECT_EQ(traces.at(LogLevel::warning), c.warnings) << c.element;
        EXPECT_EQ(s.records(tdn::RECORD_KIND_GPU_PROGRAM).size(), c.programs) << c.element;
        // Reached for the two accepted cases only. The one without the attribute shows that the
        // record then holds "windows" rather than an empty string.
        if (c.programs) {
            EXPECT_EQ(s.only<GpuProgramRecord>()->target_platform, "windows");
        }
    }
}

// An element without attributes gives the defaults. A second one then gives values that differ
// from them, so an attribute that is not read shows up as a default left in place.
TEST(GpuProgramElement, AttributesAndTheirDefaults) {
    SceneKernel d;
    ASSERT_TRUE(d.parse(scene("<gpu_program/>")));
    const GpuProgramRecord* p = d.only<GpuProgramRecord>();
    ASSERT_NE(p, nullptr);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The rest
    // of the generated name is left open here.
    EXPECT_EQ(p->name.rfind("node_", 0), 0u);
    EXPECT_EQ(p->layer, 0u);
    EXPECT_TRUE(p->window_name.empty());
    EXPECT_TRUE(p->file_name.empty());
    EXPECT_FALSE(p->absolute_path);
    EXPECT_TRUE(p->zip_file_name.empty());
    for (const auto& st : p->stages) {
        EXPECT_FALSE(st.live_coding);
        EXPECT_FLOAT_EQ(st.live_coding_interval, 0.2f);
        EXPECT_TRUE(st.file_name.empty());
        EXPECT_FALSE(st.absolute_path);
    }

    SceneKernel s;
    ASSERT_TRUE(s.parse(scene(
        "<gpu_program name=\"prog\" layer=\"2\" window=\"w1\" filename=\"all.glsl\" absolute_path=\"1\" "
        "zip_filename=\"data.zip\" livecoding_from_file_update_delay=\"0.5\" "
        "livecoding_update_delay=\"0.75\" filename_vs=\"a.vert\" absolute_path_ps=\"1\" "
        "filename_ts=\"t.task\"/>")));
    p = s.only<GpuProgramRecord>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "prog");
    // The name, and the layer two checks below, are held by both the record and its core node, so
    // both places are checked.
    EXPECT_STREQ(p->core_node()->get_name(), "prog");
    EXPECT_EQ(p->layer, 2u);
    EXPECT_EQ(p->core_node()->get_layer(), 2u);
    EXPECT_EQ(p->window_name, "w1");
    EXPECT_EQ(p->file_name, "all.glsl");
    EXPECT_TRUE(p->absolute_path);
    EXPECT_EQ(p->zip_file_name, "data.zip");
    // Both delay attributes are given, 0.5 in livecoding_from_file_update_delay and 0.75 in
    // livecoding_update_delay. The second decides, and it reaches the interval of every stage.
    for (const auto& st : p->stages) EXPECT_FLOAT_EQ(st.live_coding_interval, 0.75f);
    EXPECT_EQ(p->stages[tdn::GPU_SHADER_TYPE_VERTEX].file_name, "a.vert");
    // A suffixed attribute touches its own stage only. The element also has absolute_path="1" for
    // the whole program, yet the vertex stage stays false below, so that flag is not handed down
    // to the stages.
    EXPECT_TRUE(p->stages[tdn::GPU_SHADER_TYPE_PIXEL].absolute_path);
    EXPECT_FALSE(p->stages[tdn::GPU_SHADER_TYPE_VERTEX].absolute_path);
    EXPECT_EQ(p->stages[tdn::GPU_SHADER_TYPE_TASK].file_name, "t.task");
}

// The unsuffixed attribute sets all the stages and a suffixed one then overrides its own. In the
// last case livecoding="1" turns on all eight, livecoding_from_file_ms="0" turns off the seventh,
// and livecoding_ms="x" is no usable value and leaves that 0 standing.
TEST(GpuProgramElement, LiveCodingOfAllStagesAndOfOneStage) {
    struct Case {
        const char* attributes;
        std::vector<bool> live;  // vs ps gs tcs tes cs ms ts
    };
    // Eight entries, one for each stage. Comparing vectors also compares their sizes, so a change
    // in the number of stages fails these cases until the table is extended.
    const std::vector<bool> all(8, true), none(8, false);
    const Case cases[] = {
        {"", none},
        {"livecoding=\"1\"", all},
        {"livecoding=\"2\"", none},
        {"livecoding=\"1\" livecoding_ps=\"0\"", {true, false, true, true, true, true, true, true}},
        {"livecoding_from_file_cs=\"1\"", {false, false, false, false, false, true, false, false}},
        {"livecoding_from_file_gs=\"1\" livecoding_gs=\"0\"", none},
        {"livecoding=\"1\" livecoding_from_file_ms=\"0\" livecoding_ms=\"x\"",
         {true, true, true, true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        SceneKernel s;
        ASSERT_TRUE(s.parse(scene(std::string("<gpu_program ") + c.attributes + "/>")));
        const GpuProgramRecord* p = s.only<GpuProgramRecord>();
        ASSERT_NE(p, nullptr);
        std::vector<bool> live;
        // The flags are collected in the order of the stages array, so the columns of the table
        // hold only as long as that order does.
        for (const auto& st : p->stages) live.push_back(st.live_coding);
        EXPECT_EQ(live, c.live) << c.attributes;
    }
}

// Each stage source comes from a child with the suffix of the stage, and the child without a
// suffix gives the whole program. A repeated child replaces the earlier text, so "first" is lost,
// and an unknown suffix such as xx is passed over without failing the parse.
TEST(GpuProgramElement, RawDataChildrenSetTheWholeProgramAndStageSources) {
    SceneKernel s;
    ASSERT_TRUE(
        s.parse(scene("<gpu_program><raw_data><![CDATA[whole]]></raw_data>"
                      "<raw_data_vs>first</raw_data_vs><raw_data_vs><![CDATA[ vertex <1> ]]></raw_data_vs>"
                      "<raw_data_ts>task</raw_data_ts><raw_data_xx>ignored</raw_data_xx><raw_data_ps/>"
                      "</gpu_program>")));
    const GpuProgramRecord* p = s.only<GpuProgramRecord>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->source, "whole");
    // The blanks at both ends are part of the expected text, so the source must not be trimmed.
    // CDATA keeps <1> from being read as a tag.
    EXPECT_STREQ(p->get_shader_source(tdn::GPU_SHADER_TYPE_VERTEX), " vertex <1> ");
    EXPECT_STREQ(p->get_shader_source(tdn::GPU_SHADER_TYPE_TASK), "task");
    // The pixel stage has an empty child and the geometry stage has none; both must end up without
    // a source, so an empty child does not count as an empty shader.
    EXPECT_FALSE(p->stages[tdn::GPU_SHADER_TYPE_PIXEL].has_source);
    EXPECT_FALSE(p->stages[tdn::GPU_SHADER_TYPE_GEOMETRY].has_source);
}

TEST(TextureElement, AttributesAndTheirDefaults) {
    SceneKernel d;
    ASSERT_TRUE(d.parse(scene("<texture/>")));
    const TextureRecord* t = d.only<TextureRecord>();
    ASSERT_NE(t, nullptr);
    // The default here is true, the opposite of the gpu_program element, which is why the second
    // half of the test gives "0" to see the attribute at work.
    EXPECT_TRUE(t->absolute_path);
    EXPECT_EQ(t->pixel_format, 1);
    EXPECT_TRUE(t->file_name.empty());
    EXPECT_EQ(t->raw_data, nullptr);
    EXPECT_EQ(t->raw_data_size, 0u);

    SceneKernel s;
    ASSERT_TRUE(s.parse(
        scene("<texture name=\"tex\" layer=\"1\" window=\"w\" filename=\"img.png\" absolute_path=\"0\" "
              "pixel_format=\"0x3\"/>")));
    t = s.only<TextureRecord>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "tex");
    EXPECT_STREQ(t->core_node()->get_name(), "tex");
    EXPECT_EQ(t->layer, 1u);
    EXPECT_EQ(t->window_name, "w");
    EXPECT_EQ(t->file_name, "img.png");
    EXPECT_FALSE(t->absolute_path);
    // The value was written as "0x3", so the hexadecimal prefix has to be understood; a plain
    // decimal reading would stop at the x and give 0.
    EXPECT_EQ(t->pixel_format, 3);
}

// The count attribute fixes the size of the buffer and the text fills it from the front, two
// characters to a byte. Too little text leaves zeros at the end, too much is cut off, and odd
// characters give odd bytes instead of an error.
TEST(TextureElement, RawDataDecodesPairsOfHexDigits) {
    struct Case {
        const char* what;
        std::string raw_data;        // the whole element
        std::vector<tdn::u8> bytes;  // empty: no raw data
    };
    // The bytes for non-digits follow from taking a pair as first * 16 + second, cut to 8 bits,
    // where a character other than 0 to 9 is worth its upper case code minus 55. For "0g" that is
    // 71 - 55 = 16. A carriage return and "1" give (13 - 55) * 16 + 1 = -671, which is 97 in 8
    // bits. C3 A9 gives 140 * 16 + 114 = 2354, which is 50.
    const Case cases[] = {
        {"line feeds skipped", "<raw_data raw_data_size_bytes=\"3\">FF0A\n10</raw_data>", {255, 10, 16}},
        // The XML parser turns a written CR LF into LF; a character reference keeps the CR.
        {"a carriage return is a digit",
         "<raw_data raw_data_size_bytes=\"3\">FF0A&#13;\n10</raw_data>",
         {255, 10, 97}},
        {"a written CR LF is a line feed",
         "<raw_data raw_data_size_bytes=\"3\">FF0A\r\n10</raw_data>",
         {255, 10, 16}},
        {"short text keeps the zero fill", "<raw_data raw_data_size_bytes=\"3\">FF</raw_data>", {255, 0, 0}},
        {"a cut pair is not decoded", "<raw_data raw_data_size_bytes=\"2\">FFA</raw_data>", {255, 0}},
        {"lower case and non-digits", "<raw_data raw_data_size_bytes=\"2\">0gab</raw_data>", {16, 171}},
        {"bytes above 127 are unsigned", "<raw_data raw_data_size_bytes=\"1\">\xC3\xA9</raw_data>", {50}},
        {"decoding stops at the count", "<raw_data raw_data_size_bytes=\"1\">0102</raw_data>", {1}},
        {"a count of 0", "<raw_data raw_data_size_bytes=\"0\">FF</raw_data>", {}},
        {"a negative count", "<raw_data raw_data_size_bytes=\"-4\">FF</raw_data>", {}},
        {"no count", "<raw_data>FF</raw_data>", {}},
        {"no text", "<raw_data raw_data_size_bytes=\"2\"/>", {}},
        {"a later child replaces the data",
         "<raw_data raw_data_size_bytes=\"1\">01</raw_data><raw_data "
         "raw_data_size_bytes=\"2\">0203</raw_data>",
         {2, 3}},
        {"a later child without a count uses the record's",
         "<raw_data raw_data_size_bytes=\"2\">0102</raw_data><raw_data>0A</raw_data>",
         {10, 0}},
        {"a later unusable child keeps the data with its count",
         "<raw_data raw_data_size_bytes=\"2\">0102</raw_data><raw_data raw_data_size_bytes=\"1000\"/>",
         {1, 2}},
    };
    for (const Case& c : cases) {
        SceneKernel s;
        ASSERT_TRUE(s.parse(scene("<texture name=\"t\">" + c.raw_data + "</texture>"))) << c.what;
        const TextureRecord* t = s.only<TextureRecord>();
        ASSERT_NE(t, nullptr);
        // This has to stop the test on a mismatch, because the stored size bounds the read from
        // the buffer further down. It also covers the later child without text: its count of 1000
        // must not replace the 2 that belongs to the data kept.
        ASSERT_EQ(t->raw_data_size, c.bytes.size()) << c.what;
        // Without usable data the pointer must be null as well as the size 0, so the two members
        // agree.
        if (c.bytes.empty()) {
            EXPECT_EQ(t->raw_data, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(t->raw_data, nullptr) << c.what;
        // The bytes are copied into a vector so that a failure prints both sequences. For the
        // later child without a count this shows {10, 0}: the second byte is zero again and not
        // the 2 of the first child.
        EXPECT_EQ(std::vector<tdn::u8>(t->raw_data.get(), t->raw_data.get() + t->raw_data_size), c.bytes)
            << c.what;
    }
}

// Two children, both over the limit, give one warning each, in the order they are written. The
// second count is the largest a signed 32-bit integer can hold, and its text is a single byte, so
// the stated count is judged and not the length of the text.
TEST(TextureElement, RawDataOverTheLimitIsSkippedWithAWarning) {
    // Set before the parse so that it is in force when the children are read. With 4 bytes
    // allowed, the first child is over by just one.
    scene_test::DataSizeLimit limit(4);
    SceneKernel s;
    TraceRecorder traces;
    ASSERT_TRUE(s.parse(
        scene("<texture name=\"big\" filename=\"f.png\"><raw_data raw_data_size_bytes=\"5\">0102030405"
              "</raw_data><raw_data raw_data_size_bytes=\"2147483647\">01</raw_data></texture>")));
    const TextureRecord* t = s.only<TextureRecord>();
    ASSERT_NE(t, nullptr);
    // Neither the pointer nor the size may keep a trace of the refused counts, otherwise a reader
    // of the record would trust a size with no buffer behind it.
    EXPECT_EQ(t->raw_data, nullptr);
    EXPECT_EQ(t->raw_data_size, 0u);
    EXPECT_EQ(t->file_name, "f.png");  // the record stays
    EXPECT_EQ(traces.at(LogLevel::warning),
              (std::vector<std::string>{"XML scene parser - texture big: raw data of 5 bytes is more than "
                                        "the limit of 4 bytes; the raw data "
                                        "is skipped.",
                                        "XML scene parser - texture big: raw data of 2147483647 bytes is "
                                        "more than the limit of 4 bytes; the "
                                        "raw data is skipped."}));
    // The default limit lets the largest count a scene can state through without allocating it:
    // the count is refused before any allocation.
    EXPECT_EQ(tdc::utils::kDefaultDataSizeLimit, 256ull * 1024 * 1024);
}

// One attribute of the script element: a value given to it and what that stores.
struct ScriptCase {
    // Pasted into the script tag as written, so it may hold no attribute, one or several.
    const char* attributes;
    // Reads the one value the case is about and turns it into text, which lets a single table
    // cover modes, flags, floats and strings.
    std::function<std::string(ScriptRecord&)> get;
    // Compared as text. Floats pass through std::to_string on both sides and so agree to six
    // decimals.
    std::string stored;
};

// Flags and enumerators convert to long long on the way in, so a flag reads as "0" or "1" and a
// mode as its number.
std::string n(long long v) { return std::to_string(v); }

// Keywords are matched exactly: "frame" and "FRAME " fall back to the zombie mode and "Wren" to
// Lua, the same values as with no attribute. PYTHON alone means PYTHON_2. A value that does not
// convert, such as livecoding="no" or livecoding_interval="x", leaves what an earlier attribute
// has set. An empty zip_filename is stored as null, not as an empty string.
const ScriptCase kScriptCases[] = {
    {"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); }, n(tdn::SCRIPT_RUN_MODE_ZOMBIE)},
    {"run_mode=\"INIT\"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_INIT)},
    {"run_mode=\"FRAME\"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_FRAME)},
    {"run_mode=\"FRAME2\"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_FRAME2)},
    {"run_mode=\"PREFRAME\"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_PREFRAME)},
    {"run_mode=\"SIZE\"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_SIZE)},
    {"run_mode=\"ZOMBIE\"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_ZOMBIE)},
    {"run_mode=\"DRAG_N_DROP\"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_DRAG_N_DROP)},
    {"run_mode=\"TERMINATE\"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_TERMINATE)},
    {"run_mode=\"TIMER\"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_TIMER)},
    {"run_mode=\"frame\"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_ZOMBIE)},
    {"run_mode=\"FRAME \"", [](ScriptRecord& r) { return n(r.get_script()->run_mode); },
     n(tdn::SCRIPT_RUN_MODE_ZOMBIE)},
    // Live coding: on for FRAME and FRAME2 unless an attribute says otherwise; the last that converts wins.
    {"", [](ScriptRecord& r) { return n(r.get_script()->live_coding); }, "0"},
    {"run_mode=\"INIT\"", [](ScriptRecord& r) { return n(r.get_script()->live_coding); }, "0"},
    {"run_mode=\"FRAME\"", [](ScriptRecord& r) { return n(r.get_script()->live_coding); }, "1"},
    {"run_mode=\"FRAME2\"", [](ScriptRecord& r) { return n(r.get_script()->live_coding); }, "1"},
    {"run_mode=\"FRAME\" livecoding=\"0\"", [](ScriptRecord& r) { return n(r.get_script()->live_coding); },
     "0"},
    {"update_from_file_every_frame=\"1\"", [](ScriptRecord& r) { return n(r.get_script()->live_coding); },
     "1"},
    {"livecoding_from_file=\"1\" livecoding=\"no\"",
     [](ScriptRecord& r) { return n(r.get_script()->live_coding); }, "1"},
    {"update_from_file_every_frame=\"1\" livecoding_from_file=\"0\"",
     [](ScriptRecord& r) { return n(r.get_script()->live_coding); }, "0"},
    {"", [](ScriptRecord& r) { return std::to_string(r.get_script()->live_coding_interval); },
     std::to_string(0.2f)},
    {"livecoding_from_file_update_delay=\"1.5\" livecoding_interval=\"2.5\"",
     [](ScriptRecord& r) { return std::to_string(r.get_script()->live_coding_interval); },
     std::to_string(2.5f)},
    {"livecoding_from_file_update_delay=\"1.5\" livecoding_interval=\"x\"",
     [](ScriptRecord& r) { return std::to_string(r.get_script()->live_coding_interval); },
     std::to_string(1.5f)},
    {"", [](ScriptRecord& r) { return n(r.layer); }, "0"},
    {"layer=\"4\"", [](ScriptRecord& r) { return n(r.layer); }, "4"},
    {"", [](ScriptRecord& r) { return n(r.active); }, "1"},
    {"active=\"0\"", [](ScriptRecord& r) { return n(r.active); }, "0"},
    {"window=\"w3\"",
     [](ScriptRecord& r) { return r.window_name + "|" + r.get_script()->get_window3d_name(); }, "w3|w3"},
    {"", [](ScriptRecord& r) { return n(r.get_language()); }, n(tdn::SCRIPT_LANGUAGE_LUA)},
    {"language=\"PYTHON\"", [](ScriptRecord& r) { return n(r.get_language()); },
     n(tdn::SCRIPT_LANGUAGE_PYTHON_2)},
    {"language=\"PYTHON_2\"", [](ScriptRecord& r) { return n(r.get_language()); },
     n(tdn::SCRIPT_LANGUAGE_PYTHON_2)},
    {"language=\"PYTHON_3\"", [](ScriptRecord& r) { return n(r.get_language()); },
     n(tdn::SCRIPT_LANGUAGE_PYTHON_3)},
    {"language=\"PYTHON_3_7\"", [](ScriptRecord& r) { return n(r.get_language()); },
     n(tdn::SCRIPT_LANGUAGE_PYTHON_3_7)},
    {"language=\"PYTHON_3_8\"", [](ScriptRecord& r) { return n(r.get_language()); },
     n(tdn::SCRIPT_LANGUAGE_PYTHON_3_8)},
    {"language=\"PYTHON_3_9\"", [](ScriptRecord& r) { return n(r.get_language()); },
     n(tdn::SCRIPT_LANGUAGE_PYTHON_3_9)},
    {"language=\"PYTHON_3_10\"", [](ScriptRecord& r) { return n(r.get_language()); },
     n(tdn::SCRIPT_LANGUAGE_PYTHON_3_10)},
    {"language=\"PYTHON_3_11\"", [](ScriptRecord& r) { return n(r.get_language()); },
     n(tdn::SCRIPT_LANGUAGE_PYTHON_3_11)},
    {"language=\"PYTHON_3_12\"", [](ScriptRecord& r) { return n(r.get_language()); },
     n(tdn::SCRIPT_LANGUAGE_PYTHON_3_12)},
    {"language=\"PYTHON_3_13\"", [](ScriptRecord& r) { return n(r.get_language()); },
     n(tdn::SCRIPT_LANGUAGE_PYTHON_3_13)},
    {"language=\"WREN\"", [](ScriptRecord& r) { return n(r.get_language()); }, n(tdn::SCRIPT_LANGUAGE_WREN)},
    {"language=\"Wren\"", [](ScriptRecord& r) { return n(r.get_language()); }, n(tdn::SCRIPT_LANGUAGE_LUA)},
    {"", [](ScriptRecord& r) { return n(r.get_script()->absolute_path); }, "0"},
    {"absolute_path=\"1\"", [](ScriptRecord& r) { return n(r.get_script()->absolute_path); }, "1"},
    {"", [](ScriptRecord& r) { return n(r.get_script()->new_lua_state); }, "0"},
    {"lua_create_new_state=\"1\"", [](ScriptRecord& r) { return n(r.get_script()->new_lua_state); }, "1"},
    {"zip_filename=\"\"", [](ScriptRecord& r) { return n(r.get_script()->get_zip_filename() == nullptr); },
     "1"},
    {"zip_filename=\"::zip::\"",
     [](ScriptRecord& r) { return std::string(r.get_script()->get_zip_filename()); }, "::zip::"},
};

TEST(ScriptElement, EveryAttributeWithItsDefaultAndAGivenValue) {
    for (const ScriptCase& c : kScriptCases) {
        SceneKernel s;
        // raw data so that no file is looked for
        ASSERT_TRUE(
            s.parse(scene(std::string("<script ") + c.attributes + "><raw_data>x = 1</raw_data></script>")));
        ScriptRecord* r = s.only<ScriptRecord>();
        ASSERT_NE(r, nullptr);
        // Several cases share the same attributes, the empty ones above all, so the message alone
        // may not tell which one failed; the two compared values help to find it.
        EXPECT_EQ(c.get(*r), c.stored) << c.attributes;
    }
}

// A missing name is treated differently in the two places: the record gets a generated one, while
// the script itself is left with null. A given name reaches both.
TEST(ScriptElement, NameGoesToTheRecordAndTheScript) {
    SceneKernel s;
    ASSERT_TRUE(s.parse(
        scene("<script><raw_data>a</raw_data></script><script name=\"s\"><raw_data>b</raw_data></script>")));
    // The checks below index this list in the order in which the scripts stand in the scene, so
    // the unnamed one comes first.
    const auto scripts = s.records(tdn::RECORD_KIND_SCRIPT);
    ASSERT_EQ(scripts.size(), 2u);
    // The generated name is the prefix followed by the record's own id.
    EXPECT_EQ(scripts[0]->name, "node_" + std::to_string(scripts[0]->id));
    EXPECT_EQ(scripts[0]->script()->get_name(), nullptr);
    EXPECT_EQ(scripts[1]->name, "s");
    EXPECT_STREQ(scripts[1]->script()->get_name(), "s");
}

// The raw data is stored with "\r\n" in front of it, and a later child replaces the earlier one
// instead of being appended. An empty child counts as none, and then the filename attribute comes
// into play.
TEST(ScriptElement, RawDataIsTheSourceAfterALineEnd) {
    struct Case {
        const char* children;
        const char* source;  // null: none
    };
    const Case cases[] = {
        {"<raw_data>abc</raw_data>", "\r\nabc"},
        {"<raw_data><![CDATA[if a < b then end]]></raw_data>", "\r\nif a < b then end"},
        {"<raw_data>one</raw_data><raw_data>two</raw_data>", "\r\ntwo"},
        {"<raw_data/>", nullptr},
    };
    for (const Case& c : cases) {
        SceneKernel s;
        TraceRecorder traces;
        // Every case names a file that is not there, so any attempt to load it leaves an error in
        // the traces. This is how the test tells whether the raw data or the file was used.
        ASSERT_TRUE(
            s.parse(scene(std::string("<script filename=\"missing.lua\">") + c.children + "</script>")));
        tdn::Script* script = s.only<ScriptRecord>()->get_script();
        if (!c.source) {
            EXPECT_EQ(script->get_source_code(), nullptr) << c.children;
            // Without raw data the file is looked for, and its absence only traced.
            EXPECT_TRUE(traces.has(LogLevel::error, "Lua/Python - loading missing.lua failed")) << c.children;
            continue;
        }
        EXPECT_STREQ(script->get_source_code(), c.source) << c.children;
        // The length includes the added line end but not the terminator: "abc" is stored with a
        // length of 5.
        EXPECT_EQ(script->get_source_code_len(), std::strlen(c.source)) << c.children;
        EXPECT_TRUE(traces.at(LogLevel::error).empty()) << c.children;  // the file was not read
    }
}

}  // namespace
