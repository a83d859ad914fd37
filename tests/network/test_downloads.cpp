// Downloads against a loopback server: into a file, memory and a text, time and size, failures
// that must keep nothing, refused schemes and certificates, and the listed in-memory downloads.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/app_fixture.h"
#include "network_fixture.h"
#include "tdc/curl.h"
#include "tdc/zip.h"
#include "tdn/data_buffers.h"
#include "tdn/downloads.h"

namespace {

namespace fs = std::filesystem;
using namespace network_test;

// 27 bytes, starting with 'd' (100) and ending with 'e' (101), numbers the buffer test relies on.
// The space after \x02 must stay: a hex escape takes in every hex digit that follows, so an 'a'
// directly behind it would become part of the byte.
const std::string kBody = "downloaded bytes\x01\x02 and more";

// The fixture's bytes for GET, the header alone for HEAD; /missing is a 404, /moved a redirect to
// /file, /to-file a redirect to a file:// URL.
Reply serve_paths(const std::string& request) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    const bool head = request.rfind("HEAD ", 0) == 0;
    // The space before and the protocol after the path make the match exact: "/file" does not
    // match a request for "/file2".
    auto path_is = [&](const char* p) {
        return request.find(std::string(" ") + p + " HTTP/1.1") != std::string::npos;
    };
    if (path_is("/missing")) return Reply{bytes(http_reply("not here", "404 Not Found"))};
    // The relative Location keeps the redirect on this server without knowing its port.
    if (path_is("/moved")) return Reply{bytes(http_reply("", "302 Found", "Location: /file\r\n"))};
    if (path_is("/to-file"))
        return Reply{bytes(http_reply("", "302 Found", "Location: file:///etc/passwd\r\n"))};
    // HEAD states 123456 bytes and a date, while GET sends a single byte, so those values can only
    // come from the header.
    if (path_is("/dated")) {
        const std::string header =
            "HTTP/1.1 200 OK\r\nContent-Length: 123456\r\nConnection: close\r\n"
            "Last-Modified: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n";
        return Reply{bytes(head ? header : http_reply("x"))};
    }
    // The stated length of 5 differs from the 27 bytes of kBody on purpose of the size check: a 5
    // can only come from the HEAD reply.
    if (head) return Reply{bytes("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n")};
    return Reply{bytes(http_reply(kBody))};
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as the empty text, so
// tests for a missing file ask fs::exists instead.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the engine beside a loopback server and gives each test an empty directory of its own for
// the files it downloads.
class Downloads : public app_test::AppEngineTest {
protected:
    void SetUp() override {
        // Set before the engine starts, so the loopback rule already holds for whatever the engine
        // does at startup.
        os::set_loopback_only(true);
        tdn::failure_traces_reset();
        AppEngineTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes that run at the same time out of
        // each other's directories.
        dir =
            fs::temp_directory_path() / ("tdn_downloads_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears what an earlier run may have left under the same name, since several tests check
        // that a file does not exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The engine stops first, as its cleanup is what frees a download a test left behind. The
        // size limit is then restored because one test lowers it to 8, and the setting lives
        // outside the fixture. The error_code form of remove_all reports a failed deletion without
        // throwing.
        AppEngineTest::TearDown();
        tdc::utils::set_data_size_limit(tdc::utils::kDefaultDataSizeLimit);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Returns a string by value; the calls that take c_str() of it directly work because the
    // temporary lives until the whole call has ended.
    std::string at(const char* name) const { return (dir / name).string(); }

    // Built with the fixture object, so it answers before SetUp begins and until after TearDown.
    LoopbackHttpServer server{serve_paths};
    fs::path dir;
};

TEST_F(Downloads, IntoAFileMemoryAndAText) {
    EXPECT_TRUE(tdn_utils_curl_download_file(nullptr, server.url("/file").c_str(), at("out.bin").c_str()));
    EXPECT_EQ(read_file(at("out.bin")), kBody);

    unsigned char* data = nullptr;
    unsigned long long size = 0;
    // An ASSERT rather than an EXPECT, because the next line reads through the pointer. The text
    // is built with the size, as the data is not treated as a terminated string.
    ASSERT_TRUE(tdn_utils_curl_download_file_in_memory("", server.url("/file").c_str(), &data, &size));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), kBody);
    EXPECT_TRUE(tdn_utils_curl_free_memory(data));

