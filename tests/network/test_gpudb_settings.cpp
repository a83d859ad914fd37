// The GPU-database settings: truncation to their fields, the vendor texts, the defaults, and the
// submission's answer while there is no GPU monitor.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "api/utils/data/gpudb_settings.h"
#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"
#include "tdn/gpudb.h"

namespace {

// The setters write into one settings object that gpudb_settings() returns by reference, and the
// tests read its fields directly. What a test sets stays there for the tests after it in the same
// process, so each sets up the texts it depends on.
TEST(GpuDbSettings, TextsAreCutToTheirFieldsAndNullKeepsThem) {
    const std::string long_text(300, 'z');
    struct Case {
        const char* what;
        bool (*set)(const char*);
        const char* field;
        size_t kept;
    };
    tdn::GpuDbSettings& s = tdn::gpudb_settings();
    // Each field pointer leads into the shared settings, so it shows the new text after every
    // call. The last number counts the characters kept, without the terminator.
    const Case cases[] = {
        {"submit file name", tdn_utils_gpudb_set_vantorel_submit_file_name, s.submit_file_name, 127},
        {"user agent", tdn_utils_gpudb_set_http_user_agent, s.http_user_agent, 63},
        {"failure URL", tdn_utils_gpudb_set_failure_url, s.failure_url, 255},
        {"screen name", tdn_utils_gpudb_set_screen_name, s.screen_name, 31},
    };
    for (const Case& c : cases) {
        // 200 characters go in: 127, 63 and 31 are kept for three of the fields, while the failure
        // URL has room for 255 and keeps all 200.
        EXPECT_TRUE(c.set(long_text.substr(0, 200).c_str())) << c.what;
        EXPECT_EQ(std::string(c.field), long_text.substr(0, std::min<size_t>(200, c.kept))) << c.what;
        // The shorter text must replace the long one whole, with nothing of the old characters
        // after it.
        EXPECT_TRUE(c.set("short")) << c.what;
        EXPECT_EQ(std::string(c.field), "short") << c.what;
        EXPECT_FALSE(c.set(nullptr)) << c.what;
        EXPECT_EQ(std::string(c.field), "short") << c.what;
    }
}

TEST(GpuDbSettings, ANullVendorTextLeavesItsField) {
    tdn::GpuDbSettings& s = tdn::gpudb_settings();
    const std::string long_text(200, 'b');
    EXPECT_TRUE(tdn_utils_gpudb_set_app_vendor("v1", "app1", "bench1"));
    // The null in the middle skips only its own field: the vendor becomes "v2", the name stays
    // "app1", and the 200 characters are cut to 63.
    EXPECT_TRUE(tdn_utils_gpudb_set_app_vendor("v2", nullptr, long_text.c_str()));
    EXPECT_EQ(std::string(s.app_vendor), "v2");
    EXPECT_EQ(std::string(s.app_name), "app1");
    EXPECT_EQ(std::string(s.benchmark_name), long_text.substr(0, 63));
}

TEST(GpuDbSettings, ScoreDataAndVersionStartAtTheirDefaultsAndAreStored) {
    tdn::GpuDbSettings& s = tdn::gpudb_settings();
    // These defaults hold only while nothing earlier in the process has set the score data or the
    // test-database switch; the tests above change texts alone.
    EXPECT_EQ(s.score_data.duration_ms, 60000);
    EXPECT_FALSE(s.score_data.flag);
    EXPECT_EQ(s.score_data.values[0], 0);
    EXPECT_FALSE(s.use_test_db);
    // The first four numbers fill values[0] to values[3], followed by the flag, the extra value
    // and the duration.
    EXPECT_TRUE(tdn_utils_gpudb_set_score_data(1, 2, 3, 4, true, 6, 7));
    EXPECT_EQ(s.score_data.values[3], 4);
    EXPECT_TRUE(s.score_data.flag);
    EXPECT_EQ(s.score_data.extra, 6);
    EXPECT_EQ(s.score_data.duration_ms, 7);
    EXPECT_TRUE(tdn_utils_gpudb_set_app_version(1, 2, 3, 4));
    EXPECT_EQ(s.app_version[3], 4);
    EXPECT_TRUE(tdn_utils_gpudb_set_use_test_db(true));
    EXPECT_TRUE(s.use_test_db);
}

TEST(GpuDbSettings, SubmitWithoutAFileNameFailsAndHandsOutTheEarlierAnswer) {
    test_fakes::CapturedTraces traces;
    tdn::GpuDbSettings& s = tdn::gpudb_settings();
    // An empty name counts as no name, so the submission stops there and the message planted on
    // the next line is what the caller gets.
    tdn_utils_gpudb_set_vantorel_submit_file_name("");
    std::snprintf(s.result_message, sizeof(s.result_message), "%s", "earlier answer");
    char area[256];
    // The filler makes an untouched byte recognisable, which the check of the last byte needs.
    std::memset(area, 'x', sizeof(area));
    EXPECT_FALSE(tdn_utils_gpudb_submit(area));
    EXPECT_EQ(traces.count("Invalid submit filename on Vantorel server."), 1);
    EXPECT_EQ(std::string(area), "earlier answer");
    // 255 bytes written, the last area byte left as it was.
    EXPECT_EQ(area[254], '\0');
    EXPECT_EQ(area[255], 'x');
    // A long answer keeps 254 characters and its terminator within the 255 bytes.
    std::memset(s.result_message, 'm', 255);
    // The stored message now has 255 characters, one more than fits beside a terminator in the 255
    // bytes copied out.
    s.result_message[255] = '\0';
    EXPECT_FALSE(tdn_utils_gpudb_submit(area));
    EXPECT_EQ(std::string(area, 254), std::string(254, 'm'));
    EXPECT_EQ(area[254], '\0');
    // A null area still submits.
    tdn::failure_traces_reset();
    EXPECT_FALSE(tdn_utils_gpudb_submit(nullptr));
    // The capture has been open since the start of the test, so 3 means one trace for each of the
    // three submissions.
    EXPECT_EQ(traces.count("Invalid submit filename on Vantorel server."), 3);
}

TEST(GpuDbSettings, SubmitWithoutAGpuMonitorFails) {
    test_fakes::CapturedTraces traces;
    // A name that is not empty gets past the file name check, so the failure comes from the
    // missing monitor.
    tdn_utils_gpudb_set_vantorel_submit_file_name("submit.php");
    EXPECT_FALSE(tdn_utils_gpudb_submit(nullptr));
    EXPECT_TRUE(traces.contains("no GPU-monitor plugin"));
}

}  // namespace
