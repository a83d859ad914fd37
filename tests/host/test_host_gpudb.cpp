// The compute demo and GPU-data submissions from the host program: the demo traces the OpenCL
// platforms and devices and the CUDA devices; --gpudb-server names the service that --gpudb-submit
// posts to, and the page of its answer goes to a stand-in xdg-open that only records it.

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "fixtures/loopback_http_server.h"
#include "host_fixture.h"

namespace {

using namespace host_test;
using namespace loopback_test;

// Runs execute inside dir_ with the stub directory first on PATH, so a program that looks up
// xdg-open there finds the recording script before one in /usr/bin or /bin.
class HostGpuDb : public HostTest {
protected:
    // A directory whose xdg-open appends its argument to opened.txt.
    std::string stub_path() {
        const fs::path bin = dir_ / "bin";
        fs::create_directories(bin);
        // The stream is a temporary, closed at the end of this statement. The script is therefore
        // complete on disk, and no longer open for writing, before anything tries to execute it.
        std::ofstream(bin / "xdg-open")
            << "#!/bin/sh\necho \"$1\" >> " << quoted((dir_ / "opened.txt").string()) << "\n";
        // A newly created file has no execute bit, and the lookup along PATH would pass it over
        // without one.
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        return bin.string();
    }
    // What the stand-in opened, waited for a little: it runs apart from the program.
    std::string opened(bool expect_some) {
        // Polls at most 100 times 20 ms, about two seconds, and stops early once the file appears.
        // With expect_some false the loop never waits, so the result is whatever has been recorded
        // by then.
        for (int i = 0; i < 100 && expect_some && !fs::exists(dir_ / "opened.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return fs::exists(dir_ / "opened.txt") ? read_text(dir_ / "opened.txt") : std::string();
    }
    Result run_with_stub(const std::string& options) {
        // env -u drops a server inherited from the caller's environment, leaving the options to
        // name one. Building the command calls stub_path(), so the stub exists before the shell
        // starts.
        return shell("cd " + quoted(dir_.string()) +
                     " && env -u TDN_GPUDB_SERVER PATH=" + quoted(stub_path()) + ":/usr/bin:/bin " +
                     quoted(TDN_TORDANE) + " --renderer null --frames 2 --verbose " + options + " " +
                     quoted(demo("compute_info.xml")) + " >out.txt 2>err.txt");
    }
};

TEST_F(HostGpuDb, TheComputeDemoTracesOpenClAndCuda) {
    const std::string file = demo("compute_info.xml");
    ASSERT_EQ(std::system(("xmllint --noout " + quoted(file)).c_str()), 0);
    const Result r = run({"--renderer", "null", "--frames", "2", "--verbose", "--strict", file});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string all = r.out + r.err;
    EXPECT_NE(all.find("opencl platform 0: "), std::string::npos) << all;
    EXPECT_NE(all.find(", CPU, "), std::string::npos) << all;  // pocl's device
    // Expects a machine without a usable CUDA device; one that reports a device fails here.
    EXPECT_NE(all.find("cuda devices: 0, driver version 0"), std::string::npos) << all;
}

TEST_F(HostGpuDb, ASubmissionReachesTheNamedServerAndOpensTheScorePage) {
    // The handler ignores the request and answers [1]. That 1 comes back twice below: as the
    // submit ID in the output and as which=1 in the page's address.
    LoopbackHttpServer server([](const std::string&) { return Reply{bytes(http_reply("[1]"))}; });
    const Result r =
        run_with_stub("--gpudb-submit submit.php --gpudb-server 127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(r.status, 0) << r.err;
    // Must be an ASSERT, since the next line indexes the first request.
    ASSERT_EQ(server.requests().size(), 1u) << r.out << r.err;
    const std::string request = server.requests()[0];
    // rfind with position 0 can match only at the start, so this is a prefix test on the request
    // line and the first headers.
    EXPECT_EQ(request.rfind(
                  "POST /gpudb/submit.php HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Tordane-host\r\n", 0),
              0u)
        << request;
    // The blank line that ends the headers is part of the searched text, which pins app_name as
    // the first field of the body.
    EXPECT_NE(request.find("\r\n\r\napp_name=tordane&app_vendor=Tordane&benchmark_name=compute_info.xml&"),
              std::string::npos)
        << request;
    EXPECT_NE(request.find("&platform=Linux64&"), std::string::npos);
    EXPECT_NE(request.find("&opencl_num_platforms="), std::string::npos);
    EXPECT_NE((r.out + r.err).find("GPU database submit ID: 1"), std::string::npos) << r.out << r.err;
    // Comparing the whole file, with the newline echo adds, also proves that the page was opened
    // exactly once.
    EXPECT_EQ(opened(true),
              "http://127.0.0.1:" + std::to_string(server.port()) + "/gpudb/score.php?which=1\n");
}

TEST_F(HostGpuDb, WithoutAServerNothingIsSent) {
    LoopbackHttpServer server([](const std::string&) { return Reply{bytes(http_reply("[1]"))}; });
    const Result r = run_with_stub("--gpudb-submit submit.php --gpudb-test-prefix /test");
    EXPECT_EQ(r.status, 0) << r.err;
    // A submission that fails is reported in the output but leaves the exit status at 0.
    EXPECT_NE((r.out + r.err).find("Submission to GPU database failed - unknown error."), std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(server.connections(), 0u);
    EXPECT_EQ(opened(false), "");
    const Result help = run({"--help"});
    EXPECT_NE(help.out.find("--gpudb-server HOST[:PORT]"), std::string::npos);
    EXPECT_NE(help.out.find("--gpudb-test-prefix PATH"), std::string::npos);
}

}  // namespace
