// The facade's scene files: loads from files and memory with the default demo, the demo's own zip,
// the binary and ciphered probes, and a demo of an XML file and a Lua script loaded from a
// directory, from a zip file and from a zip in memory.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/engine_state.h"
#include "engine/kernel.h"
#include "scene_xml_test_support.h"
#include "tdn/app_engine.h"
#include "tdn/script.h"

namespace {

namespace fs = std::filesystem;
using scene_test::make_zip;
using scene_test::read_file;
using scene_test::test_dir;
using scene_test::TraceRecorder;
using scene_test::write_file;
using tdc::LogLevel;

// A started engine, stopped and cleaned up when the test ends.
class SceneFacade : public ::testing::Test {
protected:
    // A failed ASSERT returns from SetUp at once; gtest then skips the test body but still runs
    // TearDown, so core3d_stop and cleanup are also called after a start that got only part of the
    // way.
    void SetUp() override {
        ASSERT_TRUE(engine.init());
        ASSERT_TRUE(engine.core3d_start());
        dir = test_dir();
    }
    void TearDown() override {
        engine.core3d_stop();
        engine.cleanup();
    }
    // Dereferences engine_kernel() without a check. That pointer is null until an engine has been
    // initialised, so call this between init and cleanup.
    tdn::Kernel& kernel() { return *tdn::engine_kernel(); }
    // The registry lock is held while the list is taken and released on return. The record
    // pointers are then used without it, which relies on no other thread changing the registry
    // during a test.
    std::vector<tdn::RegistryRecord*> records(tdn::u32 kind) {
        tdn::SceneRegistry& r = *kernel().scene->registry;
        tdc::ThreadLockGuard guard(r.lock);
        return r.list(kind);
    }
    // Null means either no window or more than one, so a test that asserts a non-null result also
    // checks that the load made exactly one window.
    tdn::WindowRecord* window() {
        auto w = records(tdn::RECORD_KIND_WINDOW);
        return w.size() == 1 ? tdn::record_cast<tdn::WindowRecord>(w[0]) : nullptr;
    }

    tdn::AppEngine engine;
    fs::path dir;
};

// A plain TEST, because the fixture's SetUp would create the kernel. The engine here is
// constructed but never initialised, and the null check also depends on earlier tests in the same
// process having cleaned up.
TEST(SceneFacadeWithoutKernel, AnswersFalseOrNullAndStoresNothing) {
    tdn::AppEngine engine;
    ASSERT_EQ(tdn::engine_kernel(), nullptr);
    EXPECT_FALSE(engine.core3d_load_xml_scene_graph(nullptr, 640, 480));
    EXPECT_FALSE(engine.core3d_load_xml_scene_graph_from_memory("<tordane/>", 0, 640, 480));
    engine.core3d_set_main_scene_zip_filename("demo.zip");
    EXPECT_EQ(engine.core3d_get_main_scene_zip_filename(), nullptr);
    // The starting value 5 tells an output that was left alone from one that was set to 0.
    tdn::u64 size = 5;
    EXPECT_EQ(engine.core3d_get_main_scene_zip_buffer(&size), nullptr);
    EXPECT_EQ(size, 5u);
    // The tag is followed by 12 zero bytes, 16 in all, which is within the lengths the binary
    // probe accepts once a kernel exists. The false answer below therefore comes from the missing
    // kernel and not from the data.
    const unsigned char header[16] = {'T', 'D', 'N', 'B'};
    EXPECT_FALSE(engine.core3d_is_binary_scene_buffer(header, sizeof(header)));
}

TEST_F(SceneFacade, NoPathLoadsTheDefaultDemoWithTheGivenSize) {
    // A marker value: with no path there is no directory to derive, so the load must leave this
    // one in place.
    kernel().app_data->demo_dir = "kept/";
    ASSERT_TRUE(engine.core3d_load_xml_scene_graph(nullptr, 640, 480));
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->settings.width, 640);
    EXPECT_EQ(window()->settings.height, 480);
    EXPECT_EQ(kernel().app_data->demo_dir, "kept/");
}

// A file of no bytes counts as a request for the default demo and succeeds, whereas empty text
// given straight to the scene parser is a syntax error. The stored directory ends in a slash, so a
// file name can be appended to it directly.
TEST_F(SceneFacade, AnEmptyFileLoadsTheDefaultDemoAndSetsTheDirectoryAndScenePath) {
    const std::string path = (dir / "empty.xml").string();
    write_file(path, "");
    ASSERT_TRUE(engine.core3d_load_xml_scene_graph(path.c_str(), 320, 200));
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->settings.width, 320);
    EXPECT_EQ(kernel().app_data->demo_dir, dir.string() + "/");
    EXPECT_EQ(kernel().app_data->scene_path, path);
}

