#pragma once
// The server of the engine's own version check. Unset, the check reads HOST[:PORT] from the
// environment variable TDN_VERSION_CHECK_SERVER (the host program's --version-check-server puts it
// there); with neither, no server is asked.

#include <cstdint>
#include <string>

namespace tdn {

inline constexpr const char* kVersionCheckServerVariable = "TDN_VERSION_CHECK_SERVER";
inline constexpr std::uint16_t kVersionCheckPort = 80;

// Sets the server; false, and nothing changed, for an empty host or a port of 0.
bool version_check_server_set(const char* host, std::uint16_t port);
// Back to unset (the environment is read again).
void version_check_server_reset();

// "HOST" or "HOST:PORT" (port 1..65535, 80 when absent); false for anything else.
bool version_check_server_parse(const std::string& text, std::string* host, std::uint16_t* port);

}  // namespace tdn
