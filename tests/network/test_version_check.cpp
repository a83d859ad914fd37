// The version check's exported forms against a loopback server: the comparison, the request bytes,
// replies in pieces or never, and input that must connect nowhere.

#include <chrono>
#include <string>

#include "engine/facade_values.h"
#include "network_fixture.h"
#include "tdn/version_check.h"

namespace {

using namespace network_test;

using VersionCheck = NetworkTest;

// Wraps the four numbers so that a version can be written in braces inside a table and passed by
// value. The tests below start a loopback server with a prepared reply, run a check against it and
// compare three things: the answer, the four numbers left in the output, and the requests the
// server saw. The answer is 1 for a newer version on the server, 0 for the same or an older one,
// and -1 when no version was obtained.
struct Version {
    int v[4];
};

// A check of the server's version against `current`; the server's version left in `out`.
int check(const LoopbackHttpServer& server, Version current, int* out, int timeout_s = 2) {
    // Host, path and agent are fixed, so a test varies only the reply, the caller's version and
    // the time limit.
    return tdn_utils_check_for_new_version_func_v2("127.0.0.1", server.port(), "/v", "ua", current.v, out, 0,
                                                   timeout_s, true);
}

TEST_F(VersionCheck, ComparesTheServersVersionComponentByComponent) {
    // The output is given before and after the call, because components missing from the reply
    // keep what the caller put there and still take part in the comparison.
    struct Case {
        const char* what;
        const char* body;
        Version current;
        Version out_before;
        int result;
        Version out_after;
    };
    const Case cases[] = {
        {"newer build", "[1.2.3.4]", {1, 2, 3, 3}, {0, 0, 0, 0}, 1, {1, 2, 3, 4}},
        {"the same", "[1.2.3.4]", {1, 2, 3, 4}, {0, 0, 0, 0}, 0, {1, 2, 3, 4}},
        {"older", "[1.2.3.4]", {2, 0, 0, 0}, {0, 0, 0, 0}, 0, {1, 2, 3, 4}},
        {"two components keep the caller's last two", "[1.2]", {1, 2, 0, 0}, {9, 9, 7, 7}, 1, {1, 2, 7, 7}},
        // Outside 0..255 the components are compared as integers, never packed into 32 bits.
        {"a build above 255", "[1.2.3.300]", {1, 2, 4, 0}, {0, 0, 0, 0}, 0, {1, 2, 3, 300}},
        {"a minor above the caller's", "[1.3.0.0]", {1, 2, 255, 255}, {0, 0, 0, 0}, 1, {1, 3, 0, 0}},
        {"-1 compares below 0", "[-1.0.0.0]", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, {-1, 0, 0, 0}},
        {"0 compares above -1", "[0.0.0.0]", {-1, -1, -1, -1}, {0, 0, 0, 0}, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new server for each case, since the reply is fixed when the server is built.
        LoopbackHttpServer server(answering(http_reply(c.body)));
        int out[4];
        std::copy(c.out_before.v, c.out_before.v + 4, out);
        EXPECT_EQ(check(server, c.current, out), c.result) << c.what;
        EXPECT_EQ(std::vector<int>(out, out + 4), std::vector<int>(c.out_after.v, c.out_after.v + 4))
            << c.what;
    }
}

TEST_F(VersionCheck, ARepliesWithoutBothBracketsGiveMinusOne) {
    // The first body lacks only the opening bracket, the other two have neither. The output must
    // then keep its 5.
    for (const char* body : {"1.2.3.4]", "no version", ""}) {
        LoopbackHttpServer server(answering(http_reply(body)));
        int out[4] = {5, 5, 5, 5};
        EXPECT_EQ(check(server, {{1, 0, 0, 0}}, out), -1) << body;
        EXPECT_EQ(out[0], 5) << body;
    }
}

TEST_F(VersionCheck, BracketsInTheHeaderCount) {
    // The reply is written out whole, with the version in a header line and none in the body. The
    // answer 1 shows that the search covers everything received, headers included.
    LoopbackHttpServer server(answering("HTTP/1.1 200 OK\r\nX-Version: [1.2.3.5]\r\n\r\nno body version"));
    int out[4] = {};
    EXPECT_EQ(check(server, {{1, 2, 3, 4}}, out), 1);
    EXPECT_EQ(out[3], 5);
}

TEST_F(VersionCheck, SendsTheGetAndPostBytesExactly) {
    LoopbackHttpServer server(answering(http_reply("[1.0.0.0]")));
    int current[4] = {1, 0, 0, 0}, out[4] = {};
    // Post is off, so the data argument must leave no mark on the request. The server's version
    // equals the caller's in all four calls, hence the 0 each time.
    EXPECT_EQ(tdn_utils_check_for_new_version_func_v3("127.0.0.1", server.port(), "/ver.php?id=3", "Agent/1",
                                                      false, "ignored", current, out, 0, 2, false),
              0);
    // The data is 9 bytes long, which is the Content-Length expected below, and "%20" must arrive
    // unchanged, neither decoded nor encoded again.
    EXPECT_EQ(tdn_utils_check_for_new_version_func_v3("127.0.0.1", server.port(), "/post", "Agent/2", true,
                                                      "a=1&b=%20", current, out, 0, 2, false),
              0);
    // Post on with empty data sends a GET.
    EXPECT_EQ(tdn_utils_check_for_new_version_func_v3("127.0.0.1", server.port(), "/empty", "Agent/3", true,
                                                      "", current, out, 0, 2, false),
              0);
    // The form without the post arguments must send the same kind of GET.
    EXPECT_EQ(tdn_utils_check_for_new_version_func("127.0.0.1", server.port(), "/v1", "Agent/4", current, out,
                                                   0, 2),
              0);
    const std::vector<std::string> requests = server.requests();
    // Stops the test if a request is missing, because the lines below index the list. The requests
    // are expected in the order of the calls.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], "GET /ver.php?id=3 HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Agent/1\r\n\r\n");
    EXPECT_EQ(requests[1],
              "POST /post HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Agent/2\r\nReferer: Agent/2\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 9\r\n\r\na=1&b=%20");
    EXPECT_EQ(requests[2], "GET /empty HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Agent/3\r\n\r\n");
    EXPECT_EQ(requests[3], "GET /v1 HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Agent/4\r\n\r\n");
}

TEST_F(VersionCheck, AReplyInTwoPiecesIsReadWhole) {
    // The break falls inside the version, after "1.2.", and the pause is far below the 2-second
    // limit. A reader that stopped at the first piece would have no closing bracket and answer -1.
    LoopbackHttpServer server([](const std::string&) {
        return Reply{bytes("HTTP/1.1 200 OK\r\n\r\n[1.2."), pause_ms(300), bytes("3.4]")};
    });
    int out[4] = {};
    EXPECT_EQ(check(server, {{1, 2, 3, 3}}, out), 1);
    EXPECT_EQ(out[3], 4);
}

TEST_F(VersionCheck, ASilentServerGivesMinusOneAfterTheLimit) {
    LoopbackHttpServer server([](const std::string&) { return Reply{silence()}; });
    int out[4] = {};
    // A steady clock, so a change of the system time during the wait cannot spoil the measurement.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(check(server, {{1, 0, 0, 0}}, out, 1), -1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The limit is 1 second. The lower bound allows for a slightly early wake-up, the upper one
    // for a slow machine, while still catching a wait without end.
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 10.0);
}

TEST_F(VersionCheck, AServerThatClosesAtOnceGivesMinusOne) {
    // An empty reply sends no bytes, so there are no brackets to find.
    LoopbackHttpServer server([](const std::string&) { return Reply{}; });
    int out[4] = {};
    EXPECT_EQ(check(server, {{1, 0, 0, 0}}, out), -1);
}

TEST_F(VersionCheck, BadInputConnectsNowhereWithAtMostOneTrace) {
    LoopbackHttpServer server(answering(http_reply("[9.0.0.0]")));
    const std::string long_text(70000, 'h');
    // 601 characters that start with a slash like any valid path, so only the length can be the
    // reason for the refusal.
    std::string long_path(601, 'p');
    long_path[0] = '/';
    struct Case {
        const char* what;
        std::string host;
        std::string path;
        std::string agent;
    };
    // Each row spoils one argument and leaves the others usable. A line break in the path or the
    // agent would otherwise start a new header line in the request.
    const Case cases[] = {
        {"empty host", "", "/", "ua"},
        {"a host the seam refuses", "x", "/", "ua"},
        {"a 70,000-character host", long_text, "/", "ua"},
        {"a path too long for the GET", "127.0.0.1", long_path, "ua"},
        {"CR LF in the path", "127.0.0.1", "/\r\nX-Injected: 1", "ua"},
        {"LF in the user agent", "127.0.0.1", "/", "ua\nX: 1"},
        {"a tab in the host", "127.0.0.1\t", "/", "ua"},
    };
    for (const Case& c : cases) {
        // Reset for each case, with a new capture below, so that the expected single trace is
        // counted per case.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces seen;
        int current[4] = {1, 0, 0, 0}, out[4] = {};
        EXPECT_EQ(tdn_utils_check_for_new_version_func_v3(c.host.c_str(), server.port(), c.path.c_str(),
                                                          c.agent.c_str(), false, nullptr, current, out, 0, 1,
                                                          false),
                  -1)
            << c.what;
        EXPECT_EQ(seen.count("tdn_utils_check_for_new_version_func_v3"), 1) << c.what;
    }
    // A POST header too long for its area.
    int current[4] = {1, 0, 0, 0}, out[4] = {};
    // A POST carries the agent twice, as User-Agent and as Referer, so 500 characters take up 1000
    // in the header.
    EXPECT_EQ(tdn_utils_check_for_new_version_func_v3("127.0.0.1", server.port(), "/",
                                                      std::string(500, 'u').c_str(), true, "a=1", current,
                                                      out, 0, 1, false),
              -1);
    EXPECT_EQ(tdn_utils_check_for_new_version_func_v3(nullptr, server.port(), "/", "ua", false, nullptr,
                                                      current, out, 0, 1, false),
              -1);
    // Everything is valid here except the output, which is null, so there is nowhere to put the
    // version.
    EXPECT_EQ(tdn_utils_check_for_new_version_func_v3("127.0.0.1", server.port(), "/", "ua", false, nullptr,
                                                      current, nullptr, 0, 1, false),
              -1);
    // Counted over all the calls above: each refusal came before a connection to this server.
    EXPECT_EQ(server.connections(), 0u);
}

TEST_F(VersionCheck, APortWhereNothingListensGivesMinusOneAtOnce) {
    int current[4] = {1, 0, 0, 0}, out[4] = {};
    for (unsigned short port : {static_cast<unsigned short>(1), static_cast<unsigned short>(0)}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(tdn_utils_check_for_new_version_func_v3("127.0.0.1", port, "/", "ua", false, nullptr,
                                                          current, out, 0, 4, false),
                  -1)
            << port;
        // The limit passed is 4 seconds, so finishing within 3 shows that the failure is reported
        // at once and not waited out.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0)
            << port;
    }
}

// For the check against the engine's own server. These tests change the application version and an
// environment variable, which outlive a test, so the fixture puts both back.
class OwnVersionCheck : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        // Saved before the test body can change it; TearDown copies the same four numbers back.
        std::copy(tdn::facade_values().version, tdn::facade_values().version + 4, saved_);
    }
    void TearDown() override {
        std::copy(saved_, saved_ + 4, tdn::facade_values().version);
        ::unsetenv(tdn::kVersionCheckServerVariable);
        // The base part comes last, so the server setting is reset when the variable is already
        // gone and the next test cannot pick up a stale address.
        NetworkTest::TearDown();
    }
    int saved_[4] = {};
};

