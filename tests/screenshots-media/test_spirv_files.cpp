// SPIR-V files to SMOL-V and back: the landed fixtures byte for byte, the stripped form valid and
// smaller, and the inputs that must be refused with the output left whole.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lua-libs/script_state.h"
#include "tdn/media_utils.h"

namespace {

namespace fs = std::filesystem;

// Opens in binary mode so that no byte is translated. A file that cannot be opened reads as an
// empty string, not as an error, so the tests assert the conversion before they compare its
// output.
std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is destroyed at the end of the statement, which closes the file before a
// later call reads it.
void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The directory is named after the process id, so test processes running side by side do not
// overwrite each other's files. Tests within one process share the name, which works because each
// TearDown removes the directory before the next SetUp makes it again.
class SpirvFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(TDN_TEST_BINARY_DIR) / ("spirv_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of TearDown; the error
        // is ignored.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Returns a temporary, so its c_str() may be used only inside the same full expression, as the
    // calls below do.
    std::string p(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

// The prefix matters: the test of the stripped form picks the validator's target environment from
// a name's first letter.
const char* const kFixtures[] = {"gl_fullscreen_vert", "gl_green_frag",    "gl_reduce_comp", "vk_lit_vert",
                                 "vk_lit_vert_debug",  "vk_textured_frag", "vk_trace_rgen"};

std::string fixture(const char* name) { return std::string(TDN_TEST_SPIRV_DIR) + "/" + name + ".spv"; }

TEST_F(SpirvFiles, TheFixturesGoThereAndBackByteForByte) {
    for (const char* name : kFixtures) {
        // The flag 0 strips nothing, which the byte comparison below depends on. The two output
        // names are reused for every fixture, so from the second round on both conversions must
        // also replace an existing file.
        ASSERT_TRUE(tdn_utils_spirv_to_smolv(fixture(name).c_str(), p("a.smolv").c_str(), 0)) << name;
        EXPECT_LT(fs::file_size(p("a.smolv")), fs::file_size(fixture(name))) << name;
        ASSERT_TRUE(tdn_utils_smolv_to_spirv(p("a.smolv").c_str(), p("a.spv").c_str())) << name;
        EXPECT_EQ(bytes_of(p("a.spv")), bytes_of(fixture(name))) << name;
    }
}

TEST_F(SpirvFiles, TheStrippedFormIsValidAndSmaller) {
    for (const char* name : {"vk_lit_vert_debug", "vk_textured_frag", "gl_reduce_comp"}) {
        ASSERT_TRUE(tdn_utils_spirv_to_smolv(fixture(name).c_str(), p("s.smolv").c_str(), 1)) << name;
        ASSERT_TRUE(tdn_utils_smolv_to_spirv(p("s.smolv").c_str(), p("s.spv").c_str())) << name;
        // Compares the decoded SPIR-V, not the SMOL-V, with the fixture, so the gain measured is
        // that of stripping and not of the encoding.
        EXPECT_LT(fs::file_size(p("s.spv")), fs::file_size(fixture(name))) << name;
        const std::string env = name[0] == 'v' ? "vulkan1.0" : "opengl4.5";
        const std::string command =
            std::string(TDN_SPIRV_VAL) + " --target-env " + env + " '" + p("s.spv") + "'";
        // The command's status is 0 only when the validator accepts the module. The single quotes
        // keep a path with spaces as one shell argument.
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }
}

TEST_F(SpirvFiles, BadInputsAreRefusedAndLeaveTheOutputWhole) {
    const std::string good = fixture("vk_lit_vert");
    ASSERT_TRUE(tdn_utils_spirv_to_smolv(good.c_str(), p("good.smolv").c_str(), 0));
    const std::string smolv = bytes_of(p("good.smolv"));
    write(p("cut.smolv"), smolv.substr(0, smolv.size() / 2));
    // The literal is exactly 32 bytes: 3 escapes, 27 characters of text and 2 more escapes.
    // Whoever edits the text must change the length with it, or the constructor reads beyond the
    // literal.
    write(p("random.smolv"), std::string("\x12\x9f\x33 random bytes of no stream \x01\x02", 32));
    // SPIR-V is a stream of 32-bit words; 401 bytes are 100 words and one byte left over.
    write(p("odd.spv"), bytes_of(good).substr(0, 401));
    write(p("out"), "old");
    fs::create_directories(dir / "a_directory");
    struct Case {
        const char* what;
        bool ok;
    };
    // The calls run while the array is being filled, in the order listed and before the first
    // expectation. Many of them aim at the same file, so one look at its content afterwards covers
    // them all.
    const Case cases[] = {
        {"cut SMOL-V", tdn_utils_smolv_to_spirv(p("cut.smolv").c_str(), p("out").c_str())},
        {"random SMOL-V", tdn_utils_smolv_to_spirv(p("random.smolv").c_str(), p("out").c_str())},
        {"SPIR-V as SMOL-V", tdn_utils_smolv_to_spirv(good.c_str(), p("out").c_str())},
        {"odd length", tdn_utils_spirv_to_smolv(p("odd.spv").c_str(), p("out").c_str(), 0)},
        {"odd length stripped", tdn_utils_spirv_to_smolv(p("odd.spv").c_str(), p("out").c_str(), 1)},
        {"unknown flag", tdn_utils_spirv_to_smolv(good.c_str(), p("out").c_str(), 2)},
        {"high flag", tdn_utils_spirv_to_smolv(good.c_str(), p("out").c_str(), 0x80000001u)},
        {"missing input", tdn_utils_spirv_to_smolv(p("missing.spv").c_str(), p("out").c_str(), 0)},
        {"missing SMOL-V", tdn_utils_smolv_to_spirv(p("missing.smolv").c_str(), p("out").c_str())},
        {"directory input", tdn_utils_spirv_to_smolv(p("a_directory").c_str(), p("out").c_str(), 0)},
        {"null input", tdn_utils_spirv_to_smolv(nullptr, p("out").c_str(), 0)},
        {"null output", tdn_utils_smolv_to_spirv(p("good.smolv").c_str(), nullptr)},
        {"empty output", tdn_utils_smolv_to_spirv(p("good.smolv").c_str(), "")},
        {"directory output", tdn_utils_smolv_to_spirv(p("good.smolv").c_str(), p("a_directory").c_str())},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.ok) << c.what;
    EXPECT_EQ(bytes_of(p("out")), "old");
    EXPECT_TRUE(fs::is_directory(dir / "a_directory"));
}

TEST_F(SpirvFiles, TheScriptEntries) {
    tdn::test::ScriptState s;
    // Each result is weighted by its own power of ten, so the sum tells which call gave what: 1 +
    // 1 * 10 + 0 * 100 + 0 * 1000 is 11. The two zeros come from a nil input and from a number
    // with no output name.
    EXPECT_EQ(s.eval("return td_utils.spirv_to_smolv('" + fixture("vk_lit_vert") + "', '" + p("l.smolv") +
                     "', 1) + td_utils.smolv_to_spirv('" + p("l.smolv") + "', '" + p("l.spv") + "') * 10 + " +
                     "td_utils.spirv_to_smolv(nil, 'x', 0) * 100 + td_utils.smolv_to_spirv(5) * 1000"),
              "11");
    EXPECT_TRUE(fs::exists(p("l.spv")));
}

}  // namespace
