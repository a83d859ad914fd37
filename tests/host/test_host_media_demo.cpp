// The QR-code demo, headless on OpenGL: its screenshot of frame 60 decodes to the demo's text, and
// the scan of the texture is traced.

#include "fakes/zbar_read.h"
#include "host_fixture.h"

namespace host_test {
namespace {

TEST_F(HostTest, TheQrCodeDemoShowsAndScansItsCode) {
    const Result r = run({"--frames", "61", "--log-dir", "logs", demo("qr_code.xml")});
    ASSERT_EQ(r.status, 0) << r.err;
    long done = 0, errors = -1;
    ASSERT_TRUE(summary(r.out, &done, &errors)) << r.out;
    EXPECT_EQ(errors, 0) << r.out;
    const std::string text = "Tordane draws QR codes into textures";
    EXPECT_EQ(load_png(dir_ / "qr_code_frame_60.png").width, 512);
    EXPECT_EQ(test_fakes::zbar_read((dir_ / "qr_code_frame_60.png").string()), text);
    const std::string log = read_text(dir_ / "logs" / "tordane_scripting.log");
    EXPECT_NE(log.find("qr_code_scan read 36 bytes: " + text), std::string::npos) << log;
}

}  // namespace
}  // namespace host_test