TEST_F(OwnVersionCheck, AsksTheSetServerForTheIdWithTheApplicationVersion) {
    LoopbackHttpServer server(answering(http_reply("[1.2.3.5]")));
    ASSERT_TRUE(tdn::version_check_server_set("127.0.0.1", server.port()));
    const int version[4] = {1, 2, 3, 4};
    std::copy(version, version + 4, tdn::facade_values().version);
    int out[4] = {};
    EXPECT_EQ(tdn_utils_check_tordane_version(7, out), 1);
    EXPECT_EQ(out[3], 5);
    const std::vector<std::string> requests = server.requests();
    // Needed before requests[0] is read; it also shows that one check sends one request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0],
              "GET /tordane/ver.php?id=7 HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Tordane-1.2.3.4\r\n\r\n");
}

TEST_F(OwnVersionCheck, WithoutAServerAnswersMinusOneAndSendsNothing) {
    // The server runs but its address is never handed to the engine, so the count of 0 connections
    // shows that nothing was sent there.
    LoopbackHttpServer server(answering(http_reply("[1.2.3.5]")));
    int out[4] = {};
    EXPECT_EQ(tdn_utils_check_tordane_version(7, out), -1);
    EXPECT_EQ(traces.count("no version-check server"), 1);
    EXPECT_EQ(server.connections(), 0u);
    // An empty host and port 0 are both refused when a server is set.
    EXPECT_FALSE(tdn::version_check_server_set("", 80));
    EXPECT_FALSE(tdn::version_check_server_set("127.0.0.1", 0));
    EXPECT_EQ(tdn_utils_check_tordane_version(7, nullptr), -1);
}

