#pragma once
// The file names of a dropped text/uri-list: one URI a line, lines ending in CR LF, comment lines
// starting with '#'.

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The local files the list names, percent-decoded. Only file: URIs of this machine count (no
// host, "localhost" or `this_host`); other URIs, and names that decode to a NUL, are left out.
std::vector<std::string> files_of_uri_list(std::string_view list, std::string_view this_host);

}  // namespace host