TEST_F(SceneFacade, AFileThatDoesNotOpenTracesAndChangesNothing) {
    kernel().app_data->demo_dir = "kept/";
    kernel().app_data->scene_path = "kept.xml";
    TraceRecorder traces;
    // The %s in the file name shows that the path is traced as plain text: used as a format it
    // would not come out unchanged in the exact comparison below.
    const std::string path = (dir / "missing%s.xml").string();
    EXPECT_FALSE(engine.core3d_load_xml_scene_graph(path.c_str(), 8, 6));
    EXPECT_EQ(traces.at(LogLevel::error),
              (std::vector<std::string>{"XML scene parser - unable to open the file " + path +
                                        ". Loading aborted."}));
    EXPECT_EQ(kernel().app_data->demo_dir, "kept/");
    EXPECT_EQ(kernel().app_data->scene_path, "kept.xml");
    // A path that cannot be opened does not fall back to the default demo, so not even a default
    // window is registered.
    EXPECT_TRUE(records(tdn::RECORD_KIND_WINDOW).empty());

    // A folder opens on this system but cannot be read as a file.
    EXPECT_FALSE(engine.core3d_load_xml_scene_graph(dir.string().c_str(), 8, 6));
    EXPECT_TRUE(traces.has(LogLevel::error, "XML scene parser - unable to read the file"));
}

TEST_F(SceneFacade, FromMemoryLeavesTheDirectoryAndScenePath) {
    kernel().app_data->demo_dir = "kept/";
    // The size 38 ends right after the closing root tag (9 + 19 + 10 characters), so the trailing
    // junk lies outside the text. The window's own width of 9 wins over the 1 passed as the
    // default.
    EXPECT_TRUE(engine.core3d_load_xml_scene_graph_from_memory("<tordane><window width=\"9\"/></tordane>junk",
                                                               38, 1, 1));
    EXPECT_EQ(window()->settings.width, 9);
    EXPECT_EQ(kernel().app_data->demo_dir, "kept/");
    EXPECT_TRUE(kernel().app_data->scene_path.empty());
    EXPECT_FALSE(engine.core3d_load_xml_scene_graph_from_memory("<tordane>", 0, 1, 1));
}

// The name is compared as text but the buffer by address: the kernel hands back the caller's own
// pointer. Whoever sets a buffer must keep it alive until it is replaced or cleared with null.
TEST_F(SceneFacade, MainSceneZipNameAndBuffer) {
    engine.core3d_set_main_scene_zip_filename("demo.zip");
    EXPECT_STREQ(engine.core3d_get_main_scene_zip_filename(), "demo.zip");
    engine.core3d_set_main_scene_zip_filename(nullptr);
    EXPECT_EQ(engine.core3d_get_main_scene_zip_filename(), nullptr);

    unsigned char buffer[4] = {1, 2, 3, 4};
    engine.core3d_set_main_scene_zip_buffer(buffer, sizeof(buffer));
    tdn::u64 size = 0;
    EXPECT_EQ(engine.core3d_get_main_scene_zip_buffer(&size), buffer);
    EXPECT_EQ(size, 4u);
    // The size output is optional; a null pointer for it still returns the buffer.
    EXPECT_EQ(engine.core3d_get_main_scene_zip_buffer(nullptr), buffer);
    engine.core3d_set_main_scene_zip_buffer(nullptr, 0);
    EXPECT_EQ(engine.core3d_get_main_scene_zip_buffer(&size), nullptr);
}

TEST_F(SceneFacade, QuitAtFirstErrorUnderBothNames) {
    // The setter and the getter have unrelated names but share one kernel flag. The false value is
    // read back through the getter, the true value from the kernel field itself.
    engine.core3d_abort_compile_at_first_error(false);
    EXPECT_FALSE(engine.get_state_quit_demo_at_first_error());
    engine.core3d_abort_compile_at_first_error(true);
    EXPECT_TRUE(kernel().quit_at_first_error);
}

