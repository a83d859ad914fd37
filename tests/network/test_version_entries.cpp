// The td_utils entries of the version check: five integers back, the port taken modulo 65536.

#include <string>

#include "app/app_fixture.h"
#include "network_fixture.h"

namespace {

using namespace network_test;

// Calls the version checks from Lua and compares their five return values, joined as "r a.b.c.d",
// with what a local HTTP server replied. The server setting and its environment variable are
// cleared before the engine starts, and the setting is cleared again after it has stopped, so a
// server set by one test does not leak into the next. One test covers the three call forms, one
// the failures, and one the check that takes its server from that setting.
class VersionEntries : public app_test::AppEngineTest {
protected:
    void SetUp() override {
        os::set_loopback_only(true);
        tdn::version_check_server_reset();
        ::unsetenv(tdn::kVersionCheckServerVariable);
        AppEngineTest::SetUp();
    }
    void TearDown() override {
        AppEngineTest::TearDown();
        tdn::version_check_server_reset();
    }
    std::string results(const std::string& call) {
        // Joining nil raises a Lua error and a float would print as 1.0, so a missing or
        // non-integer value cannot match the expected text.
        return eval("local r, a, b, c, d = " + call + " return r..' '..a..'.'..b..'.'..c..'.'..d");
    }
};

TEST_F(VersionEntries, EachFormAnswersTheResultAndTheServersVersion) {
    LoopbackHttpServer server(answering(http_reply("[1.2.3.4]")));
    const std::string port = std::to_string(server.port());
    EXPECT_EQ(results("td_utils.check_for_new_version('127.0.0.1', " + port + ", '/', 'ua', 1, 2, 3, 3, 0)"),
              "1 1.2.3.4");
    EXPECT_EQ(results("td_utils.check_for_new_version_v2('127.0.0.1', " + port +
                      " + 65536, '/', 'ua', 1, 2, 3, 4, 0, 2)"),
              "0 1.2.3.4");
    EXPECT_EQ(results("td_utils.check_for_new_version_v3('127.0.0.1', " + port +
                      ", '/p', 'ua', 1, 'k=v', 1, 0, 0, 0, 0, 2)"),
              "1 1.2.3.4");
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(requests[2].rfind("POST /p HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(requests[2].find("\r\n\r\nk=v"), std::string::npos);
}

TEST_F(VersionEntries, FailuresAnswerMinusOneAndZeros) {
    LoopbackHttpServer server(answering(http_reply("[1.2.3.4]")));
    // Modulo 65536, "65536" becomes 0 and "-1" becomes 65535.
    for (const char* port : {"0", "-1", "65536", "1"})
        EXPECT_EQ(results(std::string("td_utils.check_for_new_version('127.0.0.1', ") + port +
                          ", '/', 'ua', 1, 0, 0, 0, 0)"),
                  "-1 0.0.0.0")
            << port;
    EXPECT_EQ(results("td_utils.check_for_new_version('x', 80, '/', 'ua', 1, 0, 0, 0, 0)"), "-1 0.0.0.0");
    EXPECT_EQ(results("td_utils.check_for_new_version()"), "-1 0.0.0.0");
    EXPECT_EQ(results("td_utils.check_tordane_new_version(7)"), "-1 0.0.0.0");
    EXPECT_EQ(server.connections(), 0u);
}

TEST_F(VersionEntries, TheOwnCheckReachesTheSetServer) {
    // A first number of 255 makes the reply newer than the built-in version without the test
    // having to know that version.
    LoopbackHttpServer server(answering(http_reply("[255.0.0.0]")));
    ASSERT_TRUE(tdn::version_check_server_set("127.0.0.1", server.port()));
    EXPECT_EQ(results("td_utils.check_tordane_new_version(7)"), "1 255.0.0.0");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /tordane/ver.php?id=7 HTTP/1.1\r\n", 0), 0u);
}

}  // namespace
