// The GPU program record's stage slots and change test, its name tables, and the core library's
// program data and program files.

#include <gtest/gtest.h>

#include <string>

#include "engine/registry_records.h"
#include "tdc/gpu_program.h"
#include "tdc/node.h"

namespace {

using tdn::GpuProgramRecord;
using tdn::u32;

// Stage indices run from 0 to 7. A stage without a text reads as an empty string of length 0, not
// as null, and starts out dirty although it has nothing to compile.
TEST(GpuProgramRecordStages, NewRecordHasEightEmptyStagesAndDefaults) {
    GpuProgramRecord p;
    EXPECT_EQ(p.kind, tdn::RECORD_KIND_GPU_PROGRAM);
    EXPECT_EQ(p.target_platform, "windows");
    EXPECT_FALSE(p.live);
    EXPECT_FALSE(p.compiled);
    EXPECT_TRUE(p.last_error.empty());
    EXPECT_EQ(p.stages.size(), 8u);
    for (u32 s = 0; s < 8; ++s) {
        const tdn::GpuShaderStage& st = p.stages[s];
        EXPECT_STREQ(p.get_shader_source(s), "") << s;
        EXPECT_EQ(p.get_shader_source_length(s), 0u) << s;
        EXPECT_TRUE(st.file_name.empty()) << s;
        EXPECT_FLOAT_EQ(st.live_coding_interval, 0.2f) << s;
        EXPECT_FLOAT_EQ(st.last_reload_time, 0.0f) << s;
        EXPECT_EQ(st.checksum, 0u) << s;
        EXPECT_TRUE(st.changed) << s;
        EXPECT_FALSE(st.live_coding) << s;
    }
}

// Each case offers texts one after another to stage 1 of a fresh record. An offer is compared with
// the one just before it, so going back from "abd" to "abc" counts as a change. The text of
// checksum 0 must count as new as well, although a new stage's checksum is also 0.
TEST(GpuProgramRecordStages, ChangeTestOverTheWholeLength) {
    struct Offer {
        // Held with its length, because the checksum and the change test include zero bytes; the
        // text read back ends at the first one, so "ab\0c" and "ab" read alike but differ.
        std::string bytes;
        bool changed;
        std::string stored;
    };
    struct Case {
        const char* what;
        std::vector<Offer> offers;
    };
    const Case cases[] = {
        {"the same bytes twice", {{"abc", true, "abc"}, {"abc", false, "abc"}}},
        {"a zero byte and what follows count", {{std::string("ab\0c", 4), true, "ab"}, {"ab", true, "ab"}}},
        {"an edit back to an earlier text",
         {{"abc", true, "abc"}, {"abd", true, "abd"}, {"abc", true, "abc"}}},
        {"a text whose checksum is 0",
         {{"\xff\xff\xff", true, "\xff\xff\xff"}, {"\xff\xff\xff", false, "\xff\xff\xff"}}},
    };
    for (const Case& c : cases) {
        GpuProgramRecord p;
        for (const Offer& o : c.offers) {
            // Starts as the opposite of the expected answer, so a call that leaves it unwritten
            // fails the check.
            bool changed = !o.changed;
            const tdn::i32 sum = p.set_shader_source(o.bytes.data(), o.bytes.size(), 1, &changed);
            EXPECT_EQ(sum, static_cast<tdn::i32>(tdn::fletcher16(o.bytes.data(), o.bytes.size()))) << c.what;
            EXPECT_EQ(changed, o.changed) << c.what;
            EXPECT_EQ(p.stages[1].changed, o.changed) << c.what;  // the dirty flag follows
            EXPECT_EQ(p.get_shader_source(1), o.stored) << c.what;
            EXPECT_EQ(p.stages[1].checksum, static_cast<u32>(sum)) << c.what;
        }
    }
    // "abc" is the checksum's known value; three bytes of 255 sum to 0 both ways.
    EXPECT_EQ(tdn::fletcher16("abc", 3), 0x4C27);
    EXPECT_EQ(tdn::fletcher16("\xff\xff\xff", 3), 0);
}

TEST(GpuProgramRecordStages, RefusedOffersAndStagesOutOfRangeChangeNothing) {
    GpuProgramRecord p;
    p.set_shader_source("abc", 3, 2);
    p.clear_shader_dirty(2);
    bool changed = true;
    EXPECT_EQ(p.set_shader_source(nullptr, 3, 2, &changed), 0);
    EXPECT_FALSE(changed);
    EXPECT_EQ(p.set_shader_source("xyz", 0, 2, &changed), 0);
    EXPECT_FALSE(p.stages[2].changed);  // the dirty flag stays cleared
    EXPECT_STREQ(p.get_shader_source(2), "abc");

    EXPECT_TRUE(p.set_shader_file("kept.frag", true, 2));
    // A refused name leaves the path flag alone too: it stays true although false is passed here.
    EXPECT_FALSE(p.set_shader_file("", false, 2));
    EXPECT_FALSE(p.set_shader_file(nullptr, false, 2));
    EXPECT_EQ(p.stages[2].file_name, "kept.frag");
    EXPECT_TRUE(p.stages[2].absolute_path);

    EXPECT_EQ(p.get_shader_source(8), nullptr);
    EXPECT_EQ(p.get_shader_source_length(8), 0u);
    EXPECT_EQ(tdn::gpu_shader_stage_name(8), nullptr);
    // The result tells that the name was acceptable, not that it was stored; stage 8 has no slot
    // to store it in.
    EXPECT_TRUE(p.set_shader_file("ignored.glsl", false, 8));
    p.clear_shader_dirty(8);
}

// The tables differ only for stages 3 and 4. An unknown keyword gives 0, the same as "vertex", so
// a caller cannot tell the two apart by the result.
TEST(GpuProgramRecordStages, NamesAndUpdateKeywordsAreTwoTables) {
    struct Row {
        u32 stage;
        const char* name;
        const char* keyword;
    };
    const Row rows[] = {
        {0, "vertex", "vertex"},
        {1, "pixel", "pixel"},
        {2, "geometry", "geometry"},
        {3, "tessellation control", "tess_control"},
        {4, "tessellation evaluation", "tess_eval"},
        {5, "compute", "compute"},
        {6, "mesh", "mesh"},
        {7, "task", "task"},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(tdn::gpu_shader_stage_name(r.stage), r.name);
        EXPECT_EQ(tdn::gpu_shader_stage_from_keyword(r.keyword), r.stage) << r.keyword;
    }
    // A message name is not a keyword, and keywords compare exactly: all of these mean stage 0.
    for (const char* other : {"tessellation control", "Pixel", "pixel ", "", "fragment"})
        EXPECT_EQ(tdn::gpu_shader_stage_from_keyword(other), 0u) << other;
    EXPECT_EQ(tdn::gpu_shader_stage_from_keyword(nullptr), 0u);
}

TEST(GpuProgramRecordStages, InitRestoresFlagsAndKeepsTexts) {
    GpuProgramRecord p;
    p.set_shader_source("abc", 3, 4);
    p.set_shader_file("a.tes", true, 4);
    p.stages[4].live_coding = true;
    p.stages[4].live_coding_interval = 1.5f;
    p.stages[4].last_reload_time = 3.0f;
    p.live = true;
    // Lowered first, so that the raised flag after init() comes from init() itself.
    p.clear_shader_dirty(4);
    EXPECT_TRUE(p.init());
    EXPECT_FALSE(p.live);
    EXPECT_FALSE(p.stages[4].live_coding);
    EXPECT_FALSE(p.stages[4].absolute_path);
    EXPECT_FLOAT_EQ(p.stages[4].live_coding_interval, 0.2f);
    EXPECT_FLOAT_EQ(p.stages[4].last_reload_time, 0.0f);
    // The checksum goes back to 0 while the text stays, so after init() it no longer describes the
    // stored text.
    EXPECT_EQ(p.stages[4].checksum, 0u);
    EXPECT_TRUE(p.stages[4].changed);
    EXPECT_STREQ(p.get_shader_source(4), "abc");
    EXPECT_EQ(p.stages[4].file_name, "a.tes");
}

TEST(GpuProgramData, StageTextsAndLogs) {
    tdc::GpuProgram program;
    tdc::GpuProgramData* data = program.get_data();
    ASSERT_NE(data, nullptr);
    // The check takes the id along with the address, so the right address with another id is not
    // live.
    EXPECT_TRUE(tdc::gpu_program_data_is_live(data, data->get_id()));
    EXPECT_FALSE(tdc::gpu_program_data_is_live(data, data->get_id() + 1));

    // The 19 bytes are 14 of code, the zero byte and 4 of "junk"; the text read back ends at the
    // zero byte.
    data->set_shader_source(1, "void main() {}\0junk", 19);
    EXPECT_STREQ(program.get_shader_source_code(1), "void main() {}");
    // Length 1 covers just the terminating zero. The text set before is dropped, and the getter
    // gives null.
    data->set_shader_source(1, "", 1);  // an empty text is no text
    EXPECT_EQ(program.get_shader_source_code(1), nullptr);
    EXPECT_EQ(program.get_shader_source_code(9), nullptr);

    EXPECT_EQ(data->get_shader_info_log(0), nullptr);
    data->set_shader_info_log(0, "", 0);
    EXPECT_STREQ(data->get_shader_info_log(0), "");  // an empty log is a log
    // The length is only an upper limit: the log has 10 characters, so reading it has to end at
    // its zero byte, long before 4095.
    data->set_shader_info_log(0, "0:1: error", 4095);
    EXPECT_STREQ(data->get_shader_info_log(0), "0:1: error");
    data->clear_shader_info_logs();
    EXPECT_EQ(data->get_shader_info_log(0), nullptr);
    data->set_shader_info_log(12, "ignored", 7);
    EXPECT_EQ(data->get_shader_info_log(12), nullptr);
}

TEST(GpuProgramFiles, StageSectionsAreSplitByTheirHeaders) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        std::vector<std::pair<u32, std::string>> stages;  // the stages given, with their texts
    };
    // A header is a line that holds just a bracketed word, with blanks allowed around the
    // brackets. In the second case [tess_eval] gives stage 4 the text X with its own carriage
    // return, and [task] gives stage 7 the Y without a line end. A lone [fragment] is an error,
    // while [ i ], with blanks inside the brackets, is kept as code.
    const Case cases[] = {
        {"two stages after a comment",
         "a comment\n[vertex]\nvoid main() {}\n[pixel]\nline 1\nline 2\n",
         true,
         {{0, "void main() {}\n"}, {1, "line 1\nline 2\n"}}},
        {"blanks and a carriage return around a header, no final line end",
         "  [tess_eval] \r\nX\r\n\t[task]\nY",
         true,
         {{4, "X\r\n"}, {7, "Y"}}},
        {"every keyword",
         "[vertex]\na\n[pixel]\nb\n[geometry]\nc\n[tess_control]\nd\n[tess_eval]\ne\n[compute]\nf\n[mesh]"
         "\ng\n[task]\nh\n",
         true,
         {{0, "a\n"}, {1, "b\n"}, {2, "c\n"}, {3, "d\n"}, {4, "e\n"}, {5, "f\n"}, {6, "g\n"}, {7, "h\n"}}},
        {"brackets inside code are text", "[pixel]\nx = a[i];\n[ i ]\n", true, {{1, "x = a[i];\n[ i ]\n"}}},
        {"no header", "void main() {}\n", false, {}},
        {"an unknown stage", "[vertex]\na\n[fragment]\nb\n", false, {}},
        {"a stage twice", "[pixel]\na\n[pixel]\nb\n", false, {}},
        {"an empty text", "", false, {}},
    };
    for (const Case& c : cases) {
        tdc::GpuProgramStageTexts stages;
        std::string why;
        EXPECT_EQ(tdc::parse_gpu_program_file(c.text.c_str(), c.text.size(), &stages, &why), c.ok) << c.what;
        EXPECT_EQ(why.empty(), c.ok) << c.what << ": " << why;
        if (!c.ok) continue;
        // Marks the stages the case expects, so the last loop can require that the others have no
        // value at all, not just an empty text.
        std::array<bool, 8> given{};
        for (const auto& [stage, text] : c.stages) {
            given[stage] = true;
            ASSERT_TRUE(stages[stage].has_value()) << c.what << " stage " << stage;
            EXPECT_EQ(*stages[stage], text) << c.what << " stage " << stage;
        }
        for (u32 s = 0; s < 8; ++s) {
            if (!given[s]) {
                EXPECT_FALSE(stages[s].has_value()) << c.what << " stage " << s;
            }
        }
    }
}

}  // namespace
