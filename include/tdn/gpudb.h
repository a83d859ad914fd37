#pragma once
// The GPU-database settings that the GPU-data submission reads, and the submission itself.
//
// A text setter copies its text, cut to its field (the submit file name keeps 127 characters, the
// user agent, vendor, application and benchmark names 63, the failure page 255, the screen name
// 31); a null text answers false and keeps the field. The settings live for the process.

#include "tdn/export.h"

TDN_API bool tdn_utils_gpudb_set_use_test_db(bool use);
TDN_API bool tdn_utils_gpudb_set_vantorel_submit_file_name(const char* name);
TDN_API bool tdn_utils_gpudb_set_http_user_agent(const char* user_agent);
TDN_API bool tdn_utils_gpudb_set_failure_url(const char* url);
TDN_API bool tdn_utils_gpudb_set_screen_name(const char* name);
// Each non-null text is copied; a null one leaves its field as it was. Always true.
TDN_API bool tdn_utils_gpudb_set_app_vendor(const char* vendor, const char* app_name,
                                            const char* benchmark_name);
TDN_API bool tdn_utils_gpudb_set_app_version(int major, int minor, int patch, int build);
TDN_API bool tdn_utils_gpudb_set_score_data(int score, int value1, int value2, int value3, bool flag,
                                            int extra, int duration_ms);
// Runs the submission; when `result` is not null and the server's answer is not empty, 255 bytes
// are written there: the answer (at most 254 characters) and zeros after it. The submission's
// result.
TDN_API bool tdn_utils_gpudb_submit(char* result);