TEST_F(SceneFacade, BinaryAndCipheredProbesReadTheFirstBytes) {
    struct Case {
        std::string bytes;
        bool binary, ciphered;
    };
    // The length limits are strict. A TDNB file needs more than 12 bytes, so 4 + 8 fails and 4 + 9
    // passes; a TDNZ file needs more than 8, so 4 + 4 fails and 4 + 5 passes. The zero bytes are
    // added as counted strings because a literal would end at its first NUL.
    const Case cases[] = {
        {"TDNB" + std::string(8, '\0'), false, false},  // a header alone
        {"TDNB" + std::string(9, '\0'), true, false},
        {"TDNB" + std::string(100, 'x'), true, false},
        {"TDNX" + std::string(12, '\0'), false, false},
        {"TDNZ" + std::string(4, '\0'), false, false},  // 8 bytes are not read
        {"TDNZ" + std::string(5, '\0'), false, true},
        {"TDN", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / "probe.bin").string();
        // The same path is reused for all the cases, so write_file has to replace the old content:
        // a 104-byte file is followed here by one of 16 bytes.
        write_file(path, c.bytes);
        // The file and buffer probes must agree on the same bytes. Failures print the length,
        // since the content may hold NUL bytes.
        EXPECT_EQ(engine.core3d_is_binary_scene_file(path.c_str()), c.binary) << c.bytes.size();
        EXPECT_EQ(engine.core3d_is_ciphered_scene_file(path.c_str()), c.ciphered) << c.bytes.size();
        const auto* b = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(engine.core3d_is_binary_scene_buffer(b, c.bytes.size()), c.binary) << c.bytes.size();
    }
    // A plausible size must not lead the probe to read through a null pointer.
    EXPECT_FALSE(engine.core3d_is_binary_scene_buffer(nullptr, 20));
    EXPECT_FALSE(engine.core3d_is_binary_scene_file((dir / "none").string().c_str()));
    EXPECT_FALSE(engine.core3d_is_ciphered_scene_file((dir / "none").string().c_str()));
    EXPECT_FALSE(engine.core3d_is_binary_scene_file(nullptr));
    EXPECT_FALSE(engine.core3d_is_ciphered_scene_file(nullptr));
}

TEST(CipheredHeader, CopyAndMoveAssignmentCopyAllEightBytes) {
    tdn::tdn_ciphered_demofile_header a, b, c;
    const unsigned char bytes[8] = {'T', 'D', 'N', 'Z', 1, 2, 3, 4};
    std::memcpy(a.magic, bytes, 4);
    std::memcpy(a.info, bytes + 4, 4);
    b = a;
    c = std::move(a);
    for (const auto* h : {&b, &c}) {
        EXPECT_EQ(std::memcmp(h->magic, bytes, 4), 0);
        EXPECT_EQ(std::memcmp(h->info, bytes + 4, 4), 0);
    }
    // Two arrays of four bytes and no padding, so the struct matches the eight bytes it stands for
    // in a file.
    EXPECT_EQ(sizeof(tdn::tdn_ciphered_demofile_header), 8u);
}

// A demo: a window, a FRAME script read from its file and an INIT script of its own.
constexpr const char* kDemoXml =
    "<?xml version=\"1.0\"?>\n"
    "<tordane>\n"
    "  <window name=\"win\" width=\"320\" height=\"200\" gl_version_major=\"3\" gl_version_minor=\"3\"/>\n"
    "  <script name=\"frame\" run_mode=\"FRAME\" filename=\"frame.lua\" ZIPNAME/>\n"
    "  <script name=\"init\" run_mode=\"INIT\"><raw_data><![CDATA[frames = 0]]></raw_data></script>\n"
    "</tordane>\n";
constexpr const char* kFrameLua = "frames = frames + 1\n";

// ZIPNAME is a placeholder that must be replaced before parsing, because an attribute without a
// value is not valid XML. An empty replacement leaves a script with no zip attribute; 7 is the
// placeholder's length.
std::string demo_xml(const std::string& zip_attribute) {
    std::string xml = kDemoXml;
    xml.replace(xml.find("ZIPNAME"), 7, zip_attribute);
    return xml;
}

