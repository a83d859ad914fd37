#pragma once
// The version check: one HTTP/1.1 request to a web server, whose reply holds a version between
// square brackets ("[1.2.3.4]"), compared with the caller's version.
//
// Each answers 1 when the server's version is greater than the current one (the four components
// compared in order as integers), 0 when it is not, and -1 when the exchange failed or the reply
// holds no version. The server's version goes into `server_version` (4 integers); components that
// the reply does not give keep what the caller put there. A check blocks its thread for the wait,
// the connection (at most the connect timeout) and the reply (at most the connect timeout again,
// at least 1 s). A host, path or user agent holding a control character, and a request too long
// for its area (a GET of 511 characters, a POST header of 1023), answer -1 and connect nowhere.

#include "tdn/export.h"

// A GET, or a form POST of the post data (sent as given: the caller encodes it) when `post` is on
// and the data is not empty. The last flag has no effect.
TDN_API int tdn_utils_check_for_new_version_func_v3(const char* host, unsigned short port, const char* path,
                                                    const char* user_agent, bool post, const char* post_data,
                                                    int* current_version, int* server_version,
                                                    unsigned long long wait_ms, int connect_timeout_s,
                                                    bool flag);
TDN_API int tdn_utils_check_for_new_version_func_v2(const char* host, unsigned short port, const char* path,
                                                    const char* user_agent, int* current_version,
                                                    int* server_version, unsigned long long wait_ms,
                                                    int connect_timeout_s, bool flag);
TDN_API int tdn_utils_check_for_new_version_func(const char* host, unsigned short port, const char* path,
                                                 const char* user_agent, int* current_version,
                                                 int* server_version, unsigned long long wait_ms,
                                                 int connect_timeout_s);
// The engine's own check: the application version set with AppEngine::setVersion, asked of the
// server that the host program set (--version-check-server); without one, -1 and nothing is sent.
TDN_API int tdn_utils_check_tordane_version(int id, int* server_version);
