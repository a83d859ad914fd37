#pragma once
// Downloads: a URL into a file, into memory or into a text area, and a remote file's time and size,
// over the core library's curl utilities (tdc/curl.h: http and https only, TLS verified, bodies
// bounded by the data-size limit). Plain http is unauthenticated.
//
// The first argument names a curl library file; null or empty names the default, the application
// directory's plugins/libcurl-x64.dll. The name is recorded and never loaded. Each function blocks
// its thread for the transfer and answers false, with a trace of the reason, on any failure.

#include "tdn/export.h"

TDN_API bool tdn_utils_curl_download_file(const char* curl_lib, const char* url, const char* file_name);
// The body in a block listed by the engine (freed with tdn_utils_curl_free_memory or at engine
// stop, never by tdn_utils_buffer_kill); its bytes are read like a data buffer's.
TDN_API bool tdn_utils_curl_download_file_in_memory(const char* curl_lib, const char* url,
                                                    unsigned char** data, unsigned long long* size);
// Frees a listed download; anything else is left alone (false, traced).
TDN_API bool tdn_utils_curl_free_memory(unsigned char* data);
// Seconds since 1970, the same as "%Y-%m-%d %H:%M:%S" in UTC into `text` (128 bytes), and the
// content length; a server that gives no time leaves 0 and the empty text.
TDN_API bool tdn_utils_curl_get_file_time_and_size(const char* curl_lib, const char* url, double* time,
                                                   char* text, long* size);
// The body into `text` (capacity bytes; a zero after the body when there is room), its byte count
// through `count`. A body longer than the capacity answers false.
TDN_API bool tdn_utils_curl_get_data(const char* curl_lib, const char* url, char* text,
                                     unsigned long long capacity, unsigned long long* count);
