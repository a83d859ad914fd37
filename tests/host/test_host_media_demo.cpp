// The QR-code demo, headless on OpenGL: its screenshot of frame 60 decodes to the demo's text, and
// the scan of the texture is traced.

#include <cstdio>

#include "host_fixture.h"

namespace host_test {
namespace {

std::string zbarimg(const fs::path& file) {
    const std::string command =
        std::string(TDN_ZBARIMG) + " --quiet --raw '" + file.string() + "' 2>/dev/null";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return "(no zbarimg)";
    std::string out;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST_F(HostTest, TheQrCodeDemoShowsAndScansItsCode) {
    const Result r = run({"--frames", "61", "--log-dir", "logs", demo("qr_code.xml")});
    ASSERT_EQ(r.status, 0) << r.err;
    long done = 0, errors = -1;
    ASSERT_TRUE(summary(r.out, &done, &errors)) << r.out;
    EXPECT_EQ(errors, 0) << r.out;
    const std::string text = "Tordane draws QR codes into textures";
    EXPECT_EQ(load_png(dir_ / "qr_code_frame_60.png").width, 512);
    EXPECT_EQ(zbarimg(dir_ / "qr_code_frame_60.png"), text);
    const std::string log = read_text(dir_ / "logs" / "tordane_scripting.log");
    EXPECT_NE(log.find("qr_code_scan read 36 bytes: " + text), std::string::npos) << log;
}

}  // namespace
}  // namespace host_test
