// The GPU-data submission against servers started on 127.0.0.1: the answers of the service and
// their outcomes, replies in pieces, late, long or missing, the request as sent, the endpoint's
// defaults and the refusals before anything is built. Pages go to a recorder, never to a browser.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "api/hardware/gpudb.h"
#include "engine/plugins.h"
#include "fakes/captured_traces.h"
#include "fakes/plugin_engine_test.h"
#include "fixtures/loopback_http_server.h"
#include "os/socket.h"
#include "report_fixture.h"

namespace gpudb_test {
namespace {

using namespace loopback_test;

// The loopback seam is on for every test of the program, whatever its fixture.
class LoopbackOnly : public ::testing::Environment {
public:
    // Runs once, before the first test of the program.
    void SetUp() override { os::set_loopback_only(true); }
};
// Initialising this object registers the environment before main runs the tests. GoogleTest takes
// ownership of it, so it is not deleted here.
[[maybe_unused]] ::testing::Environment* const kLoopbackOnly =
    ::testing::AddGlobalTestEnvironment(new LoopbackOnly);

constexpr const char* kFailure = "Submission to GPU database failed - unknown error.";
constexpr const char* kOk = "GPU database submission OK.";

// A port on 127.0.0.1 where nothing listens.
std::uint16_t closed_port() {
    // The socket is bound to port 0, which makes the system choose a free port, but it never
    // listens. Once it is closed, a connection to that port is refused at once instead of timing
    // out.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    // The length goes in as the size of the buffer and comes back as the size used. The call is
    // needed because the chosen port is known only after the bind.
    socklen_t n = sizeof(a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

class SubmitTest : public ReportTest {
protected:
    // The two environment variables are removed so that an endpoint from the developer's shell
    // cannot steer a test. The file name is needed by every submission, since an empty one is
    // refused.
    void SetUp() override {
        ReportTest::SetUp();
        os::set_loopback_only(true);
        ::unsetenv(tdn::kGpuDbServerVariable);
        ::unsetenv(tdn::kGpuDbTestPrefixVariable);
        tdn::gpudb_set_page_opener([this](const char* address) { pages.emplace_back(address); });
        fill_settings();
        tdn_utils_gpudb_set_vantorel_submit_file_name("submit.php");
        tdn_utils_gpudb_set_http_user_agent("TestAgent/1.0");
    }
    void TearDown() override {
        // The opener captures this fixture, so it has to be replaced before the object is gone.
        tdn::gpudb_set_page_opener({});
        ReportTest::TearDown();
    }
    // Only the host and port of the endpoint set, and a short reply deadline.
    void use_server(std::uint16_t port, const std::string& prefix = "") {
        tdn::GpuDbEndpoint e;
        e.host = "127.0.0.1";
        e.port = port;
        e.test_prefix = prefix;
        e.reply_timeout_ms = 1500;
        tdn::gpudb_endpoint_set(e);
    }
    std::string base(std::uint16_t port) const { return "http://127.0.0.1:" + std::to_string(port); }

    std::vector<std::string> pages;
};

TEST_F(SubmitTest, AnswersAndTheirOutcomes) {
    enum Outcome { id, page, message, failure };
    struct Row {
        const char* what;
        Reply reply;
        Outcome outcome;
        std::string detail;  // the id, the score page's query or the message
    };
    // The bracket and the digit fill bytes 16,383 and 16,384, so the closing bracket is the first
    // byte past that limit. The answer then counts as unfinished and fails.
    const std::string padding(16382, 'x');
    // The text between the brackets decides the outcome. Digits are an id, an & after the number
    // makes it a score page's query, and MSG= starts a message. Empty, zero, a bare marker and 300
    // characters are failures. In "]x[42]" the closing bracket is the one after the opening
    // bracket. Escaping turns the space, line feed and # of a query into %20, %0A and %23 but
    // keeps & and =.
    const std::vector<Row> rows = {
        {"an id", {bytes(http_reply("[471]"))}, id, "471"},
        {"a score page", {bytes(http_reply("[77&p=2]"))}, page, "which=77&p=2"},
        {"a message", {bytes(http_reply("[MSG=hello]"))}, message, "hello"},
        {"empty", {bytes(http_reply("[]"))}, failure, ""},
        {"zero", {bytes(http_reply("[0]"))}, failure, ""},
        {"the marker alone", {bytes(http_reply("[MSG=]"))}, failure, ""},
        {"300 characters", {bytes(http_reply("[" + std::string(300, '7') + "]"))}, failure, ""},
        {"a closing bracket first", {bytes(http_reply("]x[42]"))}, id, "42"},
        {"a close with no data", {}, failure, ""},
        {"no answer", {silence()}, failure, ""},
        {"two writes 600 ms apart",
         {bytes("HTTP/1.1 200 OK\r\n\r\n[4"), pause_ms(600), bytes("71]")},
         id,
         "471"},
        {"an answer past 16,384 bytes",
         {bytes(padding + "[5]" + std::string(20000 - padding.size() - 3, 'x'))},
         failure,
         ""},
        {"a query to escape", {bytes(http_reply("[1&p=a b\n#c]"))}, page, "which=1&p=a%20b%0A%23c"},
    };
    for (const Row& row : rows) {
        // A new server for each row, so the connection count at the end belongs to that row alone.
        LoopbackHttpServer server([&row](const std::string&) { return row.reply; });
        use_server(server.port());
        pages.clear();
        test_fakes::CapturedTraces traces;
        // True means that the submission was carried out, not that the service accepted it. The
        // failure rows return true as well and differ only in traces and pages.
        EXPECT_TRUE(tdn::gpudb_submit(&monitor, &opencl)) << row.what;
        EXPECT_EQ(traces.count("Submitting GPU data to Vantorel server..."), 1) << row.what;
        // The report is released after every outcome.
        EXPECT_EQ(tdn::gpudb_settings().report_buffer, nullptr) << row.what;
        const std::string score = base(server.port()) + "/gpudb/score.php?";
        switch (row.outcome) {
            case id:
                // An id differs from a score page by this extra trace. Both open one page.
                EXPECT_EQ(traces.count("GPU database submit ID: " + row.detail), 1) << row.what;
                EXPECT_EQ(pages, std::vector<std::string>{score + "which=" + row.detail}) << row.what;
                EXPECT_EQ(traces.count(kOk), 1) << row.what;
                break;
            case page:
                EXPECT_EQ(pages, std::vector<std::string>{score + row.detail}) << row.what;
                EXPECT_EQ(traces.count(kOk), 1) << row.what;
                break;
            case message:
                EXPECT_EQ(traces.count(row.detail), 1) << row.what;
                EXPECT_TRUE(pages.empty()) << row.what;
                EXPECT_EQ(traces.count(kOk), 1) << row.what;
                // A message opens no page; it is left in the settings, where the export can fetch
                // it.
                EXPECT_STREQ(tdn::gpudb_settings().result_message, row.detail.c_str()) << row.what;
                break;
            case failure:
                EXPECT_EQ(traces.count(kFailure), 1) << row.what;
                EXPECT_EQ(traces.count(kOk), 0) << row.what;
                // Without a failure address from the caller, the server's own redirect page is
                // opened.
                EXPECT_EQ(pages, std::vector<std::string>{base(server.port()) + "/redirect.php?id=120"})
                    << row.what;
                break;
        }
        // One connection for each submission: a failure is not tried again.
        EXPECT_EQ(server.connections(), 1u) << row.what;
    }
}

// A refused connection ends like a bad answer: the call returns true and a page is opened. The
// caller's address replaces the redirect page and is used as given, with its own query and no id
// added.
TEST_F(SubmitTest, ARefusedPortIsAFailedExchange) {
    use_server(closed_port());
    tdn_utils_gpudb_set_failure_url("http://failure.example/page?x=1");
    test_fakes::CapturedTraces traces;
    EXPECT_TRUE(tdn::gpudb_submit(&monitor, &opencl));
    EXPECT_EQ(traces.count(kFailure), 1);
    EXPECT_EQ(pages, std::vector<std::string>{"http://failure.example/page?x=1"});
}

TEST_F(SubmitTest, TheRequestAsSent) {
    struct Row {
        const char* file;
        bool test_db;
        const char* line;
        const char* score_page;
    };
    // The test prefix is set in each row but takes effect only with the test database on, and then
    // in both the request and the score page. A directory in the submit file's name changes the
    // request alone.
    const Row rows[] = {
        {"submit.php", false, "POST /gpudb/submit.php HTTP/1.1", "/gpudb/score.php"},
        {"submit.php", true, "POST /test-db/gpudb/submit.php HTTP/1.1", "/test-db/gpudb/score.php"},
        {"v2/submit.php", false, "POST /gpudb/v2/submit.php HTTP/1.1", "/gpudb/score.php"},
    };
    for (const Row& row : rows) {
        LoopbackHttpServer server([](const std::string&) { return Reply{bytes(http_reply("[9]"))}; });
        use_server(server.port(), "/test-db");
        tdn_utils_gpudb_set_vantorel_submit_file_name(row.file);
        tdn_utils_gpudb_set_use_test_db(row.test_db);
        pages.clear();
        // Built before the submission, which makes and releases a report of its own. The two must
        // be equal, so the settings may not change in between.
        const std::string report = built(&monitor, &opencl);
        ASSERT_TRUE(tdn::gpudb_submit(&monitor, &opencl));
        ASSERT_EQ(server.requests().size(), 1u) << row.file;
        const std::string request = server.requests()[0];
        const size_t end = request.find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos);
        // The head is compared to the byte, so an added, missing or reordered line fails. The Host
        // line carries no port, although the page addresses do.
        EXPECT_EQ(request.substr(0, end + 4), std::string(row.line) +
                                                  "\r\nHost: 127.0.0.1\r\nUser-Agent: TestAgent/1.0"
                                                  "\r\nContent-Type: application/x-www-form-urlencoded"
                                                  "\r\nContent-Length: " +
                                                  std::to_string(report.size()) + "\r\n\r\n");
        EXPECT_EQ(request.substr(end + 4), report);
        EXPECT_EQ(pages, std::vector<std::string>{base(server.port()) + row.score_page + "?which=9"});
    }
}

// The host is where the connection goes, and the domain is the name shown to the server and in
// page addresses. This lets a loopback server stand behind another name.
TEST_F(SubmitTest, TheDomainNamesTheHostLineAndThePages) {
    LoopbackHttpServer server([](const std::string&) { return Reply{bytes(http_reply("[]"))}; });
    tdn::GpuDbEndpoint e;
    e.host = "127.0.0.1";
    e.domain = "gpudb.example";
    e.port = server.port();
    e.reply_timeout_ms = 1500;
    tdn::gpudb_endpoint_set(e);
    ASSERT_TRUE(tdn::gpudb_submit(&monitor, &opencl));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].find("\r\nHost: gpudb.example\r\n"), std::string::npos);
    EXPECT_EQ(pages, std::vector<std::string>{"http://gpudb.example:" + std::to_string(server.port()) +
                                              "/redirect.php?id=120"});
}

// The server is running throughout, so the final count of 1 proves that the first two submissions
// never reached it. They still return true and open a failure page.
TEST_F(SubmitTest, WithoutAHostOrATestPrefixNothingIsSent) {
    LoopbackHttpServer server([](const std::string&) { return Reply{bytes(http_reply("[471]"))}; });
    tdn_utils_gpudb_set_failure_url("http://failure.example/");
    {
        // The defaults: no host.
        test_fakes::CapturedTraces traces;
        EXPECT_TRUE(tdn::gpudb_submit(&monitor, &opencl));
        EXPECT_EQ(traces.count(kFailure), 1);
        EXPECT_EQ(pages, std::vector<std::string>{"http://failure.example/"});
    }
    {
        // A test submission without a test prefix, and no failure page of the caller's.
        use_server(server.port());
        tdn_utils_gpudb_set_use_test_db(true);
        // An empty address takes back the caller's failure page, so the server's redirect page is
        // used again.
        tdn_utils_gpudb_set_failure_url("");
        pages.clear();
        test_fakes::CapturedTraces traces;
        EXPECT_TRUE(tdn::gpudb_submit(&monitor, &opencl));
        EXPECT_EQ(traces.count(kFailure), 1);
        EXPECT_EQ(pages, std::vector<std::string>{base(server.port()) + "/redirect.php?id=120"});
    }
    // The endpoint of the environment: host and port, and the prefix.
    tdn::gpudb_endpoint_reset();
    ::setenv(tdn::kGpuDbServerVariable, ("127.0.0.1:" + std::to_string(server.port())).c_str(), 1);
    ::setenv(tdn::kGpuDbTestPrefixVariable, "/t", 1);
    // The variables are set after the reset, so they must be read later than that. The test
    // database is still switched on from the block above, which is why /t appears in the score
    // page.
    pages.clear();
    EXPECT_TRUE(tdn::gpudb_submit(&monitor, &opencl));
    EXPECT_EQ(pages, std::vector<std::string>{base(server.port()) + "/t/gpudb/score.php?which=471"});
    ::unsetenv(tdn::kGpuDbServerVariable);
    ::unsetenv(tdn::kGpuDbTestPrefixVariable);
    EXPECT_EQ(server.connections(), 1u);
}

// A refusal happens before anything is built or sent. Unlike a failed exchange it returns false,
// logs an error and opens no page.
TEST_F(SubmitTest, RequestTextsOfTheCallersMakingAreRefused) {
    LoopbackHttpServer server([](const std::string&) { return Reply{bytes(http_reply("[1]"))}; });
    use_server(server.port());
    struct Row {
        const char* file;
        const char* agent;
    };
    // A space would end the path in the request line early, and a line break would start a header
    // line of the caller's making. An empty file name leaves nothing to post to.
    const Row rows[] = {
        {"sub mit.php", "TestAgent"},
        {"submit.php\r\nX-Extra: 1", "TestAgent"},
        {"submit.php", "TestAgent\r\nX-Extra: 1"},
        {"", "TestAgent"},
    };
    for (const Row& row : rows) {
        // A known text from an earlier submission, which a refusal must leave in place.
        std::snprintf(tdn::gpudb_settings().result_message, 256, "%s", "earlier");
        tdn_utils_gpudb_set_vantorel_submit_file_name(row.file);
        tdn_utils_gpudb_set_http_user_agent(row.agent);
        test_fakes::CapturedTraces traces;
        EXPECT_FALSE(tdn::gpudb_submit(&monitor, &opencl)) << row.file;
        EXPECT_EQ(traces.count(tdc::LogLevel::error, ""), 1) << row.file;
        EXPECT_EQ(traces.count("Submitting GPU data"), 0) << row.file;
        EXPECT_STREQ(tdn::gpudb_settings().result_message, "earlier") << row.file;
    }
    EXPECT_EQ(server.connections(), 0u);
    EXPECT_TRUE(pages.empty());
}

// The body is checked with Python's form parser, so that the escaping is not judged by the code
// that produced it.
TEST_F(SubmitTest, FormKeysAreTheBuildersOnly) {
    LoopbackHttpServer server([](const std::string&) { return Reply{bytes(http_reply("[3]"))}; });
    use_server(server.port());
    ASSERT_TRUE(tdn::gpudb_submit(&monitor, &opencl));
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    // The body goes through a file because its & and other characters would have a meaning for the
    // shell on a command line.
    const std::string file = std::string(TDN_TEST_BINARY_DIR) + "/captured_body.txt";
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
    // Blank values have to be kept, since some keys may be sent empty and would otherwise be
    // missing from the count. The second line printed is the decoded memory type of card 1.
    const std::string command =
        std::string(TDN_PYTHON3) +
        " -c \"import sys, urllib.parse; "
        "print(len(urllib.parse.parse_qsl(open(sys.argv[1]).read(), keep_blank_values=True))); "
        "print(dict(urllib.parse.parse_qsl(open(sys.argv[1]).read(), "
        "keep_blank_values=True))['gpu1_mem_type'])\" " +
        file;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char out[256] = {};
    const size_t n = std::fread(out, 1, sizeof(out) - 1, pipe);
    ::pclose(pipe);
    // Pairs are separated by &, so their number is one more than the separators. The parser skips
    // an empty piece such as the one in "&&", which would make the counts differ. A raw & inside
    // the memory type would raise both counts alike; the decoded a&b=c catches that case.
    size_t keys = 1;
    for (char c : body) keys += c == '&';
    EXPECT_EQ(std::string(out, n), std::to_string(keys) + "\na&b=c\n");
}

using EngineSubmit = test_fakes::EngineJournalTest;

// This fixture is not SubmitTest, so the test makes its own clean settings, loopback limit and
// page recorder, and puts the settings and opener back at the end.
TEST_F(EngineSubmit, TheExportHandsOutTheServicesMessage) {
    reset_settings();
    os::set_loopback_only(true);
    std::vector<std::string> pages;
    tdn::gpudb_set_page_opener([&](const char* a) { pages.emplace_back(a); });
    tdc::PluginFiles::add("GpuMonitor.so", [] { return new FixtureMonitor; });
    ASSERT_TRUE(engine.register_plugin_filename("GpuMonitor", "GpuMonitor.so"));
    LoopbackHttpServer server([](const std::string&) { return Reply{bytes(http_reply("[MSG=hello]"))}; });
    tdn::GpuDbEndpoint e;
    e.host = "127.0.0.1";
    e.port = server.port();
    tdn::gpudb_endpoint_set(e);
    tdn_utils_gpudb_set_vantorel_submit_file_name("submit.php");
    char area[256] = {};
    // Before the GPU monitor is loaded nothing is sent.
    EXPECT_FALSE(tdn_utils_gpudb_submit(area));
    EXPECT_EQ(server.connections(), 0u);
    ASSERT_TRUE(tdn::engine_state_ensure_gpu_monitor_plugin(tdn::engine_state_get()));
    // No OpenCL plugin is registered here, and the submission works without one.
    EXPECT_TRUE(tdn_utils_gpudb_submit(area));
    EXPECT_STREQ(area, "hello");
    EXPECT_TRUE(pages.empty());
    // The opener refers to the local list of pages, so it has to be removed before that list goes
    // out of scope.
    tdn::gpudb_set_page_opener({});
    reset_settings();
}

}  // namespace
}  // namespace gpudb_test