TEST_F(OwnVersionCheck, ReadsTheServerFromTheEnvironmentWhileUnset) {
    LoopbackHttpServer server(answering(http_reply("[0.0.0.1]")));
    ::setenv(tdn::kVersionCheckServerVariable, ("127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
    int out[4] = {};
    EXPECT_EQ(tdn_utils_check_tordane_version(3, out), 0);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /tordane/ver.php?id=3 HTTP/1.1\r\n", 0), 0u);
}

TEST_F(OwnVersionCheck, AnEnvironmentValueThatDoesNotParseIsTracedOnceAndIgnored) {
    // In turn: port 0, no host, one above the highest port 65535, and a port that is no number.
    for (const char* value : {"127.0.0.1:0", ":80", "127.0.0.1:65536", "127.0.0.1:x"}) {
        std::string host;
        std::uint16_t port = 0;
        EXPECT_FALSE(tdn::version_check_server_parse(value, &host, &port)) << value;
    }
    ::setenv(tdn::kVersionCheckServerVariable, "127.0.0.1:65536", 1);
    int out[4] = {};
    EXPECT_EQ(tdn_utils_check_tordane_version(1, out), -1);
    // Resets the trace state between the two checks. The single trace counted below then means
    // that the second check did not report the value again, even with that state cleared.
    tdn::failure_traces_reset();
    EXPECT_EQ(tdn_utils_check_tordane_version(1, out), -1);
    EXPECT_EQ(traces.count("which is no HOST[:PORT]"), 1);
    std::string host;
    std::uint16_t port = 0;
    // A host without a port is accepted and gets port 80.
    ASSERT_TRUE(tdn::version_check_server_parse("localhost", &host, &port));
    EXPECT_EQ(host, "localhost");
    EXPECT_EQ(port, 80);
    ASSERT_TRUE(tdn::version_check_server_parse("127.0.0.1:8000", &host, &port));
    EXPECT_EQ(port, 8000);
}

}  // namespace
