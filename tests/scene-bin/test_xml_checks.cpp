// XML checks: one message per TinyXML2 error code, the no-root message, and the product test.

#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scripting/xml_checks.h"
#include "tdc/log.h"
#include "tdn/app_engine.h"

namespace {

namespace fs = std::filesystem;

// Pins down how scene XML is accepted, refused and reported, from the message for one error code
// up to the engine's public probes. Most tests walk a table of cases, and a capture object listens
// to the log so that a case can check both the answer and what was traced. Buffers come first,
// then files written by a fixture into its own folder, and last the same kinds of input through
// the engine, including zip entries. The engine must be initialised before its probes can answer
// true, and is cleaned up at the end.
struct Trace {
    tdc::LogLevel level;
    std::string text;
};

// Collects what the log manager reports between construction and destruction, so its scope decides
// which traces a check sees. The listener holds `this`, so the object must stay where it was
// built, and the destructor must unregister it before `lines` goes away.
class TraceCapture {
public:
    TraceCapture() {
        handle_ = tdc::LogMgr::get().add_listener([this](tdc::LogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    ~TraceCapture() { tdc::LogMgr::get().remove_listener(handle_); }
    // The one line traced, or a note of how many there were.
    std::string only() const {
        // With any count but one the result is a note such as "0 traces" or "2 traces", which
        // matches no expected message and shows the count in the failure output.
        return lines.size() == 1 ? lines[0].text : std::to_string(lines.size()) + " traces";
    }
    std::vector<Trace> lines;

private:
    int handle_;
};

// Compares only the tail, so a trace may carry a prefix before the expected message. The length
// test must come first: with a shorter `s` the unsigned subtraction would wrap round.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(XmlChecks, EveryErrorCodeIsNamedAsTheLibraryNamesIt) {
    // Code 0 is the library's success value, so the named errors run from 1 to XML_ERROR_COUNT -
    // 1.
    for (int code = 1; code < tinyxml2::XML_ERROR_COUNT; ++code) {
        const std::string name = tinyxml2::XMLDocument::ErrorIDToName(static_cast<tinyxml2::XMLError>(code));
        EXPECT_EQ(tdn::scene_xml_error_message(code), "XML parser - error: " + name) << code;
    }
    // Fixes the count the next loop relies on. If a library update adds a code, this fails and
    // shows that 19 and 20 may no longer be unknown.
    EXPECT_EQ(tinyxml2::XML_ERROR_COUNT, 19);
    // Covers both edges of the range: 0 is no error, and 19 is the first value past the last code.
    // Negative and far-off codes get the same fallback text.
    for (int code : {0, 19, 20, -1, 1000})
        EXPECT_STREQ(tdn::scene_xml_error_message(code), "XML parser - unknown error.") << code;
}

TEST(XmlChecks, ValidationTracesTheErrorOfTheText) {
    std::string deep;
    // Nests deeper than the library allows, so parsing stops on depth before the missing end tags
    // can be reported as a mismatch.
    for (int i = 0; i < 600; ++i) deep += "<a>";
    struct Case {
        std::string text;
        const char* message;  // null: valid
    } cases[] = {
        {"<tordane><window/></tordane>", nullptr},
        {"<?xml version=\"1.0\"?>\n<a/><b/>", nullptr},
        {"", "XML parser - error: XML_ERROR_EMPTY_DOCUMENT"},
        {"  \n", "XML parser - error: XML_ERROR_EMPTY_DOCUMENT"},
        {"<tordane>", "XML parser - error: XML_ERROR_MISMATCHED_ELEMENT"},
        {"<a><b></a>", "XML parser - error: XML_ERROR_MISMATCHED_ELEMENT"},
        {"<a b=1/>", "XML parser - error: XML_ERROR_PARSING_ATTRIBUTE"},
        {"<a>x", "XML parser - error: XML_ERROR_PARSING_TEXT"},
        {"<a><![CDATA[x</a>", "XML parser - error: XML_ERROR_PARSING_CDATA"},
        {"<a><!-- x", "XML parser - error: XML_ERROR_PARSING_COMMENT"},
        {"<?xml", "XML parser - error: XML_ERROR_PARSING_DECLARATION"},
        {"<a><!x", "XML parser - error: XML_ERROR_PARSING_UNKNOWN"},
        {"<", "XML parser - error: XML_ERROR_PARSING"},
        {deep, "XML parser - error: XML_ELEMENT_DEPTH_EXCEEDED"},
        {"<?xml version=\"1.0\"?><!-- only a comment -->",
         "XML parser - invalid XML buffer (no root element)."},
    };
    for (const Case& c : cases) {
        // The label is cut to 40 characters because the deeply nested text alone is 600 * 3 = 1800
        // characters long.
        SCOPED_TRACE(c.text.substr(0, 40));
        TraceCapture traces;
        // A null message stands for valid text, so one field gives both the expected answer and
        // the expected trace.
        EXPECT_EQ(tdn::scene_xml_validate_buffer(c.text.data(), c.text.size()), c.message == nullptr);
        if (c.message) {
            // An ASSERT, not an EXPECT, because the next lines index the first trace and must not
            // run when there is none.
            ASSERT_EQ(traces.lines.size(), 1u);
            EXPECT_TRUE(ends_with(traces.lines[0].text, c.message)) << traces.lines[0].text;
            EXPECT_EQ(traces.lines[0].level, tdc::LogLevel::error);
        } else {
            EXPECT_TRUE(traces.lines.empty()) << traces.only();
        }
    }
    // Exactly `size` bytes are parsed.
    const std::string text = "<a/>trailing garbage <";
    // The first 4 bytes are exactly `<a/>`. There is no terminator after them, so a parser that
    // went by the terminator and not the size would meet the stray `<` and fail.
    EXPECT_TRUE(tdn::scene_xml_validate_buffer(text.data(), 4));
    TraceCapture traces;
    // A null buffer is refused silently whatever the size says, while an empty text is traced as
    // an empty document.
    EXPECT_FALSE(tdn::scene_xml_validate_buffer(nullptr, 10));
    EXPECT_TRUE(traces.lines.empty());
}

// Declarations and comments before the root are skipped, and later top-level elements do not
// count: `<zephiro/><other/>` passes but `<other/><tordane/>` does not. The match is
// case-sensitive and on the whole name, and text that fails to parse, such as an unclosed
// `<tordane>`, is refused.
TEST(XmlChecks, ProductRootIsTheFirstElementNamedExactly) {
    struct Case {
        const char* text;
        bool product;
    } cases[] = {
        {"<tordane/>", true},
        {"<zephiro></zephiro>", true},
        {"<?xml version=\"1.0\"?><!-- c --><tordane/>", true},
        {"<zephiro/><other/>", true},
        {"<other/><tordane/>", false},
        {"<Tordane/>", false},
        {"<tordane2/>", false},
        {"<zephir/>", false},
        {"<tordane>", false},
        {"<!-- none -->", false},
    };
    for (const Case& c : cases) {
        TraceCapture traces;
        EXPECT_EQ(tdn::scene_xml_has_product_root(c.text, std::strlen(c.text)), c.product) << c.text;
        // This test stays silent even for broken text, where validating the same `<tordane>`
        // traces a mismatched element.
        EXPECT_TRUE(traces.lines.empty()) << c.text << ": " << traces.only();
    }
    EXPECT_FALSE(tdn::scene_xml_has_product_root(nullptr, 5));
}

class XmlFileChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::path(TDN_TEST_BINARY_DIR) / ("xml_checks_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode keeps the content byte for byte. The stream is a temporary that closes at the
    // end of its statement, so the file is complete before its path is returned.
    std::string file(const std::string& name, const std::string& content) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path dir;
};

TEST_F(XmlFileChecks, FilesAreCheckedWhole) {
    const std::string good = file("good.xml", "<tordane><window/></tordane>");
    const std::string other = file("other.xml", "<scene/>");
    const std::string broken = file("broken.xml", "<tordane>");
    const std::string empty = file("empty.xml", "");
    const std::string missing = (dir / "missing.xml").string();

    // Everything checked under this capture must be silent. It lives on to the end of the test, so
    // its lines are examined before the noisy cases begin.
    TraceCapture quiet;
    EXPECT_TRUE(tdn::scene_xml_validate_file(good.c_str()));
    EXPECT_TRUE(tdn::scene_xml_validate_file(other.c_str()));
    // An empty file is refused without a trace, unlike an empty buffer. The same silence holds for
    // a missing file, an empty or null path, and a folder.
    EXPECT_FALSE(tdn::scene_xml_validate_file(empty.c_str()));
    EXPECT_FALSE(tdn::scene_xml_validate_file(missing.c_str()));
    EXPECT_FALSE(tdn::scene_xml_validate_file(""));
    EXPECT_FALSE(tdn::scene_xml_validate_file(nullptr));
    EXPECT_FALSE(tdn::scene_xml_validate_file(dir.c_str()));
    EXPECT_TRUE(tdn::scene_xml_is_product_file(good.c_str()));
    EXPECT_TRUE(quiet.lines.empty()) << quiet.only();

    {
        // A capture of its own, so that only the trace of the broken file is counted.
        TraceCapture traces;
        EXPECT_FALSE(tdn::scene_xml_validate_file(broken.c_str()));
        EXPECT_TRUE(ends_with(traces.only(), "XML parser - error: XML_ERROR_MISMATCHED_ELEMENT"));
    }
    // Only a file that cannot be opened gets its own message. A wrong root, broken XML and an
    // empty file share one.
    struct Case {
        std::string path;
        std::string trace;
    } cases[] = {
        {missing, "XML scene parser - unable to open the file " + missing + ". Checking XML file aborted."},
        {other, "XML scene parser - " + other + " is not a valid Tordane file. Loading failed."},
        {broken, "XML scene parser - " + broken + " is not a valid Tordane file. Loading failed."},
        {empty, "XML scene parser - " + empty + " is not a valid Tordane file. Loading failed."},
    };
    for (const Case& c : cases) {
        TraceCapture traces;
        EXPECT_FALSE(tdn::scene_xml_is_product_file(c.path.c_str())) << c.path;
        // Exactly one trace means that the parse error of the broken file is not reported beside
        // the product message.
        ASSERT_EQ(traces.lines.size(), 1u) << c.path;
        EXPECT_TRUE(ends_with(traces.lines[0].text, c.trace)) << traces.lines[0].text;
        // Refusal by the product test is a debug trace, while a validation failure is an error.
        EXPECT_EQ(traces.lines[0].level, tdc::LogLevel::debug);
    }
}

}  // namespace

namespace {

// Stream buffer iterators copy raw bytes and skip no whitespace, which an archive needs.
std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The facade's probes, on files, texts in memory and zip entries.
TEST_F(XmlFileChecks, FacadeProbesTellSceneKindsApart) {
    tdn::AppEngine engine;
    const std::string product = "<tordane><window/></tordane>";
    // The explicit length is needed because the literal holds zero bytes: 4 + 4 + 4 + 1 = 13.
    const std::string binary("TDNB\x01\x00\x00\x00\x01\x00\x00\x00x", 13);
    const std::string product_file = file("product.xml", product);
    const std::string other_file = file("other.xml", "<scene/>");
    const std::string broken_file = file("broken.xml", "<zephiro>");
    file("scene.tdnb", binary);
    // One byte shorter than the accepted text, to pin the smallest size from below.
    file("short.tdnb", binary.substr(0, 12));
    const std::string zip = (dir / "demo.zip").string();
    // Running zip inside the folder keeps directory parts out of the entry names. The `&&` makes a
    // failed `cd` fail the whole command.
    ASSERT_EQ(std::system(
                  ("cd '" + dir.string() + "' && zip -q demo.zip product.xml other.xml scene.tdnb short.tdnb")
                      .c_str()),
              0);
    const std::string zip_bytes = read_all(zip);
    // Points into `zip_bytes`, which must stay alive and unchanged while the memory probes run.
    const auto* zip_data = reinterpret_cast<const unsigned char*>(zip_bytes.data());

    // Nothing answers true without a kernel state.
    EXPECT_FALSE(engine.core3d_is_xml_valid(product_file.c_str()));
    EXPECT_FALSE(engine.core3d_is_zip_scene_file(zip.c_str(), "product.xml", true));
    ASSERT_TRUE(engine.init());

    EXPECT_TRUE(engine.core3d_is_xml_valid(product_file.c_str()));
    // Validity asks only for well-formed XML, so a foreign root passes here and fails the scene
    // graph and product probes below.
    EXPECT_TRUE(engine.core3d_is_xml_valid(other_file.c_str()));
    EXPECT_FALSE(engine.core3d_is_xml_valid(broken_file.c_str()));
    EXPECT_TRUE(engine.core3d_is_xml_scene_graph(product_file.c_str()));
    EXPECT_FALSE(engine.core3d_is_xml_scene_graph(other_file.c_str()));
    EXPECT_TRUE(engine.core3d_is_tordane_xml(product_file.c_str()));
    EXPECT_FALSE(engine.core3d_is_tordane_xml(other_file.c_str()));
    EXPECT_FALSE(engine.core3d_is_tordane_xml(broken_file.c_str()));
    EXPECT_FALSE(engine.core3d_is_tordane_xml(nullptr));

    EXPECT_TRUE(engine.core3d_is_xml_valid_from_memory(product.data(), product.size()));
    EXPECT_TRUE(engine.core3d_is_xml_scene_graph_from_memory(product.data(), product.size()));
    EXPECT_TRUE(engine.core3d_is_tordane_xml_from_memory(product.data(), product.size()));
    EXPECT_FALSE(engine.core3d_is_tordane_xml_from_memory("<scene/>", 8));
    EXPECT_FALSE(engine.core3d_is_tordane_xml_from_memory(nullptr, 8));

    const auto* p = reinterpret_cast<const unsigned char*>(product.data());
    const auto* b = reinterpret_cast<const unsigned char*>(binary.data());
    // The `xml` flag chooses which format is looked for and nothing is guessed from the bytes, so
    // good data under the wrong flag is refused.
    struct Memory {
        const unsigned char* bytes;
        u64 size;
        bool xml, expected;
    } memory[] = {
        {p, product.size(), true, true},
        {p, product.size(), false, false},
        {b, 13, false, true},
        {b, 12, false, false},
        {b, 13, true, false},
        {nullptr, 13, false, false},
        {b, 0, false, false},
    };
    for (const Memory& m : memory)
        EXPECT_EQ(engine.core3d_is_scene_file_from_memory(m.bytes, m.size, m.xml), m.expected)
            << m.size << (m.xml ? " xml" : " binary");

    struct Entry {
        const char* name;
        bool xml, expected;
    } entries[] = {
        {"product.xml", true, true},  {"other.xml", true, false},  {"scene.tdnb", false, true},
        {"short.tdnb", false, false}, {"scene.tdnb", true, false}, {"missing.xml", true, false},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(engine.core3d_is_zip_scene_file(zip.c_str(), e.name, e.xml), e.expected) << e.name;
        // The archive in memory must give the same answer as the archive on disk for each entry.
        EXPECT_EQ(engine.core3d_is_zip_scene_file_from_memory(zip_data, zip_bytes.size(), e.name, e.xml),
                  e.expected)
            << e.name;
    }
    // An empty archive path, a null entry name, a null buffer and a zero size are plain refusals.
    EXPECT_FALSE(engine.core3d_is_zip_scene_file("", "product.xml", true));
    EXPECT_FALSE(engine.core3d_is_zip_scene_file(zip.c_str(), nullptr, true));
    EXPECT_FALSE(engine.core3d_is_zip_scene_file_from_memory(nullptr, 10, "product.xml", true));
    EXPECT_FALSE(engine.core3d_is_zip_scene_file_from_memory(zip_data, 0, "product.xml", true));
    engine.cleanup();
}

}  // namespace
