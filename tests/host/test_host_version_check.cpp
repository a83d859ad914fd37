// The engine's own version check from the host program: the server given by
// --version-check-server, or by the environment, is asked by a demo's INIT script.

#include <fstream>
#include <string>

#include "fixtures/loopback_http_server.h"
#include "host_fixture.h"

namespace {

using namespace host_test;
using namespace loopback_test;

constexpr const char* kCheckDemo = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<tordane>
  <window name="main" title="check" width="64" height="64" />
  <script name="check" run_mode="INIT" language="LUA">
    <raw_data><![CDATA[
local r, a, b, c, d = td_utils.check_tordane_new_version(7)
td_utils.trace(string.format("checked: %d %d.%d.%d.%d", r, a, b, c, d))
]]></raw_data>
  </script>
</tordane>
)";

class HostVersionCheck : public HostTest {
protected:
    std::string write_demo() {
        const fs::path path = dir_ / "check.xml";
        // The temporary stream closes here, so the demo is fully written before the path is
        // returned and the program reads it.
        std::ofstream(path) << kCheckDemo;
        return path.string();
    }
    // As a member it is built anew for each test, before the test body runs, so request counts
    // start from zero.
    LoopbackHttpServer server{[](const std::string&) { return Reply{bytes(http_reply("[9.0.0.0]"))}; }};
};

TEST_F(HostVersionCheck, TheOptionNamesTheServer) {
    // This local hides the fixture's demo() helper for the rest of the test; here the name means
    // the path of the file just written.
    const std::string demo = write_demo();
    const Result r = run({"--renderer", "null", "--frames", "1", "--verbose", "--version-check-server",
                          "127.0.0.1:" + std::to_string(server.port()), demo});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE((r.out + r.err).find("checked: 1 9.0.0.0"), std::string::npos) << r.out << r.err;
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /tordane/ver.php?id=7 HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(server.requests()[0].find("User-Agent: Tordane-"), std::string::npos);
}

TEST_F(HostVersionCheck, TheEnvironmentNamesTheServerAndWithoutOneNothingIsAsked) {
    const std::string demo = write_demo();
    // An assignment in front of the command sets the variable for that one process, so it does not
    // carry over to the second run.
    Result r = shell("cd " + quoted(dir_.string()) + " && TDN_VERSION_CHECK_SERVER=127.0.0.1:" +
                     std::to_string(server.port()) + " " + quoted(TDN_TORDANE) +
                     " --renderer null --frames 1 --verbose " + quoted(demo) + " >out.txt 2>err.txt");
    EXPECT_NE((r.out + r.err).find("checked: 1 9.0.0.0"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(server.requests().size(), 1u);
    // env -u also removes a value the test process itself inherited, which would otherwise name a
    // server.
    r = shell("cd " + quoted(dir_.string()) + " && env -u TDN_VERSION_CHECK_SERVER " + quoted(TDN_TORDANE) +
              " --renderer null --frames 1 --verbose " + quoted(demo) + " >out.txt 2>err.txt");
    // With no server the result code is -1 and the four version numbers are zero.
    EXPECT_NE((r.out + r.err).find("checked: -1 0.0.0.0"), std::string::npos) << r.out << r.err;
    // The count covers both runs: still 1 means the second one added no request.
    EXPECT_EQ(server.requests().size(), 1u);
    const Result help = run({"--help"});
    EXPECT_NE(help.out.find("--version-check-server HOST[:PORT]"), std::string::npos);
}

// The demo's check traces its answer and clears the window red or green, whatever is at its port.
TEST_F(HostVersionCheck, TheDemoTracesItsAnswerAndClearsTheWindow) {
    const std::string file = demo("version_check.xml");
    ASSERT_EQ(std::system(("xmllint --noout " + quoted(file)).c_str()), 0);
    // Unlike the runs of check.xml, this one does not choose the null renderer, as its pixels are
    // read back from the screenshot.
    const Result r = run({"--frames", "3", "--verbose", "--screenshot", "shot.png", file});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the prefix is checked, because the rest depends on what answers at the demo's port.
    EXPECT_NE((r.out + r.err).find("version check: "), std::string::npos) << r.out << r.err;
    const Image img = load_png(dir_ / "shot.png");
    // Stops before the centre pixel of an empty image is read.
    ASSERT_GT(img.width, 0);
    const Rgba centre = img.at(img.width / 2, img.height / 2);
    // The match is exact, without tolerance, and either colour passes.
    EXPECT_TRUE(centre == (Rgba{204, 0, 0, 255}) || centre == (Rgba{0, 204, 0, 255}))
        << centre[0] << " " << centre[1] << " " << centre[2];
}

}  // namespace
