#pragma once
// The GPU-database settings: one record for the process, filled by the exported setters
// (include/tdn/gpudb.h) and read by the GPU-data submission (api/hardware/gpudb.h). No lock:
// settings are written and the submission run from one thread at a time.

#include "tdc/types.h"

namespace tdn {

struct GpuDbScoreData {
    tdc::i32 values[4] = {0, 0, 0, 0};
    bool flag = false;
    tdc::i32 extra = 0;
    tdc::i32 duration_ms = 60000;
};

struct GpuDbSettings {
    // The report of a submission in progress: allocated by the report, freed after the post.
    char* report_buffer = nullptr;
    char submit_file_name[128] = {};
    char http_user_agent[64] = {};
    char app_vendor[64] = {};
    char app_name[64] = {};
    // No setter: the report fills it when empty.
    char platform[64] = {};
    // 63 characters kept.
    char benchmark_name[128] = {};
    tdc::i32 app_version[4] = {0, 0, 0, 0};
    char failure_url[256] = {};
    char screen_name[32] = {};
    char score_page_param[256] = {};
    // The server's answer of the last submission.
    char result_message[256] = {};
    bool use_test_db = false;
    GpuDbScoreData score_data;
};

GpuDbSettings& gpudb_settings();

}  // namespace tdn