    char text[64] = {};
    unsigned long long count = 0;
    EXPECT_TRUE(tdn_utils_curl_get_data(nullptr, server.url("/file").c_str(), text, sizeof(text), &count));
    EXPECT_EQ(count, kBody.size());
    EXPECT_EQ(std::string(text, count), kBody);
    // A body longer than the area answers false.
    EXPECT_FALSE(tdn_utils_curl_get_data(nullptr, server.url("/file").c_str(), text, 4, &count));

    // The script form returns the text and then 1 or 0: the first ten characters are "downloaded",
    // so the joined answer is "downloaded 1".
    EXPECT_EQ(eval("local t, ok = td_utils.curl_get_data_v1('', '" + server.url("/file") +
                   "', 64) return t:sub(1, 10)..' '..ok"),
              "downloaded 1");
    // The redirect is followed to /file, so the saved file holds the final body and not the empty
    // one of the 302 reply.
    EXPECT_EQ(eval("return td_utils.curl_download_file_v1('', '" + server.url("/moved") + "', '" +
                   at("moved.bin") + "')"),
              "1");
    EXPECT_EQ(read_file(at("moved.bin")), kBody);
}

TEST_F(Downloads, CapacityZeroOrTooLargeAsksNothing) {
    // Taken before the two calls and compared after them: an equal count shows that both
    // capacities were refused before a connection was made.
    const size_t before = server.connections();
    EXPECT_EQ(eval("local t, ok = td_utils.curl_get_data_v1('', '" + server.url("/file") +
                   "', 0) return '['..t..'] '..ok"),
              "[] 0");
    EXPECT_EQ(eval("local t, ok = td_utils.curl_get_data_v1('', '" + server.url("/file") +
                   "', 2^40) return '['..t..'] '..ok"),
              "[] 0");
    EXPECT_EQ(server.connections(), before);
}

TEST_F(Downloads, TimeAndSizeFromTheHeadRequest) {
    double time = -1;
    char text[128] = "unset";
    long size = -1;
    ASSERT_TRUE(
        tdn_utils_curl_get_file_time_and_size(nullptr, server.url("/dated").c_str(), &time, text, &size));
    // 07:28:00 on 21 October 2015 in UTC, counted in seconds since 1970; a conversion by local
    // time would be off by the zone's difference.
    EXPECT_EQ(time, 1445412480.0);
    EXPECT_STREQ(text, "2015-10-21 07:28:00");
    EXPECT_EQ(size, 123456);
    // One request in all, and the next line shows it was a HEAD: the file itself is not fetched.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("HEAD /dated HTTP/1.1\r\n", 0), 0u);
    // Without a Last-Modified: time 0 and the empty text.
    ASSERT_TRUE(
        tdn_utils_curl_get_file_time_and_size(nullptr, server.url("/plain").c_str(), &time, text, &size));
    EXPECT_EQ(time, 0.0);
    EXPECT_STREQ(text, "");
    // /plain has no case of its own in serve_paths, so it gets the general HEAD reply with its
    // length of 5. All three outputs are overwritten, not left at the values of the call before.
    EXPECT_EQ(size, 5);
    // The script form returns the size first, then the time, then the text. The %d prints the time
    // as a whole number whatever numeric form the script holds.
    EXPECT_EQ(eval("local s, t, x = td_utils.curl_get_file_time_and_size('', '" + server.url("/dated") +
                   "') return s..' '..string.format('%d', t)..' '..x"),
              "123456 1445412480 2015-10-21 07:28:00");
}

TEST_F(Downloads, FailuresKeepNothing) {
    test_fakes::CapturedTraces seen;
    // A 404 writes no file: the error page is never the download.
    EXPECT_FALSE(
        tdn_utils_curl_download_file(nullptr, server.url("/missing").c_str(), at("missing.bin").c_str()));
    EXPECT_FALSE(fs::exists(at("missing.bin")));
    // Refused schemes, directly and by redirect, and a port where nothing listens.
    for (const std::string& url :
         {std::string(""), std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/"),
          server.url("/to-file"), std::string("http://127.0.0.1:1/"), std::string("http://example.invalid/"),
          std::string("not a url")}) {
        // The trace state is reset and a new capture opened for each URL, so the count of 1 below
        // belongs to this URL alone.
        tdn::failure_traces_reset();
        test_fakes::CapturedTraces one;
        EXPECT_FALSE(tdn_utils_curl_download_file(nullptr, url.c_str(), at("refused.bin").c_str())) << url;
        EXPECT_FALSE(fs::exists(at("refused.bin"))) << url;
        EXPECT_EQ(one.count("tdn_utils_curl_download_file"), 1) << url;
    }
    // Values that are neither null nor 0, so the checks below prove that a failed download clears
    // both outputs. The pointer is never read through.
    unsigned char* data = reinterpret_cast<unsigned char*>(1);
    unsigned long long size = 9;
    EXPECT_FALSE(tdn_utils_curl_download_file_in_memory(nullptr, "file:///etc/passwd", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    // The URL would work here; the calls are refused for the null file name and the null data
    // pointer.
    EXPECT_FALSE(tdn_utils_curl_download_file(nullptr, server.url("/file").c_str(), nullptr));
    EXPECT_FALSE(
        tdn_utils_curl_download_file_in_memory(nullptr, server.url("/file").c_str(), nullptr, &size));
}

TEST_F(Downloads, ABodyOverTheDataSizeLimitAnswersFalse) {
    // The body has 27 bytes, well over 8, so each of the three ways to fetch it must fail.
    tdc::utils::set_data_size_limit(8);
    unsigned char* data = nullptr;
    unsigned long long size = 0;
    EXPECT_FALSE(tdn_utils_curl_download_file_in_memory(nullptr, server.url("/file").c_str(), &data, &size));
    EXPECT_EQ(data, nullptr);
    char text[64] = {};
    EXPECT_FALSE(tdn_utils_curl_get_data(nullptr, server.url("/file").c_str(), text, sizeof(text), &size));
    EXPECT_FALSE(tdn_utils_curl_download_file(nullptr, server.url("/file").c_str(), at("big.bin").c_str()));
    EXPECT_FALSE(fs::exists(at("big.bin")));
    // A HEAD request has no body: the limit does not apply to the length it states.
    double time = 0;
    char time_text[128] = {};
    long length = 0;
    EXPECT_TRUE(tdn_utils_curl_get_file_time_and_size(nullptr, server.url("/dated").c_str(), &time, time_text,
                                                      &length));
    EXPECT_EQ(length, 123456);
}

TEST_F(Downloads, AnInMemoryDownloadIsReadLikeABufferAndFreedOnlyAsADownload) {
    // buffer_read_byte reads it; buffer_kill frees nothing and says so; curl_free_buffer frees it.
    EXPECT_EQ(eval("local b, n = td_utils.curl_download_file_in_buffer('', '" + server.url("/file") +
                   "') local first = td_utils.buffer_read_byte(b, 0) local last = "
                   "td_utils.buffer_read_byte(b, n - 1) "
                   "td_utils.buffer_kill(b) local again = td_utils.buffer_read_byte(b, 0) "
                   "td_utils.curl_free_buffer(b) return n..' '..first..' '..last..' '..again"),
              std::to_string(kBody.size()) + " 100 101 100");
    EXPECT_FALSE(traces_with("only curl_free_buffer frees it").empty());
    // A data buffer is no download: curl_free_buffer leaves it.
    EXPECT_EQ(
        eval("local b = td_utils.buffer_create(4) td_utils.buffer_write_byte(b, 0, 42) "
             "td_utils.curl_free_buffer(b) local v = td_utils.buffer_read_byte(b, 0) td_utils.buffer_kill(b) "
             "return v"),
        "42");
    EXPECT_FALSE(traces_with("is no download").empty());
    // A failed download gives a null buffer and 0.
    EXPECT_EQ(eval("local b, n = td_utils.curl_download_file_in_buffer('', 'file:///etc/passwd') "
                   "return tostring(b == nil or select('#', b) == 1)..' '..n"),
              "true 0");
    // An address that no download handed out. It must be refused before any attempt to free it,
    // since it lies on the stack.
    unsigned char foreign[4] = {};
    EXPECT_FALSE(tdn_utils_curl_free_memory(foreign));
    EXPECT_FALSE(tdn_utils_curl_free_memory(nullptr));
}

// The result shows in the leak report at the end of the process, not in an expectation here.
TEST_F(Downloads, ADownloadLeftAtEngineStopIsFreed) {
    unsigned char* data = nullptr;
    unsigned long long size = 0;
    ASSERT_TRUE(tdn_utils_curl_download_file_in_memory(nullptr, server.url("/file").c_str(), &data, &size));
    // Not freed here: the engine's cleanup in TearDown frees it (LeakSanitizer watches).
}

TEST_F(Downloads, TheLibraryNameIsRecordedNotLoaded) {
    const std::string url = server.url("/file");
    // With or without the closing slash, the recorded name has exactly one slash before "plugins".
    for (const char* app_dir : {"/opt/app", "/opt/app/"}) {
        ASSERT_TRUE(engine.set_app_directory(app_dir));
        EXPECT_EQ(eval("return td_utils.curl_download_file_v1('', '" + url + "', '" + at("a.bin") + "')"),
                  "1");
        EXPECT_EQ(tdc::utils::curl_get_lib_full_filename(), "/opt/app/plugins/libcurl-x64.dll") << app_dir;
    }
    char text[8];
    unsigned long long count = 0;
    // The answer is not checked: the 27-byte body cannot fit into 8 bytes, and only the recorded
    // name matters. A name given by the caller is kept as it is, without the application
    // directory.
    tdn_utils_curl_get_data("/nowhere/libcurl.so", url.c_str(), text, sizeof(text), &count);
    EXPECT_EQ(tdc::utils::curl_get_lib_full_filename(), "/nowhere/libcurl.so");
}

// The openssl command's TLS server with a certificate made now: not trusted, so refused.
TEST_F(Downloads, AnUnverifiedCertificateIsRefused) {
    const std::string key = at("key.pem"), cert = at("cert.pem");
    const std::string make =
        std::string(TDN_OPENSSL) + " req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 " +
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // A free port: bound once by the system's choice, then handed to s_server.
    std::uint16_t port = 0;
    {
        // The probe exists only inside this block. Its port number is copied out first, and the
        // port is released when the probe is destroyed, so that the child can bind it.
        LoopbackHttpServer probe([](const std::string&) { return Reply{}; });
        port = probe.port();
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Only the child runs this block. Its output goes to /dev/null to keep it out of the test's,
    // and _exit ends it without running the parent's cleanup code if the program cannot be
    // started.
    if (child == 0) {
        const std::string accept = "127.0.0.1:" + std::to_string(port);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execl(TDN_OPENSSL, TDN_OPENSSL, "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(),
                "-key", key.c_str(), "-www", "-quiet", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until it accepts.
    bool up = false;
    // Up to 100 attempts with 50 ms between them, so about 5 seconds of pauses when each
    // connection is refused at once. The trial connection is a temporary and is dropped after the
    // check.
    for (int i = 0; i < 100 && !up; ++i) {
        std::string error;
        up = os::tcp_connect("127.0.0.1", port, 1, &error).is_open();
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";
    char text[256] = {};
    unsigned long long count = 0;
    test_fakes::CapturedTraces seen;
    // Nothing is fetched if the server never came up. The result is only stored here, because the
    // child has to be stopped and reaped before an ASSERT can leave the function.
    const bool fetched = up && tdn_utils_curl_get_data(nullptr, url.c_str(), text, sizeof(text), &count);
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(up);
    EXPECT_FALSE(fetched);
    EXPECT_EQ(count, 0u);
    // Ties the failure to the certificate; a refused connection or a timeout would also answer
    // false.
    EXPECT_TRUE(seen.contains("certificate")) << seen.all();
}

}  // namespace
