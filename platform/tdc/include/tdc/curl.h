#pragma once
// Downloads of the core library's utilities, on libcurl linked into the program.
//
// Only http and https are fetched, redirects included (at most 5); TLS certificates and host names
// are verified. A connection that takes more than 10 s, and a transfer slower than 1 byte/s for
// 30 s, fail. An HTTP status of 400 or more is a failure, so an error page is never taken for the
// file. Bodies longer than the data-size limit (tdc/zip.h) fail and keep nothing. While the
// loopback seam of os/socket.h is on, only 127.x addresses and "localhost" are reached. Every
// function may be called from any thread; the reason of a failure goes into `error` when given.

#include <string>

#include "tdc/types.h"

namespace tdc::utils {

// The name of the curl library file that callers give. It is recorded and never loaded: libcurl is
// linked into the program.
void curl_set_lib_full_filename(const char* file_name);
std::string curl_get_lib_full_filename();

// The body made the whole content of the file (replaced only once complete).
bool curl_download_file(const char* url, const char* file_name, std::string* error = nullptr);
// The body in a block of size + 1 bytes (the last one zero), freed with curl_free_memory.
bool curl_download_file_in_memory(const char* url, u8** data, u64* size, std::string* error = nullptr);
bool curl_free_memory(u8* data);
// One HEAD request: the file's time in seconds since 1970 and as "%Y-%m-%d %H:%M:%S" in UTC (at most
// 127 characters into `text`, which holds 128 bytes), and its size, the content length. Without a
// time from the server the time is 0 and the text empty; without a length the size is 0.
bool curl_get_file_time_and_size(const char* url, double* time, char* text, long* size,
                                 std::string* error = nullptr);
// The body into `text`: at most `capacity` bytes, a zero after them when there is room; how many
// through `count`. A body longer than the capacity fails, `text` then holding its first bytes.
bool curl_get_data(const char* url, char* text, u64 capacity, u64* count, std::string* error = nullptr);

}  // namespace tdc::utils