// Expects the scripts in document order, frame before init. The ASSERT leaves this helper but not
// the calling test, which carries on after a wrong count.
void expect_demo(const std::vector<tdn::RegistryRecord*>& scripts, bool from_zip,
                 const std::string& frame_file) {
    ASSERT_EQ(scripts.size(), 2u);
    tdn::Script* frame = scripts[0]->script();
    EXPECT_EQ(scripts[0]->name, "frame");
    EXPECT_STREQ(frame->get_source_code(), kFrameLua);
    EXPECT_EQ(frame->live_coding, from_zip ? 0 : 1);  // a zip source cannot be reloaded from disk
    EXPECT_EQ(frame->get_filename(), frame_file);
    // Source taken from raw_data gets a line break in front, while source read from a file is kept
    // exactly as it was.
    EXPECT_STREQ(scripts[1]->script()->get_source_code(), "\r\nframes = 0");
}

TEST_F(SceneFacade, ADemoLoadsFromADirectory) {
    write_file(dir / "demo" / "scene.xml", demo_xml(""));
    write_file(dir / "demo" / "frame.lua", kFrameLua);
    const std::string path = (dir / "demo" / "scene.xml").string();
    ASSERT_TRUE(engine.core3d_load_xml_scene_graph(path.c_str(), 8, 6));
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->name, "win");
    EXPECT_EQ(window()->settings.gl_version_major, 3);
    // The XML says just frame.lua; the full path expected here shows that the name was joined to
    // the directory of the scene file.
    expect_demo(records(tdn::RECORD_KIND_SCRIPT), false, (dir / "demo" / "frame.lua").string());
    tdn::SceneRegistry* r = kernel().scene->registry.get();
    EXPECT_EQ(tdn::scene_registry_run_mode_count(r, tdn::SCRIPT_RUN_MODE_FRAME), 1u);
    EXPECT_EQ(tdn::scene_registry_run_mode_count(r, tdn::SCRIPT_RUN_MODE_INIT), 1u);
}

TEST_F(SceneFacade, ADemoLoadsFromItsZipFileAndFromItsZipInMemory) {
    write_file(dir / "pack" / "scene.xml", demo_xml("zip_filename=\"::zip::\""));
    write_file(dir / "pack" / "frame.lua", kFrameLua);
    // The output name is relative to the packed folder, so ../demo.zip lands beside it and
    // survives the removal of that folder.
    ASSERT_TRUE(make_zip(dir / "pack", "-9", "../demo.zip", "scene.xml frame.lua"));
    fs::remove_all(dir / "pack");  // nothing left on disk but the archive
    const std::string zip_path = (dir / "demo.zip").string();

    // The host reads the scene from the zip file and names the zip as the demo's own.
    tdn::u64 size = 0;
    tdc::u8* xml = tdc::utils::zip_extract_file(zip_path.c_str(), "scene.xml", &size);
    ASSERT_NE(xml, nullptr);
    // Set before the load, because the script's ::zip:: attribute refers to the demo's own archive
    // and is resolved through this name.
    engine.core3d_set_main_scene_zip_filename(zip_path.c_str());
    ASSERT_TRUE(engine.core3d_load_xml_scene_graph_from_memory(reinterpret_cast<char*>(xml), size, 8, 6));
    // The extracted text belongs to the caller and goes back through zip_free. The scripts are
    // checked after that, so they must not depend on it.
    tdc::utils::zip_free(xml);
    expect_demo(records(tdn::RECORD_KIND_SCRIPT), true, "frame.lua");

    // The same demo held in memory: the zip file is gone from the kernel's view.
    engine.core3d_stop();
    // Restarting gives an empty scene. A second load into the old one would add its records to the
    // first, and expect_demo would count four scripts.
    ASSERT_TRUE(engine.core3d_start());
    std::string archive = read_file(zip_path);
    fs::remove(zip_path);
    // The kernel keeps this pointer, so archive must stay alive and unmodified until the buffer is
    // cleared. The zip file has already been deleted, which leaves memory as the one source for
    // frame.lua.
    engine.core3d_set_main_scene_zip_buffer(reinterpret_cast<unsigned char*>(archive.data()), archive.size());
    xml = tdc::utils::zip_extract_file_from_memory(archive.data(), archive.size(), "scene.xml", &size);
    ASSERT_NE(xml, nullptr);
    ASSERT_TRUE(engine.core3d_load_xml_scene_graph_from_memory(reinterpret_cast<char*>(xml), size, 8, 6));
    tdc::utils::zip_free(xml);
    expect_demo(records(tdn::RECORD_KIND_SCRIPT), true, "frame.lua");
    // Cleared while archive still exists: the string dies at the end of this body, before TearDown
    // stops the engine.
    engine.core3d_set_main_scene_zip_buffer(nullptr, 0);
}

}  // namespace
